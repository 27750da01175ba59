/*
 * Fills list boxes and a combo box from the platform folder functions and keeps beside each
 * control a vector of what it holds. Line i of the control stands for element i of the vector, so
 * selections are turned back into paths and names by index, and the controls must not sort on
 * their own. In DirectoryList, setDirectory() and openSelected() lead to rebuild(), which renews
 * vector and control together, and draw() paints from the vector. The owning dialog has to pass on
 * the messages and bring the lists into step with one another.
 */
#include "app/win/FolderLists.h"

#include "platform/Paths.h"
#include "platform/win/Wide.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace win {

namespace {

// One step in, in pixels at 96 dpi, as the Qt window indents.
constexpr int IndentStep = 10;

// At 144 dpi, 10 becomes 10 * 144 / 96 = 15.
int scaled(HWND window, int pixels) { return MulDiv(pixels, int(GetDpiForWindow(window)), 96); }

// The shell's small folder icons, closed and open.
HICON folderIcon(bool open)
{
    static HICON icons[2] = {};
    HICON& icon = icons[open ? 1 : 0];
    if (!icon) {
        // SHGFI_USEFILEATTRIBUTES makes the shell go by the attribute alone, so no folder of that
        // name need exist. The icon is kept for later calls; after a failure it stays null and the
        // next call asks again.
        SHFILEINFOW info{};
        if (SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof info,
                           SHGFI_USEFILEATTRIBUTES | SHGFI_ICON | SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0)))
            icon = info.hIcon;
    }
    return icon;
}

// Claims Enter when the dialog manager asks who wants the key, then reports it to the parent as a
// double-click. Other keys keep their default answer, so Tab and Escape still work for the dialog.
// The '\r' that follows the key press is swallowed too, or the list box would take it as typed
// text.
LRESULT CALLBACK enterKeeper(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE && lParam) {
        const MSG* key = reinterpret_cast<const MSG*>(lParam);
        if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
    }
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), LBN_DBLCLK), LPARAM(list));
        return 0;
    }
    if (message == WM_CHAR && wParam == '\r') return 0;
    return DefSubclassProc(list, message, wParam, lParam);
}

} // namespace

void keepEnterInList(HWND list) { SetWindowSubclass(list, &enterKeeper, 1, 0); }

DirectoryList::DirectoryList(HWND list) : m_list(list), m_directory(platform::absoluteFolder("."))
{
    keepEnterInList(list);
    // A line holds a small icon and the dialog's text.
    const int text = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    // 18 pixels at 96 dpi is the least height; a taller text line wins.
    SendMessageW(list, LB_SETITEMHEIGHT, 0, std::max(text, scaled(list, 18)));
    rebuild();
}

bool DirectoryList::setDirectory(const std::string& dir)
{
    if (dir.empty() || !platform::directoryExists(dir)) return false;
    // dir may refer into m_entries, as when openSelected() passes an entry's path, and rebuild()
    // replaces those entries. It must not be read after this copy.
    const std::string wanted = platform::absoluteFolder(dir);
    // The same folder counts as opened but is not read again; new subfolders appear only after
    // rebuild().
    if (wanted == m_directory) return true;
    m_directory = wanted;
    rebuild();
    return true;
}

void DirectoryList::rebuild()
{
    m_entries = platform::folderListEntries(m_directory);
    // Redrawing is off while the lines change, to avoid flicker; the whole list is then repainted
    // once.
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    int current = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        SendMessageW(m_list, LB_ADDSTRING, 0, LPARAM(platform::widen(m_entries[i].name).c_str()));
        if (m_entries[i].open) current = int(i);
    }
    SendMessageW(m_list, LB_SETCURSEL, WPARAM(current), 0);
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);
}

bool DirectoryList::openSelected()
{
    const LRESULT selected = SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives a negative value when nothing is selected.
    if (selected < 0 || size_t(selected) >= m_entries.size()) return false;
    const std::string before = m_directory;
    // On failure the present folder is listed anew and the result is false, as it also is when the
    // entry was the open folder itself.
    if (!setDirectory(m_entries[size_t(selected)].path)) rebuild();
    return m_directory != before;
}

void DirectoryList::draw(const DRAWITEMSTRUCT& item) const
{
    // An empty list is drawn with item -1 to show its focus. The other test covers a repaint while
    // the control still has more lines than m_entries.
    if (item.itemID == UINT(-1) || item.itemID >= m_entries.size()) return;
    const platform::FolderListEntry& entry = m_entries[item.itemID];
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    RECT place = item.rcItem;
    // At depth 2 the indent is 2 + 10 * 2 = 22 pixels, or 33 at 144 dpi.
    place.left += scaled(m_list, 2 + IndentStep * entry.depth);
    const int icon = GetSystemMetricsForDpi(SM_CXSMICON, GetDpiForWindow(m_list));
    DrawIconEx(dc, place.left, place.top + (place.bottom - place.top - icon) / 2, folderIcon(entry.open), icon, icon, 0,
               nullptr, DI_NORMAL);
    place.left += icon + scaled(m_list, 4);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::wstring name = platform::widen(entry.name);
    // DT_NOPREFIX keeps an "&" in a folder name from turning into an underline.
    DrawTextW(dc, name.c_str(), int(name.size()), &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

void FileList::setDirectory(const std::string& dir)
{
    m_names = platform::fileNames(dir);
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    for (const std::string& name : m_names)
        SendMessageW(m_list, LB_ADDSTRING, 0, LPARAM(platform::widen(name).c_str()));
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);
}

std::vector<std::string> FileList::selectedNames() const
{
    std::vector<std::string> names;
    // Above zero means selected; an error is negative and does not count.
    for (size_t i = 0; i < m_names.size(); ++i)
        if (SendMessageW(m_list, LB_GETSEL, WPARAM(i), 0) > 0) names.push_back(m_names[i]);
    return names;
}

DriveCombo::DriveCombo(HWND combo) : m_combo(combo), m_roots(platform::fileSystemRoots())
{
    for (const std::string& root : m_roots) SendMessageW(combo, CB_ADDSTRING, 0, LPARAM(platform::widen(root).c_str()));
}

void DriveCombo::follow(const std::string& dir)
{
    // When no root holds dir the combo keeps its selection. CB_SETCURSEL sends no CBN_SELCHANGE,
    // so following a folder does not set off another change.
    if (const std::optional<size_t> root = platform::rootHolding(m_roots, dir))
        SendMessageW(m_combo, CB_SETCURSEL, WPARAM(*root), 0);
}

std::string DriveCombo::chosen() const
{
    const LRESULT index = SendMessageW(m_combo, CB_GETCURSEL, 0, 0);
    // With nothing chosen the result is empty, which DirectoryList::setDirectory() turns down.
    return index >= 0 && size_t(index) < m_roots.size() ? m_roots[size_t(index)] : std::string();
}

} // namespace win
