/*
 * Fills the about box from the about:: texts and turns clicks on two of its labels into links.
 * onInit makes the three fonts, sets each label's text and centres the box on its owner; from then
 * on onCommand hands clicks to the Click methods, while onMessage colours the links, shows the
 * hand cursor over them and paints the icon. The fonts stay the object's own, since a control does
 * not take over a font it is given. The define must come before the header, which gives the
 * control ids only when it is set.
 */
#define TABOUTFORM_IDS
#include "app/win/About.h"

#include "app/AboutCredits.h"
#include "platform/win/Wide.h"

#include <shellapi.h>

#include <string>

namespace {

// Takes pixels as at 96 dpi and scales them to the screen: 16 at 144 dpi gives 16 * 144 / 96 = 24.
// The minus sign asks for that height of the characters themselves, without the internal leading.
// The caller must delete the font.
HFONT makeFont(HWND window, int pixels, int weight, bool italic, bool underline, const wchar_t* face)
{
    HDC dc = GetDC(window);
    const int height = MulDiv(pixels, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(window, dc);
    return CreateFontW(-height, 0, 0, 0, weight, italic, underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, face);
}

// "open" through the shell, its result not looked at: an address the system
// cannot open is the system's to report.
void openLink(HWND parent, const std::string& address)
{
    ShellExecuteW(parent, L"open", platform::widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace

TAboutForm::TAboutForm() : win::Dialog(L"TAboutForm") {}

TAboutForm::~TAboutForm()
{
    // A font is still null here when onInit never ran.
    for (HFONT font : {m_name, m_version, m_link})
        if (font) DeleteObject(font);
}

bool TAboutForm::onInit()
{
    m_name = makeFont(handle(), 16, FW_BOLD, false, false, L"Arial");
    m_version = makeFont(handle(), 15, FW_NORMAL, true, false, L"Arial");
    m_link = makeFont(handle(), 13, FW_NORMAL, false, true, L"MS Sans Serif");
    // A null font leaves the label in the template's own.
    const struct {
        int id;
        const char* text;
        HFONT font;
    } labels[] = {{Software, about::Name, m_name},  {Label1, about::Version, m_version},
                  {Author, about::LeadIn, nullptr}, {Label3, about::AuthorName, m_link},
                  {Label2, about::Year, nullptr},   {Label4, about::WebPage, m_link}};
    for (const auto& l : labels) {
        if (l.font) SendMessageW(item(l.id), WM_SETFONT, WPARAM(l.font), FALSE);
        setItemText(l.id, l.text);
    }

    // Centred on the main window.
    if (HWND owner = GetWindow(handle(), GW_OWNER)) {
        RECT outer, own;
        GetWindowRect(owner, &outer);
        GetWindowRect(handle(), &own);
        // With an owner from 100 to 900 and a box 300 wide, left is (100 + 900 - 300) / 2 = 350,
        // which leaves 250 on either side.
        const int width = own.right - own.left, height = own.bottom - own.top;
        SetWindowPos(handle(), nullptr, (outer.left + outer.right - width) / 2, (outer.top + outer.bottom - height) / 2,
                     0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return true;
}

void TAboutForm::Label3Click() { openLink(GetWindow(handle(), GW_OWNER), std::string("mailto:") + about::AuthorMail); }

void TAboutForm::Label4Click() { openLink(GetWindow(handle(), GW_OWNER), about::WebPage); }

void TAboutForm::BtnOKClick() { close(IDOK); }

bool TAboutForm::onCommand(int id, int code)
{
    switch (id) {
    case BtnOK:
        BtnOKClick();
        return true;
    case Label3:
    case Label4:
        // A label can send other codes too, such as STN_DBLCLK for the second half of a
        // double-click; those must not open the link again.
        if (code != STN_CLICKED) return false;
        if (id == Label3) Label3Click();
        else Label4Click();
        return true;
    case IDCANCEL: // Escape: only "Dismiss" closes it
        return true;
    default:
        return win::Dialog::onCommand(id, code);
    }
}

INT_PTR TAboutForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        if (id != Label3 && id != Label4) return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, RGB(0, 0, 255));
        SetBkMode(dc, TRANSPARENT);
        // For this message a dialog procedure returns the brush itself, not through
        // DWLP_MSGRESULT. The brush is the system's and must not be deleted.
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
        if (id != Label3 && id != Label4) return FALSE;
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        // The answer to WM_SETCURSOR goes through DWLP_MSGRESULT; TRUE ends the handling here, or
        // the default would put its own cursor back.
        SetWindowLongPtrW(handle(), DWLP_MSGRESULT, TRUE);
        return TRUE;
    }
    case WM_DRAWITEM: {
        // The program's picture, stretched to fill its box.
        const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (draw->CtlID != Image1) return FALSE;
        const RECT& box = draw->rcItem;
        // LoadIconW gives a shared icon, so drawing it at each repaint leaves nothing to free.
        DrawIconEx(draw->hDC, box.left, box.top, LoadIconW(win::instance(), MAKEINTRESOURCEW(1)), box.right - box.left,
                   box.bottom - box.top, 0, nullptr, DI_NORMAL);
        return TRUE;
    }
    default:
        return win::Dialog::onMessage(message, wParam, lParam);
    }
}
