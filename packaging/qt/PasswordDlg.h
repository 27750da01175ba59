#pragma once
// The archive component's password window: a prompt, a masked one-line edit
// and the buttons asked for, laid out by their number. The component's side
// (zipmaster::TPasswordDlg) reaches it through the runner installed with
// zipmaster::SetPasswordDialogRunner; the main window installs
// packaging::runPasswordWindow.
#include "zipmaster/ZipPasswordDlg.h"

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class TPasswordForm : public QDialog {
    Q_OBJECT
public:
    // OK is always there; buttons adds Cancel, Cancel all and Abort as asked.
    TPasswordForm(QWidget* owner, zipmaster::TPasswordButtons buttons);

    // Caption and prompt, then modal; the entered text (UTF-8) when answered
    // with OK, else empty. result() is the modal result then.
    std::string ShowPrompt(const std::string& title, const std::string& prompt);

    QLabel* Label;
    QLineEdit* Edit;
    // Null when not asked for (OK never is).
    QPushButton *BtnOk, *BtnCancel = nullptr, *BtnCancelAll = nullptr, *BtnAbort = nullptr;

    // Escape and the close box answer as Cancel does, whichever buttons show.
    void reject() override;
};

namespace packaging {

// The runner of the desktop program: the window above, modal.
int runPasswordWindow(const zipmaster::PasswordDialogRequest& request, std::string& text);

} // namespace packaging
