/*
 * Builds the release notes window and keeps its read-only preview in step with the edit boxes. The
 * constructor takes the facts of the maps once; after that each text change runs FieldsChange(),
 * which gathers the boxes through fields() and has the readme code write the whole text again. The
 * preferred size is worked out at the end of the constructor but applied in showEvent(), where the
 * frame and the screen can be measured.
 */
#include "ReleaseNotesDlg.h"

#include "maps/MapIntake.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using platform::qt::toQString;

// The intake is kept by reference and used at each refill, so it must outlive the dialog.
TReleaseNotesDialog::TReleaseNotesDialog(QWidget* parent, maps::MapIntake& intake, const readme::FreeFields& fields)
    : QDialog(parent), m_intake(intake), m_facts(readme::factsOfMaps(intake))
{
    setWindowTitle("Release Notes");
    // The text goes in before the signal is connected. Connected first, it would run
    // FieldsChange() while the later boxes and Notes are still unset pointers.
    const auto line = [this](QLineEdit*& edit, const char* name, const std::string& text) {
        edit = new QLineEdit(toQString(text), this);
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this, &TReleaseNotesDialog::FieldsChange);
    };
    const auto text = [this](QPlainTextEdit*& edit, const char* name, const std::string& value) {
        edit = new QPlainTextEdit(toQString(value), this);
        edit->setObjectName(name);
        edit->setTabChangesFocus(true); // Tab moves on, as in the one-line fields
        // Three lines of text and 12 pixels for the borders: a line spacing of 16 gives a height
        // of 60.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
        connect(edit, &QPlainTextEdit::textChanged, this, &TReleaseNotesDialog::FieldsChange);
    };
    line(EditAuthor, "EditAuthor", fields.author);
    line(EditContact, "EditContact", fields.contact);
    text(EditDescription, "EditDescription", fields.description);
    text(EditCredits, "EditCredits", fields.credits);
    text(EditBugs, "EditBugs", fields.knownBugs);
    text(EditPermissions, "EditPermissions", fields.permissions);

    Notes = new QPlainTextEdit(this);
    Notes->setObjectName("Notes");
    Notes->setReadOnly(true);
    Notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The form lines its values up in columns.
    Notes->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The smallest useful preview, 40 characters by 12 lines. The size worked out at the end of
    // the constructor takes this width off again.
    Notes->setMinimumSize(Notes->fontMetrics().horizontalAdvance(QString(40, 'x')),
                          Notes->fontMetrics().lineSpacing() * 12);

    BtnOK = new QPushButton("OK", this);
    BtnOK->setObjectName("BtnOK");
    BtnCancel = new QPushButton("Cancel", this);
    BtnCancel->setObjectName("BtnCancel");
    for (QPushButton* button : {BtnOK, BtnCancel}) button->setFixedWidth(75);
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    QWidget* body = platform::qt::makeDialogBody(*this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    form->addRow("&Author:", EditAuthor);
    form->addRow("&E-mail or web:", EditContact);
    form->addRow("&Description:", EditDescription);
    form->addRow("C&redits:", EditCredits);
    form->addRow("&Known bugs:", EditBugs);
    form->addRow("&Permissions:", EditPermissions);
    for (QLineEdit* edit : {EditAuthor, EditContact}) edit->setMinimumWidth(260);
    row->addLayout(form);
    row->addWidget(Notes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(body);
    column->addLayout(buttons);
    // The first fill has to be called by hand, as the opening texts raised no signal. It reads all
    // six boxes and writes Notes, so it stays after their creation.
    FieldsChange();
    // Room for the form's widest lines where the screen has it (showEvent).
    const int lineWidth = Notes->fontMetrics().horizontalAdvance(QString(82, 'x'));
    // Swaps the 40 columns of the minimum for 82 and adds 12 lines. With characters 8 pixels wide
    // that is 656 instead of 320, so the window is 336 wider than its hint.
    m_preferred = QSize(sizeHint().width() - Notes->minimumWidth() + lineWidth,
                        sizeHint().height() + Notes->fontMetrics().lineSpacing() * 12);
}

// The values are matched to the members of FreeFields by position, so their order here must follow
// the struct.
readme::FreeFields TReleaseNotesDialog::fields() const
{
    // The notes are UTF-8, as toStdString gives it.
    return {EditAuthor->text().toStdString(),
            EditContact->text().toStdString(),
            EditDescription->toPlainText().toStdString(),
            EditCredits->toPlainText().toStdString(),
            EditBugs->toPlainText().toStdString(),
            EditPermissions->toPlainText().toStdString()};
}

void TReleaseNotesDialog::FieldsChange()
{
    Notes->setPlainText(toQString(readme::releaseNotes(m_facts, m_intake, fields())));
}

void TReleaseNotesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Never larger than the screen: the notes scroll in their own box.
    const QRect available = screen()->availableGeometry();
    // What the title bar and borders add around the window. resize() sets the inside only, so this
    // comes off the screen's room first: 1280x1024 with a frame of 2x30 leaves 1278x994.
    const QSize frame = frameGeometry().size() - size();
    resize(m_preferred.boundedTo(available.size() - frame).expandedTo(minimumSizeHint()));
    platform::qt::placeOnScreen(*this);
}
