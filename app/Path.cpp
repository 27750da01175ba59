/*
 * Lets the user edit three folders and stores them in the main window's settings file. The
 * constructor builds the controls, then loads the saved values into the line edits, which from
 * then on hold the working state. A browse button passes the current texts to a folder chooser and
 * writes the result back into its own field, so nothing reaches the settings file until OK saves
 * all three at once. Each handler runs its work inside platform::guarded.
 */
#include "Path.h"

#include "Main.h"
#include "PathDlg.h"

#include "platform/Error.h"
#include "platform/PathSetup.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/QtText.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::qt::fromNativePath;
using platform::qt::toNativePath;

namespace {

// The parent owns the button through Qt, so callers keep a plain pointer and must not delete it.
QPushButton* makeButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The window flags give a title bar without a close button. The owner is both the Qt parent and
// the source of the settings file's path, so it must outlive the dialog.
TPathForm::TPathForm(TMainForm& owner)
    : QDialog(&owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_owner(owner)
{
    setWindowTitle("Setup Path");

    Label1 = new QLabel("Kingpin Install Path", this);
    Label4 = new QLabel("!!! Important !!!", this);
    Label4->setStyleSheet("color: red;");
    EditInstall = new QLineEdit(this);
    EditInstall->setObjectName("EditInstall");
    Label2 = new QLabel("Default Path to Save Zip/SFX", this);
    EditExtract = new QLineEdit(this);
    EditExtract->setObjectName("EditExtract");
    Label3 = new QLabel("Default Map Path", this);
    EditMap = new QLineEdit(this);
    EditMap->setObjectName("EditMap");
    BtnOK = makeButton("BtnOK", "OK", this);
    // Enter in a field; a button that has the focus takes it itself.
    BtnOK->setDefault(true);
    BitBtnInstall = makeButton("BitBtnInstall", "...", this);
    BitBtnExtract = makeButton("BitBtnExtract", "...", this);
    BitBtnMap = makeButton("BitBtnMap", "...", this);
    for (QPushButton* small : {BitBtnInstall, BitBtnExtract, BitBtnMap}) small->setFixedWidth(25);
    for (QLineEdit* edit : {EditInstall, EditExtract, EditMap}) edit->setMinimumWidth(300);

    // Everything but OK, which stays in sight on a small screen.
    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* firstLabels = new QHBoxLayout;
    firstLabels->addWidget(Label1);
    firstLabels->addWidget(Label4);
    firstLabels->addStretch();
    grid->addLayout(firstLabels, 0, 0, 1, 2);
    grid->addWidget(EditInstall, 1, 0);
    grid->addWidget(BitBtnInstall, 1, 1);
    grid->addWidget(Label2, 2, 0, 1, 2);
    grid->addWidget(EditExtract, 3, 0);
    grid->addWidget(BitBtnExtract, 3, 1);
    grid->addWidget(Label3, 4, 0, 1, 2);
    grid->addWidget(EditMap, 5, 0);
    grid->addWidget(BitBtnMap, 5, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addWidget(BtnOK, 0, Qt::AlignHCenter);
    // Ties the window to its layout's size hint, so the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Each call places its second widget after its first, so the chain has to be built in this
    // order. Tab goes through the fields to OK before it reaches the browse buttons.
    setTabOrder(EditInstall, EditExtract);
    setTabOrder(EditExtract, EditMap);
    setTabOrder(EditMap, BtnOK);
    setTabOrder(BtnOK, BitBtnInstall);
    setTabOrder(BitBtnInstall, BitBtnExtract);
    setTabOrder(BitBtnExtract, BitBtnMap);

    connect(BtnOK, &QPushButton::clicked, this, &TPathForm::BtnOKClick);
    connect(BitBtnInstall, &QPushButton::clicked, this, &TPathForm::BitBtnInstallClick);
    connect(BitBtnExtract, &QPushButton::clicked, this, &TPathForm::BitBtnExtractClick);
    connect(BitBtnMap, &QPushButton::clicked, this, &TPathForm::BitBtnMapClick);

    // Comes last because it fills the line edits made above.
    platform::guarded([this] { FormCreate(); });
}

void TPathForm::FormCreate()
{
    const platform::PathSettings paths = platform::readPathSettings(m_owner.settingsFile());
    EditInstall->setText(fromNativePath(paths.install));
    EditExtract->setText(fromNativePath(paths.extract));
    EditMap->setText(fromNativePath(paths.map));
}

// The values are matched to the members by position and share one type, so a swapped pair would
// still compile and save a folder under the wrong setting.
platform::PathSettings TPathForm::fields() const
{
    return {toNativePath(EditInstall->text()), toNativePath(EditExtract->text()), toNativePath(EditMap->text())};
}

void TPathForm::BtnOKClick()
{
    platform::guarded([this] {
        // If saving returns false or throws, accept() is skipped and the dialog stays open with
        // the typed text intact.
        if (platform::savePathSettings(m_owner.settingsFile(), fields())) accept();
    });
}

void TPathForm::choosePath(QLineEdit* field, platform::PathChooser which)
{
    TPathDialog chooser(this);
    chooser.setWindowTitle(QString::fromStdString(platform::chooserCaption(which)));
    // Starts from the texts as they stand, so a folder typed but not yet saved counts. An empty
    // result leaves the list at its own initial directory.
    const std::string start = platform::chooserStart(which, fields());
    if (!start.empty()) chooser.DirectoryListBox->setDirectory(fromNativePath(start));
    chooser.exec();
    field->setText(chooser.DirectoryListBox->directory());
}

void TPathForm::BitBtnInstallClick()
{
    platform::guarded([this] { choosePath(EditInstall, platform::PathChooser::Install); });
}

void TPathForm::BitBtnExtractClick()
{
    platform::guarded([this] { choosePath(EditExtract, platform::PathChooser::Extract); });
}

void TPathForm::BitBtnMapClick()
{
    platform::guarded([this] { choosePath(EditMap, platform::PathChooser::Map); });
}

void TPathForm::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event here keeps Escape from QDialog, which would reject the dialog and lose
    // the edits.
    if (platform::qt::isEscape(event)) return event->accept();
    QDialog::keyPressEvent(event);
}

void TPathForm::showEvent(QShowEvent* event)
{
    // QDialog may position the window in its own handler, so the placement below must follow it to
    // have the last word.
    QDialog::showEvent(event);
    platform::qt::placeOnScreen(*this);
}
