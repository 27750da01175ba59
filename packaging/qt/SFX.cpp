/*
 * Lets the user edit the [SFX] settings and writes them to trovelin.ini on OK. The constructor
 * builds the widgets, connects them and only then fills them from the settings, because filling
 * runs the same handlers as a click. The icon choice is the one part with live behaviour: its
 * three handlers and the "..." button keep the preview, the button's state and m_customIcon in
 * step. The other fields are simply read when OK is pressed. Conversion between texts and choices,
 * and the checking of a picked icon, are left to the packaging functions.
 */
#include "SFX.h"

#include "packaging/SfxOptions.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using platform::qt::fromNativePath;
using platform::qt::toNativePath;
using platform::qt::toQString;

namespace {

QRadioButton* makeRadio(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

QLineEdit* makeEdit(const char* name, const char* text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    return edit;
}

// Texts typed in the fields go to the settings file as UTF-8.
std::string bytesOf(const QLineEdit* edit) { return edit->text().toStdString(); }

} // namespace

// CustomizeWindowHint drops the default window buttons and only the title is asked for, so there
// is no close box; OK, Cancel and Escape end the dialog.
TSFXForm::TSFXForm(QWidget* owner, std::string appDir)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_appDir(std::move(appDir))
{
    setObjectName("SFXForm");
    setWindowTitle("SFX Options");

    // The widgets are made in the order the focus goes through them.
    Label1 = new QLabel("Caption", this);
    // Texts and buttons set while building are the defaults that stay visible if the settings
    // cannot be read.
    EditCaption = makeEdit("EditCaption", packaging::DefaultSfxCaption, this);
    buildMessageBox();
    buildCommandBox();
    buildOverwriteBox();
    buildIconBox();
    BtnCancel = makeButton("BtnCancel", "Cancel", this);
    BtnOK = makeButton("BtnOK", "OK", this);
    // Enter in a field; a button that has the focus takes it itself.
    BtnOK->setDefault(true);
    layOut();
    connectHandlers();

    // Comes last because FormCreate needs every widget and the buttons' initial states. An
    // exception leaving the constructor would mean no form at all, hence the guard.
    platform::guarded([this] { FormCreate(); });
}

void TSFXForm::buildMessageBox()
{
    GroupBox4 = new QGroupBox("Specify a message given before the main extraction dialog shows itself.", this);
    EditPop = makeEdit("EditPop", "<none>", GroupBox4);
    Label2 = new QLabel("Style", GroupBox4);
    RBOk = makeRadio("RBOk", "Show only an 'OK' button", GroupBox4);
    RBOkCancel =
        makeRadio("RBOkCancel", "Show buttons 'OK' and 'Cancel', user click Cancel will stop extraction.", GroupBox4);
    RBYesNo = makeRadio("RBYesNo", "Show buttons 'Yes' and 'No', user click No will stop extraction.", GroupBox4);
    // Radio buttons exclude each other within one parent, so each group box holds a choice of its
    // own, and one button in each is checked from the start.
    RBOk->setChecked(true);
    auto* messageColumn = new QVBoxLayout(GroupBox4);
    messageColumn->addWidget(EditPop);
    messageColumn->addWidget(Label2);
    for (QRadioButton* b : {RBOk, RBOkCancel, RBYesNo}) messageColumn->addWidget(b);
}

void TSFXForm::buildCommandBox()
{
    GroupBox5 = new QGroupBox("Command Line to Execute After Extracting", this);
    EditCommand = makeEdit("EditCommand", "<none>", GroupBox5);
    Memo1 = new QPlainTextEdit(GroupBox5);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    // The frame and the viewport's filling are taken away so that the help reads as part of the
    // group box and not as a field to type in.
    Memo1->setBackgroundRole(QPalette::Window);
    Memo1->viewport()->setBackgroundRole(QPalette::Window);
    Memo1->viewport()->setAutoFillBackground(false);
    // Keeps each line of the help, such as the example commands, on one line.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(packaging::SfxCommandHelp);
    Memo1->setMinimumHeight(130);
    auto* commandColumn = new QVBoxLayout(GroupBox5);
    commandColumn->addWidget(EditCommand);
    commandColumn->addWidget(Memo1);
}

void TSFXForm::buildOverwriteBox()
{
    GroupBox2 = new QGroupBox("Overwrite Mode", this);
    RBConfirm = makeRadio("RBConfirm", "Confirm", GroupBox2);
    RBAlways = makeRadio("RBAlways", "Always", GroupBox2);
    RBNever = makeRadio("RBNever", "Never", GroupBox2);
    RBConfirm->setChecked(true);
    auto* modeColumn = new QVBoxLayout(GroupBox2);
    for (QRadioButton* b : {RBConfirm, RBAlways, RBNever}) modeColumn->addWidget(b);
    modeColumn->addStretch();
}

void TSFXForm::buildIconBox()
{
    GroupBox3 = new QGroupBox("Icon", this);
    RBTrovelin = makeRadio("RBTrovelin", "TROVELIN", GroupBox3);
    RBSfx = makeRadio("RBSfx", "SFX defaulted", GroupBox3);
    RBCustom = makeRadio("RBCustom", "Other", GroupBox3);
    // Checked before connectHandlers, so no handler runs for it and FormCreate has to load its
    // preview itself.
    RBTrovelin->setChecked(true);
    BtnCustom = makeButton("BtnCustom", "...", GroupBox3);
    BtnCustom->setFixedWidth(25);
    // Matches the initial choice; RBCustomClick enables it.
    BtnCustom->setEnabled(false);
    Panel1 = new QFrame(GroupBox3);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setAutoFillBackground(true);
    // The rule names the panel because ImgIcon is a QFrame as well and would otherwise take it
    // over. It depends on the object name set above.
    Panel1->setStyleSheet("QFrame#Panel1 { background: white; }");
    Panel1->setFixedSize(40, 40);
    ImgIcon = new QLabel(Panel1);
    ImgIcon->setObjectName("ImgIcon");
    // A margin of 4 on each side of the 32-pixel icon makes up the panel's 40.
    ImgIcon->setGeometry(4, 4, 32, 32);
    Label3 = new QLabel("( MUST be 32x32 16 colors)", GroupBox3);
    Label3->setStyleSheet("color: red;");
    auto* iconGrid = new QGridLayout(GroupBox3);
    iconGrid->addWidget(RBTrovelin, 0, 0);
    iconGrid->addWidget(RBSfx, 1, 0);
    iconGrid->addWidget(RBCustom, 2, 0);
    iconGrid->addWidget(BtnCustom, 2, 1);
    iconGrid->addWidget(Panel1, 0, 2, 3, 1);
    iconGrid->addWidget(Label3, 3, 0, 1, 3);
}

void TSFXForm::layOut()
{
    // Everything but the buttons, which stay in sight on a small screen.
    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* captionRow = new QHBoxLayout;
    captionRow->addWidget(Label1);
    captionRow->addWidget(EditCaption, 1);
    grid->addLayout(captionRow, 0, 0, 1, 2);
    grid->addWidget(GroupBox4, 1, 0, 1, 2);
    grid->addWidget(GroupBox5, 2, 0, 1, 2);
    grid->addWidget(GroupBox2, 3, 0);
    grid->addWidget(GroupBox3, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCancel);
    buttons->addWidget(BtnOK);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addLayout(buttons);
    // The dialog follows its contents' preferred size and cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
}

void TSFXForm::connectHandlers()
{
    connect(BtnOK, &QPushButton::clicked, this, &TSFXForm::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TSFXForm::BtnCancelClick);
    connect(BtnCustom, &QPushButton::clicked, this, &TSFXForm::BtnCustomClick);
    // Only the icon buttons act at once; the style and overwrite buttons are read by BtnOKClick.
    connectClick(RBTrovelin, &TSFXForm::RBTrovelinClick);
    connectClick(RBSfx, &TSFXForm::RBSfxClick);
    connectClick(RBCustom, &TSFXForm::RBCustomClick);
}

void TSFXForm::connectClick(QRadioButton* button, void (TSFXForm::*handler)())
{
    // Changing the choice toggles two buttons, one off and one on, and only the one going on runs
    // its handler. Clicking a button that is already checked toggles nothing, so a second click on
    // "Other" does not clear the file chosen there.
    connect(button, &QRadioButton::toggled, this, [this, handler](bool on) {
        if (on && !m_selecting) platform::guarded([&] { (this->*handler)(); });
    });
}

// Checks a button from code and runs its handler exactly once. m_selecting silences the handler
// connected to toggled, and the direct call lets an exception rise to FormCreate instead of
// passing through a Qt signal. A button already checked is left alone and its handler does not
// run.
void TSFXForm::select(QRadioButton* button, void (TSFXForm::*handler)())
{
    if (button->isChecked()) return;
    m_selecting = true;
    button->setChecked(true);
    m_selecting = false;
    (this->*handler)();
}

// Reading and saving both go through this path, so they meet in the same file.
std::string TSFXForm::settingsFile() const { return platform::besideProgram(m_appDir, "trovelin.ini"); }

// loadIconFile throws before the label is touched, so after a failed load the former picture
// remains.
void TSFXForm::loadPreview(const std::string& path) { showPreview(packaging::loadIconFile(path)); }

void TSFXForm::showPreview(const std::vector<uint8_t>& bytes)
{
    QPixmap picture;
    // The format is named, so Qt reads the bytes as an icon without guessing from their content.
    picture.loadFromData(bytes.data(), uint(bytes.size()), "ICO");
    ImgIcon->setPixmap(picture);
    m_previewLoaded = true;
}

void TSFXForm::FormCreate()
{
    using packaging::SfxIconChoice;
    // As OptionsWindow, a missing Icon key selects the program's own icon, where a conversion
    // would load none.
    const packaging::SfxChoices c = packaging::sfxChoicesOf(
        packaging::readSfxSettings(platform::IniFile(settingsFile()), packaging::SfxReader::OptionsWindow));
    EditCaption->setText(toQString(c.caption));
    EditPop->setText(toQString(c.message));
    (c.style == packaging::SfxMessageStyle::OkCancel ? RBOkCancel
     : c.style == packaging::SfxMessageStyle::YesNo  ? RBYesNo
                                                     : RBOk)
        ->setChecked(true);
    EditCommand->setText(toQString(c.commandLine));
    (c.overwrite == packaging::SfxOverwrite::Always  ? RBAlways
     : c.overwrite == packaging::SfxOverwrite::Never ? RBNever
                                                     : RBConfirm)
        ->setChecked(true);
    if (c.icon == SfxIconChoice::Trovelin) {
        select(RBTrovelin, &TSFXForm::RBTrovelinClick);
        // Needed because select returns early here: RBTrovelin has been checked since
        // buildIconBox.
        loadPreview(packaging::stockIconFile(m_appDir, SfxIconChoice::Trovelin));
    } else if (c.icon == SfxIconChoice::Sfx) {
        select(RBSfx, &TSFXForm::RBSfxClick);
        loadPreview(packaging::stockIconFile(m_appDir, SfxIconChoice::Sfx));
    } else {
        // Must come before the lines below, since RBCustomClick hides the picture and empties
        // m_customIcon.
        select(RBCustom, &TSFXForm::RBCustomClick);
        ImgIcon->show();
        loadPreview(c.customIcon);
        // Stored only once the file has loaded. If the saved icon is gone, m_customIcon stays
        // empty and OK asks for another.
        m_customIcon = c.customIcon;
    }
}

void TSFXForm::RBTrovelinClick()
{
    loadPreview(packaging::stockIconFile(m_appDir, packaging::SfxIconChoice::Trovelin));
    BtnCustom->setEnabled(false);
    // Undoes the hiding done by RBCustomClick.
    ImgIcon->show();
}

void TSFXForm::RBSfxClick()
{
    // m_customIcon is not cleared here: the settings take it only for Custom, and RBCustomClick
    // empties it on the way back.
    loadPreview(packaging::stockIconFile(m_appDir, packaging::SfxIconChoice::Sfx));
    BtnCustom->setEnabled(false);
    ImgIcon->show();
}

void TSFXForm::RBCustomClick()
{
    BtnCustom->setEnabled(true);
    // Choosing "Other" starts with no file, even if one was picked earlier, so the hidden preview
    // and the empty path agree until "..." supplies both.
    m_customIcon.clear();
    ImgIcon->hide();
}

void TSFXForm::BtnCustomClick()
{
    platform::guarded([this] {
        const std::optional<packaging::CustomSfxIcon> icon = packaging::chooseCustomSfxIcon(OpenDialog);
        // After a cancelled dialog or a refused icon, the earlier file and its preview stay.
        if (!icon) return;
        showPreview(icon->image);
        m_customIcon = icon->path;
        ImgIcon->show();
    });
}

void TSFXForm::BtnOKClick()
{
    platform::guarded([this] {
        using packaging::SfxIconChoice;
        // The fresh choices already stand for OK and Confirm, so only the other buttons need
        // testing.
        packaging::SfxChoices c;
        c.caption = bytesOf(EditCaption);
        c.message = bytesOf(EditPop);
        c.commandLine = bytesOf(EditCommand);
        if (RBOkCancel->isChecked()) c.style = packaging::SfxMessageStyle::OkCancel;
        if (RBYesNo->isChecked()) c.style = packaging::SfxMessageStyle::YesNo;
        if (RBAlways->isChecked()) c.overwrite = packaging::SfxOverwrite::Always;
        if (RBNever->isChecked()) c.overwrite = packaging::SfxOverwrite::Never;
        c.icon = RBTrovelin->isChecked() ? SfxIconChoice::Trovelin
                 : RBSfx->isChecked()    ? SfxIconChoice::Sfx
                                         : SfxIconChoice::Custom;
        c.customIcon = m_customIcon;
        // Returning before anything is written leaves the settings file untouched and the dialog
        // open for picking a file.
        if (c.icon == SfxIconChoice::Custom && m_customIcon.empty()) {
            platform::prompts().message(packaging::NoCustomIconText, platform::applicationTitle(), platform::Icon::None,
                                        platform::Buttons::Ok);
            return;
        }
        platform::IniFile ini(settingsFile());
        packaging::writeSfxSettings(ini, packaging::sfxSettingsOf(c));
        // Reached only after all six settings are written; an exception on the way skips it, and
        // the dialog stays open with the user's entries.
        accept();
    });
}

void TSFXForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Placed at each showing, after the base class has handled the event.
    platform::qt::placeOnScreen(*this);
}

// Nothing is stored before OK, so leaving needs no undoing.
void TSFXForm::BtnCancelClick() { reject(); }
