#pragma once
// The password dialog as the component sees it. The window itself lives with
// the windows; they install it with SetPasswordDialogRunner. Tests install a
// scripted one. Without one, every request answers Cancel (nobody can type).
#include "ZipMstr.h"

#include <functional>
#include <string>

namespace zipmaster {

// What the dialog shows: its buttons (OK always, plus those asked for), the
// caption and the prompt. The answer is the modal result (1 OK, 2 Cancel,
// 9 Cancel all, 3 Abort) and, for OK, the entered text (at most 80 characters).
struct PasswordDialogRequest {
    TPasswordButtons buttons;
    std::string title;
    std::string prompt;
};
using PasswordDialogRunner = std::function<int(const PasswordDialogRequest& request, std::string& text)>;

void SetPasswordDialogRunner(PasswordDialogRunner runner);

class TPasswordDlg {
public:
    static constexpr int mrOk = 1, mrCancel = 2, mrAbort = 3, mrCancelAll = 9;
    static constexpr int MaxLength = 80;

    virtual ~TPasswordDlg() = default;
    // OK is always there; buttons adds Cancel, Cancel all and Abort as asked.
    virtual void CreateWithButtons(TZipMaster* owner, TPasswordButtons buttons);
    // The entered text when answered with OK, else empty.
    virtual std::string ShowPrompt(const std::string& title, const std::string& prompt);
    int ModalResult() const { return FModalResult; }
    // Width of the form for k buttons: 124 * k + 35 pixels.
    int ButtonCount() const;

private:
    TZipMaster* FOwner = nullptr;
    TPasswordButtons FButtons;
    int FModalResult = 0;
};

} // namespace zipmaster
