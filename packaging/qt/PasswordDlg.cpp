/*
 * Shows the modal password window and returns what was typed together with the button that ended
 * it. The packaging functions decide which buttons appear and where everything goes, in pixels,
 * while the form turns that into Qt widgets. Each button ends the dialog with the component's own
 * modal result, which runPasswordWindow hands back beside the text. A form is built for one
 * request and destroyed after it.
 */
#include "PasswordDlg.h"

#include "packaging/PasswordWindow.h"

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

using zipmaster::TPasswordDlg;

namespace {

// The component hands the library at most so many bytes of the text; the
// edit takes no more than fits (packaging::passwordFits).
class Utf8LengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The limit is on UTF-8 bytes, not characters: "é" takes two. Invalid, unlike
        // Intermediate, makes the edit refuse the typed or pasted text at once.
        return packaging::passwordFits(input.toUtf8().toStdString()) ? Acceptable : Invalid;
    }
};

QRect rectOf(const packaging::PixelRect& r) { return QRect(r.left, r.top, r.width, r.height); }

} // namespace

TPasswordForm::TPasswordForm(QWidget* owner, zipmaster::TPasswordButtons buttons)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    using namespace zipmaster;
    setObjectName("PasswordDlg");
    // The number of buttons also sets the window's size and the place of the edit, so the list is
    // needed before any widget is laid out.
    const std::vector<packaging::PasswordWindowButton> shown = packaging::passwordWindowButtons(buttons);
    const int k = int(shown.size());

    QFont font("Arial");
    // The rectangles are in pixels, so the font is too; a point size would grow with the screen's
    // resolution and outrun them.
    font.setPixelSize(packaging::PasswordFontPixels);
    font.setBold(true);
    setFont(font);
    const packaging::PixelRect client = packaging::passwordWindowClient(k);
    setFixedSize(client.width, client.height);

    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setGeometry(rectOf(packaging::passwordPromptRect()));

    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setEchoMode(QLineEdit::Password);
    Edit->setStyleSheet("QLineEdit { lineedit-password-character: 42; }"); // "*"
    // This counts UTF-16 units, so it alone would let through text whose UTF-8 form is longer; the
    // validator covers that.
    Edit->setMaxLength(TPasswordDlg::MaxLength);
    Edit->setValidator(new Utf8LengthValidator(Edit));
    // The preferred height depends on style and font, so the form's font must already be set.
    Edit->setGeometry(rectOf(packaging::passwordEditRect(k, Edit->sizeHint().height())));

    // Each with the glyph of its kind; "Cancel all" has the glyph of No, and
    // Abort the stop sign where a style draws no abort glyph.
    const struct {
        QPushButton* TPasswordForm::*field;
        QStyle::StandardPixmap glyph;
    } kinds[] = {{&TPasswordForm::BtnOk, QStyle::SP_DialogOkButton},
                 {&TPasswordForm::BtnCancel, QStyle::SP_DialogCancelButton},
                 {&TPasswordForm::BtnCancelAll, QStyle::SP_DialogNoButton},
                 {&TPasswordForm::BtnAbort, QStyle::SP_DialogAbortButton}};
    int j = 0;
    for (const packaging::PasswordWindowButton& b : shown) {
        // The kind of button is the index, so the rows of kinds must stay in the order of the
        // component's button numbers.
        const auto& kind = kinds[b.button];
        QIcon glyph = style()->standardIcon(kind.glyph);
        if (glyph.isNull() && b.button == pwbAbort) glyph = style()->standardIcon(QStyle::SP_BrowserStop);
        auto* button = new QPushButton(glyph, QString::fromStdString(b.caption), this);
        button->setObjectName(b.name);
        // j is the place in the row, not the kind: with only OK and Abort shown, Abort stands at
        // place 1.
        button->setGeometry(rectOf(packaging::passwordButtonRect(j)));
        // The result is copied into the lambda because b refers to an element of shown, which is
        // gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, result = b.modalResult] { done(result); });
        this->*kind.field = button;
        ++j;
    }
    BtnOk->setDefault(true); // Enter

    platform::qt::centreOnScreen(*this);
}

// QDialog sends Escape and the close box here, and its own version would end with
// QDialog::Rejected instead of the component's code.
void TPasswordForm::reject() { done(TPasswordDlg::mrCancel); }

std::string TPasswordForm::ShowPrompt(const std::string& title, const std::string& prompt)
{
    setWindowTitle(platform::qt::toQString(title));
    Label->setText(platform::qt::toQString(prompt));
    Edit->setFocus();
    // Empty text can also come with OK, so only result() tells an empty password from a refusal.
    if (exec() != TPasswordDlg::mrOk) return {};
    return Edit->text().toStdString();
}

namespace packaging {

int runPasswordWindow(const zipmaster::PasswordDialogRequest& request, std::string& text)
{
    // Without an active window the owner is null and the form stands alone.
    TPasswordForm form(QApplication::activeWindow(), request.buttons);
    text = form.ShowPrompt(request.title, request.prompt);
    return form.result();
}

} // namespace packaging
