#pragma once
// The archive component's password window apart from its widgets: which
// buttons it shows in which order with which caption and answer, where
// everything lies for their number, and how long the password may be. Both
// windows (Qt and Win32) are drawn from these.
#include "zipmaster/ZipPasswordDlg.h"

#include <string>
#include <string_view>
#include <vector>

namespace packaging {

struct PasswordWindowButton {
    zipmaster::TPasswordButton button;
    const char* name;    // BtnOk, BtnCancel, BtnCancelAll, BtnAbort
    std::string caption; // from the component's message table
    int modalResult;     // TPasswordDlg::mrOk, mrCancel, mrCancelAll, mrAbort
};

// OK, then Cancel, Cancel all and Abort as buttons asks for them.
std::vector<PasswordWindowButton> passwordWindowButtons(zipmaster::TPasswordButtons buttons);

// A place in pixels of the window's inside (96 per inch).
struct PixelRect {
    int left, top, width, height;
};
// The layout for k buttons: the window's inside 124 × k + 35 by 137, the
// prompt at 20, 8 (297 × 18), the edit at 20, 40 (124 × k − 10 wide, height
// its own), the j-th button (from 0) at 124 × j + 20, 72 (114 × 28).
// Arial 12 px bold.
PixelRect passwordWindowClient(int k);
PixelRect passwordPromptRect();
PixelRect passwordEditRect(int k, int height);
PixelRect passwordButtonRect(int j);
inline constexpr int PasswordFontPixels = 12;

// Whether text (UTF-8) is a password the component hands on whole: at most
// TPasswordDlg::MaxLength bytes, so one with letters beyond ASCII is never
// cut behind the user's back.
bool passwordFits(std::string_view text);

} // namespace packaging
