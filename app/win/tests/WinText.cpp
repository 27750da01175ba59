// wintext PROGRAM TITLE: what a scenario reads back from a window of the
// program under test, as lines of tab-separated fields (UTF-8):
//
//   window  X Y W H  TITLE                    the window itself
//   ID  CLASS  X Y W H  TEXT                  each control in it
//   ID  item  TEXT[  TEXT...]                 each line of a list box, combo
//                                             box or list view (its columns),
//                                             each part of a status bar
//
// Places are screen pixels, as xdotool clicks them; a line break inside a
// text is written \n. The window is the topmost shown one titled TITLE that
// belongs to a process started from PROGRAM (a full name): the scenarios
// running at once share one wine server, and each runs its own copy of the
// program, so that is what tells their windows apart. It runs on the
// scenario's desktop (ondesktop), whose windows are the ones it sees. Exit code 1 when there
// is no such window.
#include "platform/win/Wide.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Search {
    std::wstring program;
    std::wstring title;
    HWND found = nullptr;
};

std::wstring processImage(HWND window)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return {};
    wchar_t name[MAX_PATH * 4];
    DWORD size = static_cast<DWORD>(std::size(name));
    std::wstring image;
    if (QueryFullProcessImageNameW(process, 0, name, &size)) image.assign(name, size);
    CloseHandle(process);
    return image;
}

// Asked of the window itself: GetWindowText gives another process's edit
// control no text, only a caption.
std::wstring text(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring out(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, out.size(), reinterpret_cast<LPARAM>(out.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    out.resize(static_cast<size_t>(copied));
    return out;
}

// A window's own class name.
std::wstring className(HWND window)
{
    wchar_t name[256];
    const int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
    return std::wstring(name, static_cast<size_t>(length > 0 ? length : 0));
}

void print(const std::wstring& line)
{
    std::string out;
    for (const char c : platform::narrow(line)) {
        if (c == '\r') continue;
        if (c == '\n') out += "\\n";
        else out += c;
    }
    std::printf("%s\n", out.c_str());
}

std::wstring place(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return std::to_wstring(r.left) + L' ' + std::to_wstring(r.top) + L' ' + std::to_wstring(r.right - r.left) + L' ' +
           std::to_wstring(r.bottom - r.top);
}

// Memory in the program's process: the list view and the status bar take
// and fill structures there, which the system does not carry across.
class Remote {
public:
    explicit Remote(HWND window)
    {
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
        if (m_process) m_memory = VirtualAllocEx(m_process, nullptr, Size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~Remote()
    {
        if (m_memory) VirtualFreeEx(m_process, m_memory, 0, MEM_RELEASE);
        if (m_process) CloseHandle(m_process);
    }
    Remote(const Remote&) = delete;
    Remote& operator=(const Remote&) = delete;

    bool ok() const { return m_memory != nullptr; }
    char* at(size_t offset) const { return static_cast<char*>(m_memory) + offset; }
    void write(size_t offset, const void* data, size_t size) const
    {
        WriteProcessMemory(m_process, at(offset), data, size, nullptr);
    }
    std::wstring readText(size_t offset) const
    {
        std::vector<wchar_t> buffer((Size - offset) / sizeof(wchar_t));
        ReadProcessMemory(m_process, at(offset), buffer.data(), buffer.size() * sizeof(wchar_t), nullptr);
        buffer.back() = L'\0';
        return buffer.data();
    }

    static constexpr size_t Size = 65536;
    static constexpr size_t TextOffset = 1024; // the structure goes first, the text after it

private:
    HANDLE m_process = nullptr;
    void* m_memory = nullptr;
};

void listViewItems(HWND list, const std::wstring& id)
{
    Remote remote(list);
    if (!remote.ok()) return;
    const HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? std::max(1, static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0))) : 1;
    const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        std::wstring line = id + L"\titem";
        for (int column = 0; column < columns; ++column) {
            LVITEMW item{};
            item.iSubItem = column;
            item.pszText = reinterpret_cast<wchar_t*>(remote.at(Remote::TextOffset));
            item.cchTextMax = static_cast<int>((Remote::Size - Remote::TextOffset) / sizeof(wchar_t));
            remote.write(0, &item, sizeof(item));
            SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.at(0)));
            line += L'\t' + remote.readText(Remote::TextOffset);
        }
        print(line);
    }
}

void statusParts(HWND bar, const std::wstring& id)
{
    Remote remote(bar);
    if (!remote.ok()) return;
    const int parts = static_cast<int>(SendMessageW(bar, SB_GETPARTS, 0, 0));
    for (int part = 0; part < parts; ++part) {
        SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(remote.at(Remote::TextOffset)));
        print(id + L"\titem\t" + remote.readText(Remote::TextOffset));
    }
}

// List boxes and combo boxes: the system carries their texts across.
void stringItems(HWND control, const std::wstring& id, UINT count, UINT length, UINT get)
{
    const int n = static_cast<int>(SendMessageW(control, count, 0, 0));
    for (int i = 0; i < n; ++i) {
        const LRESULT size = SendMessageW(control, length, static_cast<WPARAM>(i), 0);
        if (size < 0) continue;
        std::wstring item(static_cast<size_t>(size) + 1, L'\0');
        SendMessageW(control, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(static_cast<size_t>(size));
        print(id + L"\titem\t" + item);
    }
}

BOOL CALLBACK control(HWND window, LPARAM)
{
    const std::wstring id = std::to_wstring(GetDlgCtrlID(window));
    const std::wstring kind = className(window);
    print(id + L'\t' + kind + L'\t' + place(window) + L'\t' + text(window));
    if (!_wcsicmp(kind.c_str(), L"ListBox")) stringItems(window, id, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
    else if (!_wcsicmp(kind.c_str(), L"ComboBox")) stringItems(window, id, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
    else if (!_wcsicmp(kind.c_str(), WC_LISTVIEWW)) listViewItems(window, id);
    else if (!_wcsicmp(kind.c_str(), STATUSCLASSNAMEW)) statusParts(window, id);
    return TRUE;
}

BOOL CALLBACK topLevel(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<Search*>(data);
    if (!IsWindowVisible(window) || text(window) != search.title) return TRUE;
    if (_wcsicmp(processImage(window).c_str(), search.program.c_str())) return TRUE;
    search.found = window;
    return FALSE; // the first is the topmost
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wintext PROGRAM TITLE\n");
        return 2;
    }
    // Places in the pixels of the screen, whatever the program's DPI.
    SetProcessDPIAware();
    _setmode(_fileno(stdout), _O_BINARY); // lines end in \n alone, as the shell reads them
    Search search{argv[1], argv[2]};
    EnumWindows(topLevel, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        std::fprintf(stderr, "wintext: no window titled %s of %s\n", platform::narrow(search.title).c_str(),
                     platform::narrow(search.program).c_str());
        return 1;
    }
    print(L"window\t" + place(search.found) + L'\t' + text(search.found));
    EnumChildWindows(search.found, control, 0);
    return 0;
}
