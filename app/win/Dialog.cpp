/*
 * Ties each dialog window to its C++ object and routes the window's messages to that object's
 * virtual handlers. The object's address travels as the creation parameter, is stored in DWLP_USER
 * at WM_INITDIALOG and is read back from there for later messages. exec() runs a modal dialog;
 * show() makes a modeless one and enters it in a shared list, which isDialogMessage() walks and
 * destroy() shortens. close() ends either kind, going by m_modal.
 */
#include "app/win/Dialog.h"

#include "platform/Error.h"
#include "platform/win/Wide.h"

#include <algorithm>
#include <vector>

namespace win {

namespace {

// The modeless dialogs shown now, whose keys the message loop hands them.
std::vector<HWND>& modeless()
{
    static std::vector<HWND> shown;
    return shown;
}

} // namespace

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

std::string windowText(HWND window)
{
    // One more than the reported length, for the terminating null. That length may exceed the real
    // one, so the text is cut to what was copied.
    std::wstring text(size_t(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(window, text.data(), int(text.size()))));
    return platform::narrow(text);
}

void setWindowText(HWND window, std::string_view text) { SetWindowTextW(window, platform::widen(text).c_str()); }

void fitIntoWorkArea(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &screen)) return;
    const RECT& work = screen.rcWork;
    RECT frame;
    GetWindowRect(window, &frame);
    // The size is limited first: std::clamp needs its lower bound no higher than its upper, which
    // holds once the width fits. On a work area from 0 to 1920, a frame at 1800 and 400 wide moves
    // to 1520.
    const LONG width = std::min(frame.right - frame.left, work.right - work.left);
    const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
    const LONG left = std::clamp(frame.left, work.left, work.right - width);
    const LONG top = std::clamp(frame.top, work.top, work.bottom - height);
    SetWindowPos(window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Dialog::Dialog(const wchar_t* resource) : m_resource(resource) {}

Dialog::~Dialog() { destroy(); }

INT_PTR Dialog::exec(HWND owner)
{
    // Set before the window exists, because close() may be called as early as onInit.
    m_modal = true;
    const INT_PTR result =
        DialogBoxParamW(instance(), m_resource, owner, &Dialog::procedure, reinterpret_cast<LPARAM>(this));
    m_window = nullptr;
    return result;
}

void Dialog::show(HWND owner)
{
    m_modal = false;
    if (!CreateDialogParamW(instance(), m_resource, owner, &Dialog::procedure, reinterpret_cast<LPARAM>(this))) return;
    modeless().push_back(m_window);
    ShowWindow(m_window, SW_SHOW);
    // Paints now instead of waiting for the message loop, which may not run while the caller works
    // on.
    UpdateWindow(m_window);
}

void Dialog::destroy()
{
    // A modal dialog is left to EndDialog. For a modeless one the handle is cleared and unlisted
    // before the window goes, so a second call, as from the destructor after close(), does
    // nothing.
    if (m_modal || !m_window) return;
    HWND window = m_window;
    m_window = nullptr;
    auto& shown = modeless();
    shown.erase(std::remove(shown.begin(), shown.end(), window), shown.end());
    DestroyWindow(window);
}

bool Dialog::isChecked(int id) const { return IsDlgButtonChecked(m_window, id) == BST_CHECKED; }

void Dialog::setChecked(int id, bool checked) const
{
    CheckDlgButton(m_window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool Dialog::isDialogMessage(MSG& msg)
{
    // Stops at the first dialog that takes the key: handling it may destroy a dialog and so change
    // the list being walked.
    for (HWND window : modeless())
        if (IsDialogMessageW(window, &msg)) return true;
    return false;
}

bool Dialog::onCommand(int id, int)
{
    if (id != IDOK && id != IDCANCEL) return false;
    close(id);
    return true;
}

INT_PTR Dialog::onMessage(UINT message, WPARAM, LPARAM lParam)
{
    // Zero until makeResizable has run, so sizes reported earlier do not reach layOut().
    if (m_least.cx == 0) return FALSE;
    if (message == WM_SIZE) {
        layOut();
        return TRUE;
    }
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {m_least.cx, m_least.cy};
        return TRUE;
    }
    return FALSE;
}

void Dialog::makeResizable(int leastWidth, int leastHeight)
{
    // Dialog units become pixels, then the frame is added around them. The frame can push left and
    // top below zero, hence the differences: a client 400 wide with borders of 8 runs from -8 to
    // 408, which is 416.
    RECT least{0, 0, leastWidth, leastHeight};
    MapDialogRect(m_window, &least);
    AdjustWindowRectEx(&least, DWORD(GetWindowLongW(m_window, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(m_window, GWL_EXSTYLE)));
    m_least = {least.right - least.left, least.bottom - least.top};
    fitIntoWorkArea(m_window);
    // Needed even after fitting, since a window that already fitted gets no WM_SIZE.
    layOut();
}

void Dialog::close(INT_PTR result)
{
    if (m_modal) EndDialog(m_window, result);
    else destroy();
}

INT_PTR CALLBACK Dialog::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<Dialog*>(lParam);
        // Stored before onInit, whose calls on the controls can already send messages back to this
        // procedure.
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        dialog->m_window = window;
        // Every window shows the program's own icon.
        SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(LoadIconW(instance(), MAKEINTRESOURCEW(1))));
        // Stays true if onInit throws; the dialog opens all the same.
        bool focusFirst = true;
        platform::guarded([&] { focusFirst = dialog->onInit(); });
        return focusFirst ? TRUE : FALSE;
    }
    auto* dialog = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages arrive before WM_INITDIALOG, when no object is stored yet.
    if (!dialog) return FALSE;
    // What a handler throws is reported here: an exception must not unwind
    // through the system's frames that called this procedure.
    INT_PTR result = FALSE;
    if (message == WM_COMMAND)
        platform::guarded([&] { result = dialog->onCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE; });
    else platform::guarded([&] { result = dialog->onMessage(message, wParam, lParam); });
    return result;
}

} // namespace win
