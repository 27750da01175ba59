#include "PasswordDlg.h"

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "zipmaster/ZipMsg.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QValidator>

using zipmaster::TPasswordDlg;

namespace {

// The component hands at most MaxLength bytes of the text to the library.
// Counting characters alone, a password with letters beyond ASCII would be
// cut there without a word, and the archive would not open with what the
// user typed: the edit takes no more than fits.
class Utf8LengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return input.toUtf8().size() <= TPasswordDlg::MaxLength ? Acceptable : Invalid;
    }
};

} // namespace

TPasswordForm::TPasswordForm(QWidget* owner, zipmaster::TPasswordButtons buttons)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    using namespace zipmaster;
    setObjectName("PasswordDlg");
    buttons.Include(pwbOk);
    struct Kind {
        TPasswordButton button;
        QPushButton* TPasswordForm::*field;
        const char* name;
        int message;
        QStyle::StandardPixmap glyph;
        int modalResult;
    };
    // In this order, each with the glyph of its kind; "Cancel all" has the
    // glyph of No, and Abort the stop sign where a style draws no abort glyph.
    const Kind kinds[] = {
        {pwbOk, &TPasswordForm::BtnOk, "BtnOk", ZipMsg::PW_Ok, QStyle::SP_DialogOkButton, TPasswordDlg::mrOk},
        {pwbCancel, &TPasswordForm::BtnCancel, "BtnCancel", ZipMsg::PW_Cancel, QStyle::SP_DialogCancelButton,
         TPasswordDlg::mrCancel},
        {pwbCancelAll, &TPasswordForm::BtnCancelAll, "BtnCancelAll", ZipMsg::PW_CancelAll, QStyle::SP_DialogNoButton,
         TPasswordDlg::mrCancelAll},
        {pwbAbort, &TPasswordForm::BtnAbort, "BtnAbort", ZipMsg::PW_Abort, QStyle::SP_DialogAbortButton,
         TPasswordDlg::mrAbort},
    };
    int k = 0;
    for (const Kind& kind : kinds) k += buttons.Contains(kind.button) ? 1 : 0;

    QFont font("Arial");
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);
    setFixedSize(124 * k + 35, 137);

    Label = new QLabel(this);
    Label->setObjectName("Label");
    Label->setGeometry(20, 8, 297, 18);

    Edit = new QLineEdit(this);
    Edit->setObjectName("Edit");
    Edit->setEchoMode(QLineEdit::Password);
    Edit->setStyleSheet("QLineEdit { lineedit-password-character: 42; }"); // "*"
    Edit->setMaxLength(TPasswordDlg::MaxLength);
    Edit->setValidator(new Utf8LengthValidator(Edit));
    Edit->setGeometry(20, 40, 124 * k - 10, Edit->sizeHint().height());

    int j = 0;
    for (const Kind& kind : kinds) {
        if (!buttons.Contains(kind.button)) continue;
        QIcon glyph = style()->standardIcon(kind.glyph);
        if (glyph.isNull() && kind.button == pwbAbort) glyph = style()->standardIcon(QStyle::SP_BrowserStop);
        auto* button = new QPushButton(glyph, QString::fromUtf8(ZipMsg::Text(kind.message)), this);
        button->setObjectName(kind.name);
        button->setGeometry(124 * j + 20, 72, 114, 28);
        connect(button, &QPushButton::clicked, this, [this, result = kind.modalResult] { done(result); });
        this->*kind.field = button;
        ++j;
    }
    BtnOk->setDefault(true); // Enter

    platform::qt::centreOnScreen(*this);
}

void TPasswordForm::reject() { done(TPasswordDlg::mrCancel); }

std::string TPasswordForm::ShowPrompt(const std::string& title, const std::string& prompt)
{
    setWindowTitle(platform::qt::toQString(title));
    Label->setText(platform::qt::toQString(prompt));
    Edit->setFocus();
    if (exec() != TPasswordDlg::mrOk) return {};
    return Edit->text().toStdString();
}

namespace packaging {

int runPasswordWindow(const zipmaster::PasswordDialogRequest& request, std::string& text)
{
    TPasswordForm form(QApplication::activeWindow(), request.buttons);
    text = form.ShowPrompt(request.title, request.prompt);
    return form.result();
}

} // namespace packaging
