#pragma once
// The archive component's password window: a prompt, a masked one-line edit
// and the buttons asked for, laid out by their number. The component's side
// (zipmaster::TPasswordDlg) reaches it through the runner the main window
// installs with zipmaster::SetPasswordDialogRunner(runPasswordWindow).
//
// The controls' ids by their names: macros for windres, the class's own
// constants for C++ (see Progress.h). OK and Cancel are the dialog's IDOK and
// IDCANCEL, so Enter and Escape answer as they do.
#ifdef RC_INVOKED
#define Label 3701
#define Edit 3702
#define BtnOk IDOK
#define BtnCancel IDCANCEL
#define BtnCancelAll 3703
#define BtnAbort 3704
#else
#include "app/win/Dialog.h"
#include "zipmaster/ZipPasswordDlg.h"

#include <string>

class TPasswordForm : public win::Dialog {
public:
    enum Control : int {
        Label = 3701,
        Edit,
        BtnCancelAll,
        BtnAbort,
        BtnOk = IDOK,
        BtnCancel = IDCANCEL,
    };

    // OK is always there; buttons adds Cancel, Cancel all and Abort as asked.
    explicit TPasswordForm(zipmaster::TPasswordButtons buttons);
    ~TPasswordForm() override;

    // Caption and prompt, then modal over owner; the entered text (UTF-8)
    // when answered with OK, else empty. result() is the modal result then
    // (zipmaster::TPasswordDlg::mrOk, mrCancel, mrCancelAll or mrAbort).
    std::string ShowPrompt(HWND owner, const std::string& title, const std::string& prompt);
    int result() const { return m_result; }

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;

private:
    zipmaster::TPasswordButtons m_buttons;
    std::string m_title, m_prompt, m_text;
    HFONT m_font = nullptr;
    int m_result = zipmaster::TPasswordDlg::mrCancel;
};

// The runner of the window program: the window above, modal over the window
// that is active.
int runPasswordWindow(const zipmaster::PasswordDialogRequest& request, std::string& text);
#endif
