#include "app/win/Prompts.h"

#include "app/win/Dialog.h"
#include "app/win/LongMessage.h"
#include "platform/Error.h"
#include "platform/Hooks.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/win/Wide.h"

#include <commdlg.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace win {

namespace {

UINT iconFlag(platform::Icon icon)
{
    switch (icon) {
    case platform::Icon::Information:
        return MB_ICONINFORMATION;
    case platform::Icon::Warning:
        return MB_ICONWARNING;
    case platform::Icon::Error:
        return MB_ICONERROR;
    case platform::Icon::Question:
        return MB_ICONQUESTION;
    case platform::Icon::None:
        break;
    }
    return 0;
}

UINT buttonsFlag(platform::Buttons buttons)
{
    switch (buttons) {
    case platform::Buttons::Ok:
        break;
    case platform::Buttons::OkCancel:
        return MB_OKCANCEL;
    case platform::Buttons::YesNo:
        return MB_YESNO;
    }
    return MB_OK;
}

// "Desc|*.a;*.b|Other|*.c" as the file dialogs take it: each description and
// its patterns ended by a NUL, the list by one more. A description without
// patterns offers every file. Their patterns ignore letter case themselves.
std::wstring dialogFilter(const std::string& filter)
{
    std::wstring out;
    if (filter.empty()) return out;
    size_t parts = 0;
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        out += platform::widen(std::string_view(filter).substr(start, bar == std::string::npos ? bar : bar - start));
        out += L'\0';
        ++parts;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (parts % 2) out += std::wstring(L"*") + L'\0';
    return out + L'\0';
}

enum class DialogKind { Open, OpenSeveral, Save };

// The names in the buffer of a dialog that took several: the folder, then
// each name in it; one name alone comes as a full name.
std::vector<std::string> chosenNames(const wchar_t* buffer)
{
    std::vector<std::wstring> parts;
    for (const wchar_t* p = buffer; *p; p += parts.back().size() + 1) parts.emplace_back(p);
    if (parts.size() == 1) return {platform::narrow(parts.front())};
    std::vector<std::string> names;
    const std::string folder = platform::narrow(parts.front());
    for (size_t i = 1; i < parts.size(); ++i) names.push_back(platform::joinPath(folder, platform::narrow(parts[i])));
    return names;
}

std::vector<std::string> runFileDialog(const platform::FileDialogRequest& request, DialogKind kind)
{
    const std::wstring title = platform::widen(request.title);
    const std::wstring filter = dialogFilter(request.filter);
    const std::wstring initialDir = platform::widen(request.initialDir);
    const std::wstring defaultExt = platform::widen(request.defaultExt);
    // Room for many names picked at once, each a long one.
    std::vector<wchar_t> buffer(1 << 20, L'\0');
    const std::wstring fileName = platform::widen(request.fileName);
    fileName.copy(buffer.data(), std::min(fileName.size(), buffer.size() - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = GetActiveWindow();
    dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    // The working folder is the application folder: browsing must not move it.
    // A typed name need not exist (the reader says so if it cannot open it);
    // several names are picked from the folder, so they exist. Whoever asks
    // for a name to save under asks about replacing the file themselves.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    if (kind == DialogKind::OpenSeveral) dialog.Flags |= OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST;

    const BOOL chosen = kind == DialogKind::Save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        if (const DWORD error = CommDlgExtendedError())
            throw platform::Error("The file dialog could not be shown (error " + std::to_string(error) + ")");
        return {};
    }
    if (kind == DialogKind::OpenSeveral) return chosenNames(buffer.data());
    return {platform::narrow(buffer.data())};
}

std::optional<std::string> firstOf(std::vector<std::string> names)
{
    if (names.empty()) return std::nullopt;
    return std::move(names.front());
}

class WindowPrompts : public platform::Prompts {
public:
    platform::Answer message(const std::string& text, const std::string& caption, platform::Icon icon,
                             platform::Buttons buttons) override
    {
        const HWND owner = GetActiveWindow();
        // Without a window of the program to own it, the box still holds up
        // every window of the program until it is answered.
        const UINT flags = iconFlag(icon) | buttonsFlag(buttons) | (owner ? 0 : MB_TASKMODAL);
        const std::wstring wideText = platform::widen(text);
        const std::wstring wideCaption = platform::widen(caption);
        const std::optional<int> tall = longMessageBox(owner, wideText, wideCaption, flags);
        const int result = tall ? *tall : MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), flags);
        switch (buttons) {
        case platform::Buttons::Ok:
            return platform::Answer::Ok;
        case platform::Buttons::OkCancel:
            return result == IDOK ? platform::Answer::Ok : platform::Answer::Cancel;
        case platform::Buttons::YesNo:
            return result == IDYES ? platform::Answer::Yes : platform::Answer::No;
        }
        return platform::Answer::Ok;
    }
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override
    {
        return firstOf(runFileDialog(request, DialogKind::Open));
    }
    std::vector<std::string> openFiles(const platform::FileDialogRequest& request) override
    {
        return runFileDialog(request, DialogKind::OpenSeveral);
    }
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override
    {
        return firstOf(runFileDialog(request, DialogKind::Save));
    }
};

// The busy cursor over every window of the program: a window sets its own
// cursor whenever the pointer moves over it, so while busy, each such
// setting is followed by the wait cursor.
HHOOK g_busyHook = nullptr;
HCURSOR g_cursorBefore = nullptr;

LRESULT CALLBACK afterWindowMessage(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && reinterpret_cast<const CWPRETSTRUCT*>(lParam)->message == WM_SETCURSOR)
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    return CallNextHookEx(g_busyHook, code, wParam, lParam);
}

void setBusy(bool busy)
{
    if (busy) {
        if (!g_busyHook)
            g_busyHook = SetWindowsHookExW(WH_CALLWNDPROCRET, afterWindowMessage, nullptr, GetCurrentThreadId());
        g_cursorBefore = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return;
    }
    if (g_busyHook) UnhookWindowsHookEx(g_busyHook);
    g_busyHook = nullptr;
    SetCursor(g_cursorBefore);
}

// Every message waiting for the program's windows; keys for a modeless
// dialog (the packing progress and its Cancel) go to it as a dialog's keys.
// A request to quit is left for the program's own message loop.
void processEvents()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (Dialog::isDialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

} // namespace

void installWindowServices()
{
    static WindowPrompts prompts;
    platform::setPrompts(&prompts);
    platform::setBusyCursorHook(setBusy);
    platform::setProcessEventsHook(processEvents);
}

} // namespace win
