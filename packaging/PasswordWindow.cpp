/*
 * Decides the buttons, the layout and the password limit of the window as plain values that need
 * no widgets.
 */
#include "PasswordWindow.h"

#include "zipmaster/ZipMsg.h"

namespace packaging {

std::vector<PasswordWindowButton> passwordWindowButtons(zipmaster::TPasswordButtons buttons)
{
    using namespace zipmaster;
    // Added to the local copy of the set, so OK is shown even when the caller did not ask for it.
    buttons.Include(pwbOk);
    const struct {
        TPasswordButton button;
        const char* name;
        int message;
        int modalResult;
    } kinds[] = {
        {pwbOk, "BtnOk", ZipMsg::PW_Ok, TPasswordDlg::mrOk},
        {pwbCancel, "BtnCancel", ZipMsg::PW_Cancel, TPasswordDlg::mrCancel},
        {pwbCancelAll, "BtnCancelAll", ZipMsg::PW_CancelAll, TPasswordDlg::mrCancelAll},
        {pwbAbort, "BtnAbort", ZipMsg::PW_Abort, TPasswordDlg::mrAbort},
    };
    std::vector<PasswordWindowButton> shown;
    // The table's order sets the order shown, whatever the set holds.
    for (const auto& kind : kinds)
        if (buttons.Contains(kind.button))
            shown.push_back({kind.button, kind.name, ZipMsg::Text(kind.message), kind.modalResult});
    return shown;
}

PixelRect passwordWindowClient(int k) { return {0, 0, 124 * k + 35, 137}; }
PixelRect passwordPromptRect() { return {20, 8, 297, 18}; }
// Ends at 124 * k + 10, flush with the last button: for two buttons both end at 258.
PixelRect passwordEditRect(int k, int height) { return {20, 40, 124 * k - 10, height}; }
PixelRect passwordButtonRect(int j) { return {124 * j + 20, 72, 114, 28}; }

bool passwordFits(std::string_view text) { return text.size() <= size_t(zipmaster::TPasswordDlg::MaxLength); }

} // namespace packaging
