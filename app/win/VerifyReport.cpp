/*
 * Shows a verification report as a heading over a four-column list and copies rows of it to the
 * clipboard. The constructor reduces the report to m_heading and m_rows, and everything later
 * works from these two. onInit fills the list in the order of m_rows, which lets selectedText use
 * list positions as indices into m_rows. The copy button and Ctrl+C in the list both end in
 * BtnCopyClick. layOut measures the heading anew each time, since its wrapped height decides where
 * the list begins.
 */
#define TVERIFYFORM_IDS
#include "app/win/VerifyReport.h"

#include "platform/win/Wide.h"

#include <commctrl.h>

#include <algorithm>

namespace {

// In dialog units, as the template has them.
constexpr int Margin = 7, Gap = 4, ButtonWidth = 50, ButtonHeight = 14;

// The text on the clipboard as Windows programs paste it: UTF-16 with CR LF.
void putOnClipboard(HWND owner, const std::string& text)
{
    std::wstring wide;
    for (const wchar_t c : platform::widen(text)) {
        if (c == L'\n') wide += L'\r';
        wide += c;
    }
    // If the clipboard cannot be opened, nothing is copied and its contents stay.
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    // Room for the terminating null as well: "ab\n" becomes four characters with its CR, five with
    // the null, 10 bytes.
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(wide.c_str(), wide.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        // Once SetClipboardData succeeds the system owns the memory and it must not be freed here;
        // only on failure is it still ours. The clipboard requires a movable block.
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

} // namespace

TVerifyForm::TVerifyForm(const verify::Report& report, std::string release)
    : win::Dialog(L"TVerifyForm"), m_heading(verify::heading(report, release)), m_rows(verify::rows(report))
{
    // The list view's window class must be registered before the template's list can be created.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
}

TVerifyForm::~TVerifyForm() = default;

bool TVerifyForm::onInit()
{
    setItemText(LblSummary, m_heading);
    HWND list = item(Findings);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const wchar_t* const headers[] = {L"Kind", L"File", L"Map", L"Why"};
    for (int column = 0; column < 4; ++column) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT | LVCF_SUBITEM;
        // pszText is not const because the same structure also serves for reading text back;
        // inserting only reads it.
        c.pszText = const_cast<wchar_t*>(headers[column]);
        c.iSubItem = column;
        ListView_InsertColumn(list, column, &c);
    }
    for (size_t row = 0; row < m_rows.size(); ++row)
        for (int column = 0; column < 4; ++column) {
            std::wstring text = platform::widen(m_rows[row][size_t(column)]);
            LVITEMW cell{};
            cell.mask = LVIF_TEXT;
            cell.iItem = int(row);
            cell.iSubItem = column;
            cell.pszText = text.data();
            // Column 0 creates the row, and the other columns can only be set on a row that
            // exists. Rows go in by ascending index so that list row n is m_rows[n]; sorting the
            // list alone would make selectedText copy the wrong rows.
            if (column == 0) ListView_InsertItem(list, &cell);
            else ListView_SetItem(list, &cell);
        }
    // Each column as wide as its widest cell or its header, with the
    // header's margins (the list's own header sizing leaves them out).
    RECT margin{8, 0, 0, 0};
    MapDialogRect(handle(), &margin);
    for (int column = 0; column < 4; ++column) {
        // Autosizing measures the cells, so the rows have to be in the list by now. If the cells
        // need 40 pixels and the header 30 with a margin of 16, the column becomes 46 wide.
        ListView_SetColumnWidth(list, column, LVSCW_AUTOSIZE);
        const int header = ListView_GetStringWidth(list, headers[column]) + margin.left;
        ListView_SetColumnWidth(list, column, std::max(ListView_GetColumnWidth(list, column), header));
    }
    // Not smaller than room for the buttons and a few rows; not larger than the screen.
    makeResizable(200, 120);
    SetFocus(list);
    // As for WM_INITDIALOG, false goes with having set the focus oneself; true would let the
    // dialog manager move it to its default control.
    return false;
}

void TVerifyForm::layOut()
{
    // MapDialogRect scales left and right by the horizontal unit, top and bottom by the vertical
    // one. That is why the widths sit in left and right and the heights in top and bottom.
    RECT units{Margin, Gap, ButtonWidth, ButtonHeight};
    MapDialogRect(handle(), &units);
    const int margin = units.left, gap = units.top, buttonWidth = units.right, buttonHeight = units.bottom;
    RECT client;
    GetClientRect(handle(), &client);
    const int width = std::max(0, int(client.right) - 2 * margin);

    // The summary as high as its lines wrapped at the window's width.
    HWND summary = item(LblSummary);
    HDC dc = GetDC(summary);
    // A fresh DC has the system font, not the label's, and would give the wrong line breaks. The
    // former font is selected again before the DC is released.
    HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(summary, WM_GETFONT, 0, 0)));
    const std::wstring text = platform::widen(m_heading);
    RECT needed{0, 0, width, 0};
    // DT_CALCRECT draws nothing and only extends the rectangle's bottom to fit the wrapped text.
    // DT_NOPREFIX measures an ampersand as an ordinary character.
    DrawTextW(dc, text.c_str(), int(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, font);
    ReleaseDC(summary, dc);
    const int summaryHeight = needed.bottom;

    const int buttonsTop = client.bottom - margin - buttonHeight;
    const int listTop = margin + summaryHeight + gap;
    MoveWindow(summary, margin, margin, width, summaryHeight, TRUE);
    // With a client height of 300, margin 11, gap 6, button height 23 and summary height 32, the
    // buttons start at 266 and the list at 49, which leaves it 211. In a window too low for that
    // the height stops at 0.
    MoveWindow(item(Findings), margin, listTop, width, std::max(0, buttonsTop - gap - listTop), TRUE);
    MoveWindow(item(BtnCopy), margin, buttonsTop, buttonWidth, buttonHeight, TRUE);
    MoveWindow(item(BtnClose), client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight, TRUE);
}

std::string TVerifyForm::selectedText() const
{
    std::vector<size_t> chosen;
    // The search begins after the row given, so -1 includes row 0, and it returns -1 when no
    // selected row is left.
    for (int row = -1; (row = ListView_GetNextItem(item(Findings), row, LVNI_SELECTED)) >= 0;)
        chosen.push_back(size_t(row));
    return verify::rowsText(m_rows, chosen);
}

void TVerifyForm::BtnCopyClick() { putOnClipboard(handle(), selectedText()); }

bool TVerifyForm::onCommand(int id, int code)
{
    switch (id) {
    case BtnCopy:
        BtnCopyClick();
        return true;
    case BtnClose:
        close(IDOK);
        return true;
    default:
        return win::Dialog::onCommand(id, code);
    }
}

INT_PTR TVerifyForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        // The list's own keys: Ctrl+C copies the rows, not one cell.
        const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(lParam);
        // The notification's header comes first in the structure whatever its kind, but wVKey
        // exists only for a key notification, so the code must be tested before it. A negative key
        // state means that Ctrl is held down.
        if (key->hdr.idFrom == Findings && key->hdr.code == LVN_KEYDOWN && key->wVKey == 'C' &&
            GetKeyState(VK_CONTROL) < 0) {
            BtnCopyClick();
            return TRUE;
        }
        return FALSE;
    }
    default:
        return win::Dialog::onMessage(message, wParam, lParam);
    }
}
