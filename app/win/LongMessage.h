#pragma once
// A message box for a text taller than the screen: MessageBoxW would put its
// buttons below the screen's edge. This one shows the first lines as the box
// would, a line saying how many more there are and the whole text in a
// scrolling field (to read and copy), its buttons always in sight.
#define LongMessageIcon 5001
#define LongMessageText 5002
#define LongMessageDetails 5003

#ifndef RC_INVOKED
#include <windows.h>

#include <optional>
#include <string>

namespace win {

// As MessageBoxW(owner, text, caption, flags) with MB_OK, MB_OKCANCEL or
// MB_YESNO and one of the MB_ICON flags answers, when text is too tall for
// the work area of owner's screen; nothing when it fits a message box.
std::optional<int> longMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags);

} // namespace win
#endif
