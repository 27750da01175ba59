/*
 * Builds the main window and connects it with the session that does the work. Messages reach
 * TMainForm::onMessage through the window procedure, and commands from menus, tool bar and keys
 * pass one table in onCommand to the click methods, which mostly call session::Session. The
 * session answers through MainView, implemented by State, and those calls fill the lists, status
 * bar and progress window. State also holds the fonts, the row marks and the pending drops, and
 * must outlive the window. Rows of the Custom list, the marks and the line numbers given to the
 * session share one index.
 */
#include "app/win/Main.h"

#include "app/win/About.h"
#include "app/win/Dialog.h"
#include "app/win/InsertDlg.h"
#include "app/win/Load.h"
#include "app/win/PasswordDlg.h"
#include "app/win/Path.h"
#include "app/win/Progress.h"
#include "app/win/ReleaseNotesDlg.h"
#include "app/win/SFX.h"
#include "app/win/VerifyReport.h"

#include "maps/MapPlace.h"
#include "platform/Error.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/win/Wide.h"
#include "session/Session.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <array>

namespace {

// Besides the window class this also names the menu and accelerator resources that the constructor
// loads.
constexpr wchar_t FormClass[] = L"TMainForm";
constexpr wchar_t PanelClass[] = L"TMainFormPanel";
// Posted after a drop: the maps are added once the drop is over, so that
// what adding them says does not hold up the program they came from.
constexpr UINT WM_ADDDROPPED = WM_APP + 1;

// The Qt window's sizes, in pixels at 96 dots per inch.
constexpr int FormWidth = 640, FormHeight = 480, FormMinWidth = 360, FormMinHeight = 220;
// These are sizes at 96 dots per inch; State::scaled turns them into the window's pixels before
// they are used.
constexpr int PanelWidth = 120, Margin = 4, LabelHeight = 16, BoxTitle = 18, BoxLine = 20, BoxBottom = 6;
constexpr int ButtonWidth = 23, ButtonHeight = 22, InsertWidth = 84, ListLeast = 40;

// A font of the size in points at the window's dots per inch.
HFONT makeFont(const wchar_t* face, int points, UINT dpi, bool bold = false, bool strikeOut = false)
{
    // A negative height asks for the height of the characters without the leading above them. 8
    // points at 96 dots per inch give 8 * 96 / 72, rounded to 11 pixels.
    return CreateFontW(-MulDiv(points, int(dpi), 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                       strikeOut ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       CLEARTYPE_QUALITY, DEFAULT_PITCH, face);
}

// Controls start at no size; layout, placePanel or the bar itself gives them one later. For a
// child window the menu argument carries the control's id.
HWND makeControl(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, int id, DWORD exStyle = 0)
{
    return CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), win::instance(), nullptr);
}

// The panel on the left holds the map list and the boxes; what its controls
// tell goes on to the main window, and it scrolls when the window is too low
// for it, so the boxes stay in reach.
LRESULT CALLBACK panelProcedure(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_VKEYTOITEM:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        // Sent rather than posted, since the answer has to go back to the control: the list box
        // acts on what WM_VKEYTOITEM returns.
        return SendMessageW(GetParent(panel), message, wParam, lParam);
    default:
        return DefWindowProcW(panel, message, wParam, lParam);
    }
}

void registerClasses(WNDPROC formProcedure)
{
    static bool registered = false;
    if (registered) return;
    registered = true;
    WNDCLASSEXW form{};
    form.cbSize = sizeof(form);
    form.lpszClassName = FormClass;
    form.hInstance = win::instance();
    form.hIcon = LoadIconW(win::instance(), MAKEINTRESOURCEW(1));
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    form.lpfnWndProc = formProcedure;
    RegisterClassExW(&form);
    // The panel takes over cursor, background and instance from the main window's class and
    // differs in name, icon and procedure.
    WNDCLASSEXW panel = form;
    panel.lpszClassName = PanelClass;
    panel.hIcon = nullptr;
    panel.lpfnWndProc = panelProcedure;
    RegisterClassExW(&panel);
}

// The files of a drop that are maps, in the order given.
std::vector<std::string> droppedMaps(HDROP drop)
{
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length asked for leaves out the closing null, so one more is reserved and the second
        // call's count cuts it off again: for "a.bsp" the buffer holds 6 characters and the name
        // ends with 5.
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
        std::string path = platform::narrow(name);
        if (maps::isMapFile(path)) paths.push_back(std::move(path));
    }
    return paths;
}

} // namespace

// The window's handles and what it shows; the lists' contents are the
// core's.
struct TMainForm::State : session::MainView {
    TMainForm& form;
    std::unique_ptr<session::Session> session;
    std::unique_ptr<TProgressForm> progress; // while "Extract to ZIP..." runs
    std::vector<session::LineMarks> marks;   // Custom's, a line each
    UINT dpi = 96;
    HFONT font = nullptr, customFont = nullptr, strikeFont = nullptr, boldFont = nullptr;
    HACCEL accelerators = nullptr;
    HMENU recentMenu = nullptr;
    HWND toolBar = nullptr, statusBar = nullptr, panel = nullptr, custom = nullptr;
    HWND keyTip = nullptr;             // the explanation of the line the keys moved to
    HWND statusTip = nullptr;          // the status bar's: the lines missing on disk
    bool keyMoved = false;             // a key of Custom is moving its focus
    int panelScroll = 0;               // how far the panel is scrolled down
    std::array<std::string, 3> status; // the status bar's parts
    std::vector<std::string> dropped;  // maps dropped, added on WM_ADDDROPPED

    explicit State(TMainForm& f) : form(f) {}
    // TMainForm's destructor destroys the window before its members go, so no control still uses
    // these fonts here.
    ~State() override
    {
        for (HFONT f : {font, customFont, strikeFont, boldFont})
            if (f) DeleteObject(f);
    }

    // Rounds to the nearest pixel: 23 at 144 dots per inch is 34.5 and becomes 35.
    int scaled(int pixels) const { return MulDiv(pixels, int(dpi), 96); }
    HWND window() const { return form.m_window; }

    // The fonts of the Qt window at this window's dots per inch, given to
    // every control.
    void makeFonts()
    {
        // The old ones go once the controls hold the new ones.
        const std::array<HFONT, 4> old{font, customFont, strikeFont, boldFont};
        font = makeFont(L"MS Sans Serif", 8, dpi);
        boldFont = makeFont(L"MS Sans Serif", 8, dpi, true);
        customFont = makeFont(L"MS Sans Serif", 10, dpi);
        // No control is given this font. drawLine selects it for the rows marked missing, at the
        // same size as customFont so that the rows stay even.
        strikeFont = makeFont(L"MS Sans Serif", 10, dpi, false, true);
        const auto give = [](HWND control, HFONT f) { SendMessageW(control, WM_SETFONT, WPARAM(f), TRUE); };
        // The tool bar shows one text, "INSERT", in bold; the others are tips.
        give(toolBar, boldFont);
        give(statusBar, font);
        for (const int id : {Label1, ListBoxMap, GroupBox1, CBTextures, CBSounds, CBSky, GroupBox2, CBBsp, CBMap})
            give(GetDlgItem(panel, id), font);
        give(custom, customFont);
        for (HFONT f : old)
            if (f) DeleteObject(f);
    }

    void createControls()
    {
        // dpi must be right before this runs, as it chooses the size of the tool bar's pictures
        // and, through makeFonts and sizeButtons at the end, that of everything else.
        const HWND w = window();
        toolBar = makeControl(w, TOOLBARCLASSNAMEW, nullptr, TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | TBSTYLE_LIST | CCS_TOP,
                              ToolBar);
        // The tool bar has to know the size of TBBUTTON before the first button is added.
        SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
        // Buttons without BTNS_SHOWTEXT show their text as their tip.
        SendMessageW(toolBar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_MIXEDBUTTONS);
        // The system's pictures, the larger ones from one and a half times
        // the size on.
        const bool large = dpi >= 144;
        const int picture = large ? 24 : 16;
        SendMessageW(toolBar, TB_SETBITMAPSIZE, 0, MAKELPARAM(picture, picture));
        SendMessageW(toolBar, TB_LOADIMAGES, large ? IDB_STD_LARGE_COLOR : IDB_STD_SMALL_COLOR, LPARAM(HINST_COMMCTRL));
        // The view pictures join the standard ones in the same image list, and the table below
        // counts their indexes from viewImages.
        const auto viewImages = int(SendMessageW(
            toolBar, TB_LOADIMAGES, large ? IDB_VIEW_LARGE_COLOR : IDB_VIEW_SMALL_COLOR, LPARAM(HINST_COMMCTRL)));
        struct Button {
            int id, image;
            const wchar_t* text;
        };
        // From left to right; an entry without text becomes a separator. The ids are looked up in
        // onCommand's table, so a new button needs an entry there as well.
        const Button buttons[] = {{SBOpen, STD_FILEOPEN, L"Open/Add Map"},
                                  {SBClear, STD_DELETE, L"Clear All"},
                                  {0, 0, nullptr},
                                  {SBExtract, STD_FILESAVE, L"Extract"},
                                  {0, 0, nullptr},
                                  {SBInsert, STD_FILENEW, L"INSERT"},
                                  {0, 0, nullptr},
                                  {SBPath, viewImages + VIEW_PARENTFOLDER, L"Path"},
                                  {SBSfxOptions, viewImages + VIEW_DETAILS, L"SFX Options"},
                                  {SBAbout, STD_HELP, L"About"}};
        for (const Button& b : buttons) {
            TBBUTTON button{};
            button.idCommand = b.id;
            button.iBitmap = b.image;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
            if (!b.text) button.fsStyle = BTNS_SEP;
            else button.iString = INT_PTR(b.text);
            if (b.id == SBInsert) button.fsStyle |= BTNS_SHOWTEXT;
            SendMessageW(toolBar, TB_ADDBUTTONSW, 1, LPARAM(&button));
        }
        statusBar = makeControl(w, STATUSCLASSNAMEW, nullptr, SBARS_SIZEGRIP | SBARS_TOOLTIPS, StatusBar);

        // Without WS_CLIPCHILDREN: the group boxes draw only their frames, the
        // panel the background inside them.
        panel = CreateWindowExW(WS_EX_CONTROLPARENT, PanelClass, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0,
                                0, w, reinterpret_cast<HMENU>(INT_PTR(Panel1)), win::instance(), nullptr);
        makeControl(panel, WC_STATICW, L"Map List", SS_LEFT, Label1);
        // LBS_NOTIFY brings the selection changes that move the marks in Custom, and
        // LBS_WANTKEYBOARDINPUT the WM_VKEYTOITEM through which Delete removes a map.
        // LBS_NOINTEGRALHEIGHT keeps the height placePanel gives instead of rounding it to whole
        // rows.
        makeControl(panel, WC_LISTBOXW, nullptr,
                    WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT, ListBoxMap,
                    WS_EX_CLIENTEDGE);
        makeControl(panel, WC_BUTTONW, L"Check For", BS_GROUPBOX, GroupBox1);
        makeControl(panel, WC_BUTTONW, L"Textures", WS_TABSTOP | BS_AUTOCHECKBOX, CBTextures);
        makeControl(panel, WC_BUTTONW, L"Sounds", WS_TABSTOP | BS_AUTOCHECKBOX, CBSounds);
        makeControl(panel, WC_BUTTONW, L"Sky", WS_TABSTOP | BS_AUTOCHECKBOX, CBSky);
        makeControl(panel, WC_BUTTONW, L"Include", BS_GROUPBOX, GroupBox2);
        makeControl(panel, WC_BUTTONW, L".Bsp", WS_TABSTOP | BS_AUTOCHECKBOX, CBBsp);
        makeControl(panel, WC_BUTTONW, L".Map", WS_TABSTOP | BS_AUTOCHECKBOX, CBMap);
        // The .Map box is left out and so starts unchecked.
        for (const int id : {CBTextures, CBSounds, CBSky, CBBsp}) CheckDlgButton(panel, id, BST_CHECKED);

        custom = makeControl(w, WC_LISTVIEWW, nullptr,
                             WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS,
                             Custom, WS_EX_CLIENTEDGE);
        ListView_SetExtendedListViewStyle(custom, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        // Report view shows no rows without a column. The width here is provisional; fitColumn
        // sets the real one after each filling and resizing.
        LVCOLUMNW column{};
        column.mask = LVCF_WIDTH;
        column.cx = 100;
        ListView_InsertColumn(custom, 0, &column);
        // The subclass gets this State as its data and uses it for every mouse and timer message,
        // so State must live until the list is destroyed.
        SetWindowSubclass(custom, &State::customProcedure, 0, DWORD_PTR(this));

        keyTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                                 0, 0, w, nullptr, win::instance(), nullptr);
        TTTOOLINFOW tool = keyTool();
        // A tracking tip appears and goes only when told to, by explainLine and hideKeyTip, and
        // TTF_ABSOLUTE puts it exactly at the point given instead of beside its control.
        tool.uFlags |= TTF_TRACK | TTF_ABSOLUTE;
        SendMessageW(keyTip, TTM_ADDTOOLW, 0, LPARAM(&tool));

        statusTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0,
                                    0, 0, 0, w, nullptr, win::instance(), nullptr);
        TTTOOLINFOW bar = statusTool();
        SendMessageW(statusTip, TTM_ADDTOOLW, 0, LPARAM(&bar));
        // Off until setStatusTip has a text to show.
        SendMessageW(statusTip, TTM_ACTIVATE, FALSE, 0);

        // Last, since both send messages to controls that must exist by now.
        makeFonts();
        sizeButtons();
    }

    // Window and id together name the tool, so later messages must carry the same pair as the one
    // added; building it here each time ensures that. TTF_SUBCLASS lets the tip watch the mouse
    // over the status bar by itself.
    TTTOOLINFOW statusTool() const
    {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = window();
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.uId = UINT_PTR(statusBar);
        tool.lpszText = const_cast<wchar_t*>(L"");
        return tool;
    }

    // The status bar's tip names the lines missing under the install
    // folder; none while none are.
    void setStatusTip(const std::string& text)
    {
        std::wstring wide = platform::widen(text);
        TTTOOLINFOW tool = statusTool();
        tool.lpszText = wide.data();
        // Setting a width is also what lets a tip have more than one line. It is set anew each
        // time because the scale may have changed.
        SendMessageW(statusTip, TTM_SETMAXTIPWIDTH, 0, scaled(600));
        SendMessageW(statusTip, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
        SendMessageW(statusTip, TTM_ACTIVATE, text.empty() ? FALSE : TRUE, 0);
    }

    // Names Custom's tool as statusTool does the status bar's, but without TTF_SUBCLASS: the mouse
    // is followed in customProcedure, and the tip is placed by hand.
    TTTOOLINFOW keyTool() const
    {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = custom;
        tool.uFlags = TTF_IDISHWND;
        tool.uId = UINT_PTR(custom);
        tool.lpszText = const_cast<wchar_t*>(L"");
        return tool;
    }

    // Why the line is listed, in the tip at a point of the screen.
    void explainLine(int line, POINT at)
    {
        // The old tip goes first, so a line without an explanation does not leave the previous
        // line's text standing.
        hideKeyTip();
        std::string text;
        platform::guarded([&] { text = session->lineExplanation(size_t(line)); });
        if (text.empty()) return;
        std::wstring wide = platform::widen(text);
        TTTOOLINFOW tool = keyTool();
        tool.lpszText = wide.data();
        SendMessageW(keyTip, TTM_SETMAXTIPWIDTH, 0, scaled(600));
        SendMessageW(keyTip, TTM_UPDATETIPTEXTW, 0, LPARAM(&tool));
        SendMessageW(keyTip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
        SendMessageW(keyTip, TTM_TRACKACTIVATE, TRUE, LPARAM(&tool));
    }

    // Read-only, yet the arrow keys move from line to line, and the line
    // reached is explained as the mouse's is.
    void explainFocusedLine()
    {
        const int line = ListView_GetNextItem(custom, -1, LVNI_FOCUSED);
        if (line < 0 || GetFocus() != custom) return hideKeyTip();
        RECT r{};
        ListView_GetItemRect(custom, line, &r, LVIR_LABEL);
        // The lower left corner of the row's text, turned into screen coordinates because the tip
        // is placed absolutely.
        POINT at{r.left, r.bottom};
        ClientToScreen(custom, &at);
        explainLine(line, at);
    }

    // The mouse over Custom: the line it rests on is explained once it
    // stays there a moment, as tips are.
    int hoverLine = -1;
    static constexpr UINT_PTR HoverTimer = 1;
    // Acts only when the line under the mouse changes. Small movements within a row neither
    // restart the wait nor take a visible tip away. A line of -1 means the mouse is over none,
    // which hides the tip and starts no timer.
    void mouseMoved(POINT inside)
    {
        LVHITTESTINFO hit{};
        hit.pt = inside;
        const int line = ListView_HitTest(custom, &hit);
        if (line == hoverLine) return;
        hoverLine = line;
        hideKeyTip();
        KillTimer(custom, HoverTimer);
        if (line >= 0) SetTimer(custom, HoverTimer, GetDoubleClickTime(), nullptr);
        // A request for WM_MOUSELEAVE is used up once the message has come, so it is made again
        // here. Coming back always starts from hoverLine -1, so the first row entered renews it.
        TRACKMOUSEEVENT leave{sizeof(leave), TME_LEAVE, custom, 0};
        TrackMouseEvent(&leave);
    }
    void mouseRested()
    {
        // A timer goes on firing until it is killed; killing it here makes it a single wait.
        KillTimer(custom, HoverTimer);
        POINT at;
        GetCursorPos(&at);
        // Half a cursor's height lower, so that the pointer does not cover the tip's first words.
        at.y += GetSystemMetrics(SM_CYCURSOR) / 2;
        if (hoverLine >= 0) explainLine(hoverLine, at);
    }
    void mouseLeft()
    {
        // Back to -1, so returning to the same row counts as a change and starts a new wait.
        hoverLine = -1;
        KillTimer(custom, HoverTimer);
        hideKeyTip();
    }
    static LRESULT CALLBACK customProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                            DWORD_PTR data)
    {
        // Mouse messages still go on to the list after State has seen them; only the hover timer
        // ends here.
        auto* state = reinterpret_cast<State*>(data);
        if (message == WM_MOUSEMOVE) state->mouseMoved({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        else if (message == WM_TIMER && wParam == HoverTimer) return state->mouseRested(), 0;
        else if (message == WM_MOUSELEAVE) state->mouseLeft();
        return DefSubclassProc(list, message, wParam, lParam);
    }

    void hideKeyTip()
    {
        TTTOOLINFOW tool = keyTool();
        SendMessageW(keyTip, TTM_TRACKACTIVATE, FALSE, LPARAM(&tool));
    }

    void sizeButtons()
    {
        // All buttons get one size, then INSERT its own greater width for the text it shows.
        // TB_AUTOSIZE comes after both so that the bar's height follows.
        SendMessageW(toolBar, TB_SETBUTTONSIZE, 0, MAKELPARAM(scaled(ButtonWidth), scaled(ButtonHeight)));
        TBBUTTONINFOW info{};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_SIZE;
        info.cx = WORD(scaled(InsertWidth));
        SendMessageW(toolBar, TB_SETBUTTONINFOW, SBInsert, LPARAM(&info));
        SendMessageW(toolBar, TB_AUTOSIZE, 0, 0);
    }

    int heightOf(HWND control) const
    {
        RECT r;
        GetWindowRect(control, &r);
        return r.bottom - r.top;
    }

    // The panel's controls from its top, scrolled by panelScroll; the height
    // they take.
    int placePanel(int width, int height)
    {
        // At 96 dots per inch the boxes are 84 and 64 high and everything but the list takes 184
        // pixels. A height of 400 leaves the list 216, and the return value is 400 again. At 200
        // the list stops at its least height of 40, and the 224 returned tells layout that the
        // panel must scroll.
        const int m = scaled(Margin), inner = width - 2 * m;
        const int box1 = scaled(BoxTitle) + 3 * scaled(BoxLine) + scaled(BoxBottom);
        const int box2 = scaled(BoxTitle) + 2 * scaled(BoxLine) + scaled(BoxBottom);
        const int fixed = m + scaled(LabelHeight) + m + m + box1 + m + box2 + m;
        const int list = std::max(scaled(ListLeast), height - fixed);
        // Scrolling moves the controls themselves: everything starts panelScroll pixels above the
        // panel's top. The return value takes this off again, so it does not depend on the scroll
        // position.
        const int top = -panelScroll;
        const auto place = [this](int id, int x, int y, int w, int h) {
            SetWindowPos(GetDlgItem(panel, id), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        };
        int y = top + m;
        place(Label1, m, y, inner, scaled(LabelHeight));
        y += scaled(LabelHeight) + m;
        place(ListBoxMap, m, y, inner, list);
        y += list + m;
        // Places a group box and then its check boxes below the title, one line each and indented
        // by a margin. It advances y, so the calls must follow the order on screen.
        const auto group = [&](int box, std::initializer_list<int> boxes, int h) {
            place(box, m, y, inner, h);
            int line = y + scaled(BoxTitle);
            for (const int id : boxes) {
                place(id, 2 * m, line, inner - 2 * m, scaled(BoxLine));
                line += scaled(BoxLine);
            }
            y += h + m;
        };
        group(GroupBox1, {CBTextures, CBSounds, CBSky}, box1);
        group(GroupBox2, {CBBsp, CBMap}, box2);
        return y - top;
    }

    void layout()
    {
        RECT client;
        GetClientRect(window(), &client);
        // Both bars size themselves to the new width first, because their heights decide what is
        // left for the panel and the list.
        SendMessageW(toolBar, TB_AUTOSIZE, 0, 0);
        SendMessageW(statusBar, WM_SIZE, 0, 0);
        const int top = heightOf(toolBar), bottom = client.bottom - heightOf(statusBar);
        const int height = std::max(0, bottom - top), width = scaled(PanelWidth);

        // The panel scrolls only when it does not fit.
        const int needed = placePanel(width, height);
        SCROLLINFO scroll{};
        scroll.cbSize = sizeof(scroll);
        scroll.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // The range includes its last value, hence the minus one; Windows hides the bar once a
        // page covers the range. With 224 needed and a height of 200 the range is 0 to 223, and
        // the clamp below allows positions 0 to 24. When the window grows, the same clamp brings
        // the panel back.
        scroll.nMax = needed - 1;
        scroll.nPage = UINT(height);
        panelScroll = std::clamp(panelScroll, 0, std::max(0, needed - height));
        scroll.nPos = panelScroll;
        SetScrollInfo(panel, SB_VERT, &scroll, TRUE);
        RECT inside;
        SetWindowPos(panel, nullptr, 0, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        // Read after the scroll bar was set, since a visible one narrows the inside. The second
        // placePanel uses that width and the clamped position, which the first call did not have
        // yet.
        GetClientRect(panel, &inside);
        placePanel(inside.right, height);
        SetWindowPos(custom, nullptr, width, top, std::max(0, int(client.right) - width), height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        fitColumn();
        placeStatusParts();
    }

    // Handles the scroll bar's codes and the wheel, which comes with code -1 and so falls to the
    // default. Other codes, such as the end of a scroll, land there too, but with a wheel of 0 and
    // move nothing.
    void scrollPanel(int code, int wheel)
    {
        SCROLLINFO scroll{};
        scroll.cbSize = sizeof(scroll);
        scroll.fMask = SIF_ALL;
        GetScrollInfo(panel, SB_VERT, &scroll);
        int pos = scroll.nPos;
        const int line = scaled(BoxLine);
        switch (code) {
        case SB_LINEUP:
            pos -= line;
            break;
        case SB_LINEDOWN:
            pos += line;
            break;
        case SB_PAGEUP:
            pos -= int(scroll.nPage);
            break;
        case SB_PAGEDOWN:
            pos += int(scroll.nPage);
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // Taken from the scroll information, where it has full width; the message itself
            // carries only 16 bits.
            pos = scroll.nTrackPos;
            break;
        case SB_TOP:
            pos = 0;
            break;
        case SB_BOTTOM:
            pos = scroll.nMax;
            break;
        default:
            // One notch of 120 moves one line, 20 pixels at 96 dots per inch; a finer wheel
            // sending 30 moves 5. Turning away from the user is positive and scrolls up.
            pos -= wheel * line / WHEEL_DELTA;
            break;
        }
        // May lie outside the range, as after SB_BOTTOM or a page too far; layout clamps it before
        // the controls are placed for good.
        panelScroll = pos;
        layout();
    }

    // Custom's one column as wide as its longest line, and never narrower
    // than the list.
    void fitColumn()
    {
        ListView_SetColumnWidth(custom, 0, LVSCW_AUTOSIZE);
        RECT inside;
        GetClientRect(custom, &inside);
        // Filling the width lets the selection and a marked row's background reach the right edge
        // even when all texts are short.
        if (ListView_GetColumnWidth(custom, 0) < inside.right) ListView_SetColumnWidth(custom, 0, inside.right);
    }

    int textWidth(const std::string& text) const
    {
        // An empty text takes no width at all, so its part of the status bar closes up instead of
        // keeping the 12 pixels of padding.
        if (text.empty()) return 0;
        const std::wstring wide = platform::widen(text);
        const HDC dc = GetDC(statusBar);
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
        SelectObject(dc, old);
        ReleaseDC(statusBar, dc);
        return size.cx + scaled(12);
    }

    // The parts at the right as wide as their texts, the messages take the
    // rest.
    void placeStatusParts()
    {
        RECT bar;
        GetClientRect(statusBar, &bar);
        const int grip = GetSystemMetrics(SM_CXVSCROLL);
        // The last part gets room for the size grip in addition to its text, as the grip covers
        // the bar's right end.
        const int sizeWidth = textWidth(status[StatusSize]) + grip;
        const int linesWidth = textWidth(status[StatusMapLines]);
        // Each value is a part's right edge, and -1 stands for the bar's own. In a bar 640 wide
        // with 97 for the size and 100 for the map's lines, the messages end at 443 and the lines
        // at 543. Widths greater than the bar's stop at 0.
        int edges[3] = {std::max(0, int(bar.right) - sizeWidth - linesWidth), std::max(0, int(bar.right) - sizeWidth),
                        -1};
        SendMessageW(statusBar, SB_SETPARTS, 3, LPARAM(edges));
        for (int part = 0; part < 3; ++part)
            SendMessageW(statusBar, SB_SETTEXTW, WPARAM(part | (part == StatusMessage ? 0 : SBT_NOBORDERS)),
                         LPARAM(platform::widen(status[size_t(part)]).c_str()));
    }

    void setStatus(int part, std::string text)
    {
        status[size_t(part)] = std::move(text);
        placeStatusParts();
    }

    void changeDpi(UINT newDpi, const RECT& suggested)
    {
        // Set before anything else, since fonts, buttons and layout all compute from it.
        dpi = newDpi;
        makeFonts();
        sizeButtons();
        SetWindowPos(window(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                     suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
        // Needed on its own too: WM_SIZE comes only if the suggested rectangle changed the size,
        // while the fonts and bars changed in any case.
        layout();
    }

    // Centred on the screen the window is on, at the Qt window's size.
    void centre()
    {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(MonitorFromWindow(window(), MONITOR_DEFAULTTOPRIMARY), &monitor);
        const RECT& room = monitor.rcWork;
        // A screen too small for the scaled size limits it. At 144 dots per inch the window is 960
        // by 720, and on a work area of 1920 by 1040 it starts 480 from the left and 160 from the
        // top.
        const int w = std::min(scaled(FormWidth), int(room.right - room.left));
        const int h = std::min(scaled(FormHeight), int(room.bottom - room.top));
        SetWindowPos(window(), nullptr, room.left + (room.right - room.left - w) / 2,
                     room.top + (room.bottom - room.top - h) / 2, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The command that needs a map, switched on (loaded) or off (empty).
    void setLoadedState(bool loaded)
    {
        // Greying the menu items also blocks their keys, as onCommand asks the menu before it runs
        // a command. The tool buttons have ids of their own, so they are switched separately and
        // both lists must be kept in step.
        const HMENU menu = GetMenu(window());
        for (const int id : {MMFileExtractTo, MMFileClear, MMEditInsert, MMFileRescan})
            EnableMenuItem(menu, UINT(id), MF_BYCOMMAND | (loaded ? MF_ENABLED : MF_GRAYED));
        for (const int id : {SBClear, SBExtract, SBInsert})
            SendMessageW(toolBar, TB_ENABLEBUTTON, WPARAM(id), MAKELPARAM(loaded ? TRUE : FALSE, 0));
    }

    bool isChecked(int id) const { return IsDlgButtonChecked(panel, id) == BST_CHECKED; }

    bool menuChecked(int id) const
    {
        // The id must be in the main menu. For one that is not, GetMenuState gives -1, in which
        // the checked bit is set as well.
        return (GetMenuState(GetMenu(window()), UINT(id), MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    void setMenuChecked(int id, bool checked) const
    {
        CheckMenuItem(GetMenu(window()), UINT(id), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
    }
    // A checkable item's click: its mark moves, and the new one is returned.
    bool toggle(int id) const
    {
        // The menu item itself holds the setting; there is no second variable to keep in step with
        // it.
        setMenuChecked(id, !menuChecked(id));
        return menuChecked(id);
    }

    // Custom's lines, replacing what it showed.
    void showLines(const std::vector<std::string>& lines)
    {
        // Drawing is off while the rows are replaced, so a long list neither flickers nor repaints
        // for each row. What was missed is painted once at the end.
        SendMessageW(custom, WM_SETREDRAW, FALSE, 0);
        ListView_DeleteAllItems(custom);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        for (size_t i = 0; i < lines.size(); ++i) {
            std::wstring text = platform::widen(lines[i]);
            // Rows keep the order of lines, so a row's number can be handed to the session and
            // used as an index into marks.
            item.iItem = int(i);
            item.pszText = text.data();
            ListView_InsertItem(custom, &item);
        }
        fitColumn();
        SendMessageW(custom, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(custom, nullptr, TRUE);
    }

    // The lines of Custom that are selected, else the focused one.
    std::vector<size_t> chosenLines() const
    {
        std::vector<size_t> lines;
        // The search starts before the first row and goes on from each hit, so the numbers come in
        // ascending order and without duplicates.
        for (int i = ListView_GetNextItem(custom, -1, LVNI_SELECTED); i >= 0;
             i = ListView_GetNextItem(custom, i, LVNI_SELECTED))
            lines.push_back(size_t(i));
        if (lines.empty()) {
            const int focused = ListView_GetNextItem(custom, -1, LVNI_FOCUSED);
            if (focused >= 0) lines.push_back(size_t(focused));
        }
        return lines;
    }

    // The Map List's selected map as the lists hold it, or empty.
    std::string selectedMap() const
    {
        // The row is used as an index into loadedMaps, so the Map List has to show the maps in
        // that order. No selection gives -1, and that, missing lists or a row past the end all
        // give the empty name.
        const auto row = int(SendMessageW(GetDlgItem(panel, ListBoxMap), LB_GETCURSEL, 0, 0));
        const maps::MapIntake* lists = session->lists();
        if (row < 0 || !lists || size_t(row) >= lists->loadedMaps.size()) return {};
        return lists->loadedMaps.items()[size_t(row)];
    }

    // Custom's marks anew, and how many lines the selected map has.
    void markLines()
    {
        // Must run after each change of the selection or of Custom's rows. An empty map name still
        // fetches the missing and left-out marks and clears the line count in the status bar.
        // Without lists no marks remain and the rows are drawn plain.
        const std::string map = selectedMap();
        marks = session->lists() ? session->lineMarks(map) : std::vector<session::LineMarks>{};
        setStatus(StatusMapLines, map.empty() ? "" : session->mapLinesText(map));
        InvalidateRect(custom, nullptr, FALSE);
    }

    // How a line of Custom is drawn: missing red and struck out, left out
    // grey (which wins: packing does not look for it), the selected map's
    // on a background.
    LRESULT drawLine(NMLVCUSTOMDRAW& draw)
    {
        // The list asks first for the whole control, and only this answer makes it ask again for
        // each row, where the colours are set.
        if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
        if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
        const size_t line = draw.nmcd.dwItemSpec;
        // Rows without a mark are drawn plainly, such as the "Welcome!" shown before there are any
        // lists.
        if (line >= marks.size()) return CDRF_DODEFAULT;
        const session::LineMarks& mark = marks[line];
        LRESULT result = CDRF_DODEFAULT;
        if (mark.missing) {
            draw.clrText = RGB(0xff, 0, 0);
            SelectObject(draw.nmcd.hdc, strikeFont);
            result = CDRF_NEWFONT;
        }
        // Comes after the missing case so that its grey replaces the red. A row that is both
        // missing and left out stays struck out, because the font selected above is not changed
        // back.
        if (mark.leftOut) {
            draw.clrText = GetSysColor(COLOR_GRAYTEXT);
            result = CDRF_NEWFONT;
        }
        if (mark.ofMap) {
            draw.clrTextBk = RGB(0xff, 0xee, 0xa8);
            result = CDRF_NEWFONT;
        }
        return result;
    }

    // What the user picked in the window, for the maps added now.
    maps::IntakeOptions intakeOptions() const
    {
        maps::IntakeOptions options;
        options.textures = isChecked(CBTextures);
        options.sounds = isChecked(CBSounds);
        options.sky = isChecked(CBSky);
        options.bsp = isChecked(CBBsp);
        options.map = isChecked(CBMap);
        options.deep = menuChecked(MMSetupDeepScan);
        options.follow = menuChecked(MMSetupFollowNextMaps);
        return options;
    }

    // The Setup menu's marks as the settings keep them.
    static int markItem(session::Mark mark)
    {
        // Each mark in session::AllMarks needs a case here, since FormCreate looks every one of
        // them up. Without one the menu calls would get id 0.
        switch (mark) {
        case session::Mark::DeepScan:
            return MMSetupDeepScan;
        case session::Mark::ReplaceArchive:
            return MMSetupReplaceArchive;
        case session::Mark::VerifyAfterPacking:
            return MMSetupVerifyAfter;
        case session::Mark::PackNotes:
            return MMSetupPackNotes;
        case session::Mark::FollowNextMaps:
            return MMSetupFollowNextMaps;
        }
        return 0;
    }
    // A mark's click: it moves and is stored.
    void storeMark(session::Mark mark)
    {
        // The item moves before the setting is written, so the new state holds in this window even
        // when writing fails.
        const bool checked = toggle(markItem(mark));
        platform::guarded([&] { session::storeMark(session->settingsFile(), mark, checked); });
    }

    // [Window]'s place, when it lies on a screen there is now, fitted into
    // that screen (a smaller one or a larger scale cuts nothing off).
    void restoreWindow()
    {
        // With nothing kept, or when the middle of the kept place is on no screen, the window
        // stays where centre() put it.
        const std::optional<session::Rect> kept = session::readWindowPlace(session->settingsFile());
        if (!kept) return;
        const POINT middle{session::centreX(*kept), session::centreY(*kept)};
        const HMONITOR screen = MonitorFromPoint(middle, MONITOR_DEFAULTTONULL);
        if (!screen) return;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        GetMonitorInfoW(screen, &monitor);
        const RECT& work = monitor.rcWork;
        // The work area is handed over as left, top, width and height, while Windows gives it as
        // edges.
        const session::Rect place =
            session::fitIntoWorkArea(*kept, {work.left, work.top, work.right - work.left, work.bottom - work.top});
        SetWindowPos(window(), nullptr, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void rememberWindow() const
    {
        // A window never shown has no place the user gave it.
        if (!IsWindowVisible(window())) return;
        // Has to run before DestroyWindow, as it asks the window for its place and whether it is
        // visible.
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(window(), &placement);
        // The place it has when neither maximised nor minimised, on the
        // screen's coordinates rather than the work area's.
        RECT r = placement.rcNormalPosition;
        if (!IsZoomed(window()) && !IsIconic(window())) GetWindowRect(window(), &r);
        session::rememberWindowPlace(session->settingsFile(), {r.left, r.top, r.right - r.left, r.bottom - r.top});
    }

    void showRecentMaps()
    {
        while (GetMenuItemCount(recentMenu) > 0) DeleteMenu(recentMenu, 0, MF_BYPOSITION);
        // Built again whenever the submenu opens, so a file deleted or restored meanwhile is
        // greyed or enabled correctly. An entry's id is MMFileRecentFirst plus its index, from
        // which onCommand finds the path again.
        const std::vector<session::RecentItem> items = session::recentItems(session->recentMaps());
        for (size_t i = 0; i < items.size(); ++i)
            AppendMenuW(recentMenu, MF_STRING | (items[i].exists ? MF_ENABLED : MF_GRAYED),
                        UINT_PTR(MMFileRecentFirst + int(i)), platform::widen(items[i].text).c_str());
        // The submenu has no id and is reached by position: second in the first menu, where the
        // constructor inserted it. An item put before it there would need this number changed.
        EnableMenuItem(GetSubMenu(GetMenu(window()), 0), 1, MF_BYPOSITION | (items.empty() ? MF_GRAYED : MF_ENABLED));
    }

    // MainView: what the session has the window show.
    void showMaps(const std::vector<std::string>& names) override
    {
        const HWND list = GetDlgItem(panel, ListBoxMap);
        // Emptying the list also drops its selection, so the markLines below takes the old map's
        // background and line count away.
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names)
            SendMessageW(list, LB_ADDSTRING, 0, LPARAM(platform::widen(name).c_str()));
        markLines();
    }
    void showCustom(const session::CustomView& view) override
    {
        // The rows come before markLines, which gives the new rows their marks; between the two,
        // marks still belongs to the old ones.
        showLines(view.lines);
        setStatusTip(view.missingTip);
        setStatus(StatusSize, view.sizeText);
        markLines();
    }
    void setLoaded(bool loaded) override { setLoadedState(loaded); }
    void recentMapsChanged() override { showRecentMaps(); }
    std::string statusMessage() const override { return status[StatusMessage]; }
    void setStatusMessage(const std::string& text) override { setStatus(StatusMessage, text); }
    void openProgress() override
    {
        // The window stays until closeProgress drops it. Cancel only passes the wish to the
        // session and does not close anything itself.
        progress = std::make_unique<TProgressForm>();
        progress->onCancel = [this] { session->cancelRun(); };
        progress->show(window());
    }
    void changeProgress(const session::ProgressChange& change) override
    {
        // A change that arrives with no progress window open is dropped. Otherwise only the values
        // it holds are set and the others stay as shown.
        if (!progress) return;
        if (change.file) progress->setFile(*change.file);
        if (change.bar1) progress->setBar1(*change.bar1);
        if (change.bar2) progress->setBar2(*change.bar2);
        if (change.panel0) progress->setPanel0(*change.panel0);
        if (change.panel1) progress->setPanel1(*change.panel1);
    }
    void closeProgress() override { progress.reset(); }
    void showReport(const verify::Report& report, const std::string& release) override
    {
        TVerifyForm form(report, release);
        form.exec(window());
    }
};

// m_state is made before the window because messages already arrive while CreateWindowExW runs,
// and onMessage uses it for each of them.
TMainForm::TMainForm() : m_state(std::make_unique<State>(*this))
{
    registerClasses(&TMainForm::procedure);
    // The window knows its dots per inch once it exists: it is made at no
    // size, then given the Qt window's, scaled.
    m_window =
        CreateWindowExW(0, FormClass, L"Trovelin", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                        0, 0, nullptr, LoadMenuW(win::instance(), FormClass), win::instance(), this);
    if (!m_window) throw platform::Error("The main window could not be made");
    // From here on scaled() gives the window's real pixels; until now it counted with the default
    // of 96.
    m_state->dpi = GetDpiForWindow(m_window);
    m_state->accelerators = LoadAcceleratorsW(win::instance(), FormClass);
    m_state->createControls();
    m_state->recentMenu = CreatePopupMenu();
    InsertMenuW(GetSubMenu(GetMenu(m_window), 0), 1, MF_BYPOSITION | MF_POPUP,
                reinterpret_cast<UINT_PTR>(m_state->recentMenu), L"Recent Maps");
    m_state->centre();
    DragAcceptFiles(m_window, TRUE);
    // Made only now because the session shows its results through State, whose controls must exist
    // first.
    m_state->session = std::make_unique<session::Session>(*m_state, m_window);
    // Whoever packs with a password types it in the program's own window.
    zipmaster::SetPasswordDialogRunner(runPasswordWindow);
    platform::guarded([this] { FormCreate(); });
}

TMainForm::~TMainForm()
{
    // m_window is null when the window was closed by the user, as procedure clears it, so it is
    // not destroyed twice. Destroying it here, while m_state still lives, lets the last messages
    // be handled.
    if (m_window) DestroyWindow(m_window);
}

void TMainForm::show(int showCommand)
{
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

bool TMainForm::translateAccelerator(MSG& msg)
{
    // True means the key became a command and the message must not be dispatched as well.
    return TranslateAcceleratorW(m_window, m_state->accelerators, &msg) != 0;
}

LRESULT CALLBACK TMainForm::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The form's pointer comes in with WM_NCCREATE and is kept in the window. m_window is set here
    // too, because onMessage needs it before CreateWindowExW has returned.
    if (message == WM_NCCREATE) {
        auto* form = static_cast<TMainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->m_window = window;
    }
    auto* form = reinterpret_cast<TMainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Windows sends some messages before WM_NCCREATE; with no form known yet they get the default
    // handling.
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The last message a window gets. Cutting the link keeps the form from using a handle that
        // is no longer valid.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->m_window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->onMessage(message, wParam, lParam);
}

LRESULT TMainForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = *m_state;
    switch (message) {
    case WM_SIZE:
        // Custom is made after the bars and the panel, so once it is set layout finds them all.
        // Earlier sizes, sent while the window is being created, are skipped.
        if (s.custom) s.layout();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* least = reinterpret_cast<MINMAXINFO*>(lParam);
        least->ptMinTrackSize = {s.scaled(FormMinWidth), s.scaled(FormMinHeight)};
        return 0;
    }
    case WM_DPICHANGED:
        s.changeDpi(HIWORD(wParam), *reinterpret_cast<RECT*>(lParam));
        return 0;
    case WM_VSCROLL:
        s.scrollPanel(LOWORD(wParam), 0);
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel the lists leave: it scrolls the panel when over it.
        RECT panel;
        GetWindowRect(s.panel, &panel);
        // The wheel's position is in screen coordinates, as is the rectangle GetWindowRect gives,
        // so no conversion is needed.
        if (PtInRect(&panel, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            s.scrollPanel(-1, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    case WM_COMMAND:
        onCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        return onNotify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_VKEYTOITEM:
        if (LOWORD(wParam) == VK_DELETE) {
            PMMapDeleteClick();
            // The answer -2 keeps the list box from acting on the key itself, after its rows may
            // have changed; -1 leaves other keys to it.
            return -2; // handled
        }
        return -1;
    case WM_CONTEXTMENU:
        showContextMenu(reinterpret_cast<HWND>(wParam), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_INITMENUPOPUP:
        if (reinterpret_cast<HMENU>(wParam) == s.recentMenu) s.showRecentMaps();
        return 0;
    case WM_DROPFILES: {
        const auto drop = reinterpret_cast<HDROP>(wParam);
        // The names must be read before DragFinish frees the memory they are in.
        std::vector<std::string> paths = droppedMaps(drop);
        DragFinish(drop);
        if (!paths.empty()) {
            // Appended, so two drops in quick succession are added together by the first message,
            // and the second finds nothing to do.
            s.dropped.insert(s.dropped.end(), paths.begin(), paths.end());
            PostMessageW(m_window, WM_ADDDROPPED, 0, 0);
        }
        return 0;
    }
    case WM_ADDDROPPED: {
        // Taken out before the maps are added, so a drop that arrives meanwhile starts a new list
        // instead of changing the one in use.
        const std::vector<std::string> paths = std::move(s.dropped);
        s.dropped.clear();
        if (!paths.empty()) addMaps(paths);
        return 0;
    }
    case WM_CLOSE:
        // Not from under a run: its Cancel stops it, then the window may go.
        if (s.session && s.session->running()) {
            s.session->cancelRun();
            // This close is dropped, not postponed: once the run has ended the window has to be
            // closed again.
            return 0;
        }
        // The order counts: the place needs a living window, and the lists are closed before
        // DestroyWindow leads to the end of the message loop.
        s.rememberWindow();
        platform::guarded([this] { FormClose(); });
        DestroyWindow(m_window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window, message, wParam, lParam);
    }
}

HWND TMainForm::item(int id) const
{
    // Finds a control whether it sits in the main window or in the panel; null when neither has
    // the id.
    const HWND control = GetDlgItem(m_window, id);
    return control ? control : GetDlgItem(m_state->panel, id);
}

void TMainForm::onCommand(int id, int code)
{
    if (id == ListBoxMap) {
        if (code == LBN_SELCHANGE) platform::guarded([this] { m_state->markLines(); });
        return;
    }
    if (id >= MMFileRecentFirst && id < MMFileRecentFirst + int(session::RecentMaps::Kept)) {
        // The id's distance from the first gives the index: MMFileRecentFirst + 2 is the third
        // path. The check covers a list that has become shorter since the menu was built.
        const std::vector<std::string>& recent = m_state->session->recentMaps().paths();
        const auto at = size_t(id - MMFileRecentFirst);
        if (at < recent.size()) addMaps({recent[at]});
        return;
    }
    struct Handler {
        int id;
        void (TMainForm::*run)();
    };
    // Every command except the recent maps goes through here; an id not in the table is ignored.
    // The methods take no arguments and read what they need from the window.
    static constexpr Handler handlers[] = {
        {MMFileOpenMap, &TMainForm::MMFileOpenMapClick},
        {MMFileRescan, &TMainForm::MMFileRescanClick},
        {MMFileClear, &TMainForm::MMFileClearClick},
        {MMFileExtractTo, &TMainForm::MMFileExtractToClick},
        {MMFileConvertSFX, &TMainForm::MMFileConvertSFXClick},
        {MMFileVerify, &TMainForm::MMFileVerifyClick},
        {MMFileExit, &TMainForm::MMFileExitClick},
        {MMEditInsert, &TMainForm::MMEditInsertClick},
        {MMSetupPath, &TMainForm::MMSetupPathClick},
        {MMSetupSFX, &TMainForm::MMSetupSFXClick},
        {MMSetupStockLists, &TMainForm::MMSetupStockListsClick},
        {MMSetupDeepScan, &TMainForm::MMSetupDeepScanClick},
        {MMSetupReplaceArchive, &TMainForm::MMSetupReplaceArchiveClick},
        {MMSetupVerifyAfter, &TMainForm::MMSetupVerifyAfterClick},
        {MMSetupReleaseNotes, &TMainForm::MMSetupReleaseNotesClick},
        {MMSetupPackNotes, &TMainForm::MMSetupPackNotesClick},
        {MMSetupFollowNextMaps, &TMainForm::MMSetupFollowNextMapsClick},
        {MMHelpAbout, &TMainForm::MMHelpAboutClick},
        {PMMapDelete, &TMainForm::PMMapDeleteClick},
        {PMCustomLeaveOut, &TMainForm::PMCustomLeaveOutClick},
        {PMCustomIncludeAgain, &TMainForm::PMCustomIncludeAgainClick},
        {PMCustomCopy, &TMainForm::PMCustomCopyClick},
        {PMCustomSelectAll, &TMainForm::PMCustomSelectAllClick},
        {SBOpen, &TMainForm::SBOpenClick},
        {SBClear, &TMainForm::SBClearClick},
        {SBExtract, &TMainForm::SBExtractClick},
        {SBInsert, &TMainForm::SBInsertClick},
        {SBPath, &TMainForm::SBPathClick},
        {SBSfxOptions, &TMainForm::SBSfxOptionsClick},
        {SBAbout, &TMainForm::SBAboutClick},
    };
    for (const Handler& h : handlers)
        if (h.id == id) {
            // A key reaches a command the menu shows greyed too.
            const UINT state = GetMenuState(GetMenu(m_window), UINT(id), MF_BYCOMMAND);
            // Tool bar buttons and the context menus' commands are not in the main menu:
            // GetMenuState then gives -1, and they pass. A disabled tool button sends no command
            // in the first place.
            if (state != UINT(-1) && (state & (MF_GRAYED | MF_DISABLED))) return;
            (this->*h.run)();
            return;
        }
}

LRESULT TMainForm::onNotify(const NMHDR& notice)
{
    State& s = *m_state;
    if (notice.hwndFrom == s.custom) {
        switch (notice.code) {
        case NM_CUSTOMDRAW:
            // drawLine writes the colours into the notice itself, hence the cast, and its result
            // must travel back to the list as the message's answer.
            return s.drawLine(*reinterpret_cast<NMLVCUSTOMDRAW*>(const_cast<NMHDR*>(&notice)));
        case LVN_KEYDOWN: {
            const WORD key = reinterpret_cast<const NMLVKEYDOWN&>(notice).wVKey;
            // Delete, Ctrl+C and Ctrl+A work on the list without a menu, so the methods called
            // must cope with no line being chosen.
            if (key == VK_DELETE) PMCustomLeaveOutClick();
            // GetKeyState sets the highest bit while the key is down, which makes the value
            // negative.
            const bool control = GetKeyState(VK_CONTROL) < 0;
            if (control && key == 'C') PMCustomCopyClick();
            if (control && key == 'A') PMCustomSelectAllClick();
            // The keys that move the focus: the line reached gets its tip.
            s.keyMoved =
                key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END;
            return 0;
        }
        case LVN_ITEMCHANGED: {
            const auto& change = reinterpret_cast<const NMLISTVIEW&>(notice);
            // The key's notice comes before the list has moved its focus, so keyMoved carries the
            // wish over to this one. Only the row gaining the focus counts, and the flag is
            // cleared so that a later click or refill brings up no tip.
            if (s.keyMoved && (change.uNewState & LVIS_FOCUSED) && !(change.uOldState & LVIS_FOCUSED)) {
                s.keyMoved = false;
                s.explainFocusedLine();
            }
            return 0;
        }
        case NM_KILLFOCUS:
        case NM_CLICK:
        case NM_RCLICK:
            s.hideKeyTip();
            return 0;
        default:
            return 0;
        }
    }
    return 0;
}

void TMainForm::showContextMenu(HWND control, POINT at)
{
    State& s = *m_state;
    const HWND list = GetDlgItem(s.panel, ListBoxMap);
    // The menu key and Shift+F10 give -1 for both coordinates. The menu then opens below the
    // selected or focused row instead.
    const bool fromKeys = at.x == -1 && at.y == -1;
    const HMENU menu = CreatePopupMenu();
    if (control == list) {
        if (fromKeys) {
            RECT line{};
            const auto row = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
            // Without a selection the first row is used, since a row of -1 has no rectangle.
            SendMessageW(list, LB_GETITEMRECT, WPARAM(std::max(row, 0)), LPARAM(&line));
            at = {line.left, line.bottom};
            ClientToScreen(list, &at);
        } else {
            // The map clicked becomes the selected one, as in the Qt window.
            POINT inside = at;
            ScreenToClient(list, &inside);
            const auto hit = DWORD(SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(inside.x, inside.y)));
            // The high word is zero when the point is inside the list; the low word is then the
            // row nearest to it.
            if (!HIWORD(hit)) {
                SendMessageW(list, LB_SETCURSEL, LOWORD(hit), 0);
                // LB_SETCURSEL sends no LBN_SELCHANGE, so the marks have to be moved here.
                s.markLines();
            }
        }
        const bool selected = SendMessageW(list, LB_GETCURSEL, 0, 0) != LB_ERR;
        AppendMenuW(menu, MF_STRING | (selected ? MF_ENABLED : MF_GRAYED), PMMapDelete, L"Delete\tDel");
    } else if (control == s.custom) {
        if (fromKeys) {
            RECT line{};
            ListView_GetItemRect(s.custom, std::max(0, ListView_GetNextItem(s.custom, -1, LVNI_FOCUSED)), &line,
                                 LVIR_LABEL);
            at = {line.left, line.bottom};
            ClientToScreen(s.custom, &at);
        }
        session::LeaveOutChoice choice;
        // Decides which of the two entries can be used. A selection with both listed and left-out
        // lines enables both of them.
        platform::guarded([&] { choice = s.session->leaveOutChoice(s.chosenLines()); });
        AppendMenuW(menu, MF_STRING | (choice.anyIn ? MF_ENABLED : MF_GRAYED), PMCustomLeaveOut, L"Leave Out\tDel");
        AppendMenuW(menu, MF_STRING | (choice.anyOut ? MF_ENABLED : MF_GRAYED), PMCustomIncludeAgain, L"Include Again");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (s.chosenLines().empty() ? MF_GRAYED : MF_ENABLED), PMCustomCopy,
                    L"Copy\tCtrl+C");
        AppendMenuW(menu, MF_STRING, PMCustomSelectAll, L"Select All\tCtrl+A");
    } else {
        DestroyMenu(menu);
        // Other controls keep the system's handling; the empty menu made above is destroyed first.
        DefWindowProcW(m_window, WM_CONTEXTMENU, WPARAM(control), MAKELPARAM(at.x, at.y));
        return;
    }
    // The choice comes back as a WM_COMMAND to the main window and needs nothing of the menu, so
    // that can be destroyed at once.
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, m_window, nullptr);
    DestroyMenu(menu);
}

void TMainForm::FormCreate()
{
    State& s = *m_state;
    // First, because the settings and the path dialog below depend on it. It is the directory
    // current at the start, read once.
    s.session->setAppDir(platform::currentDirectory());
    s.showLines({"Welcome!"});
    s.setLoadedState(false);
    // Without settings the path is asked for before the lists are made. The start goes on whether
    // or not the dialog was confirmed.
    if (!s.session->hasSettings()) MMSetupPathClick();
    s.session->createLists();
    // Each mark off unless the settings say "1": the documented behaviour.
    for (const session::Mark mark : session::AllMarks)
        s.setMenuChecked(State::markItem(mark), session::readMark(s.session->settingsFile(), mark));
    s.showRecentMaps();
    // Replaces the centred place from the constructor, while the window is still hidden, so it is
    // not seen to jump.
    s.restoreWindow();
}

void TMainForm::FormClose() { m_state->session->closeLists(); }

void TMainForm::addMaps(const std::vector<std::string>& paths)
{
    // The boxes and marks are read at this moment, so they apply to the maps added now.
    m_state->session->addMaps(paths, m_state->intakeOptions());
}

void TMainForm::MMFileOpenMapClick()
{
    platform::guarded([this] { m_state->session->openMaps(m_state->intakeOptions()); });
}

void TMainForm::MMFileRescanClick()
{
    platform::guarded([this] { m_state->session->rescan(m_state->intakeOptions()); });
}

void TMainForm::MMFileClearClick()
{
    // "Welcome!" does not come back: the session shows the list empty.
    platform::guarded([this] { m_state->session->clear(); });
}

void TMainForm::MMFileExtractToClick()
{
    platform::guarded([this] {
        const State& s = *m_state;
        // All four choices are copied from the menu when packing begins, so a later click does not
        // change that run. Conversion is the one of them storeMark does not write to the settings.
        session::RunChoices choices;
        choices.replace = s.menuChecked(MMSetupReplaceArchive);
        choices.packNotes = s.menuChecked(MMSetupPackNotes);
        choices.convert = s.menuChecked(MMFileConvertSFX);
        choices.verifyAfter = s.menuChecked(MMSetupVerifyAfter);
        m_state->session->extractTo(choices);
    });
}

// Switches its own mark; packing reads it from the item.
void TMainForm::MMFileConvertSFXClick() { m_state->toggle(MMFileConvertSFX); }

void TMainForm::MMFileVerifyClick()
{
    platform::guarded([this] { m_state->session->chooseAndVerify(); });
}

// Posted, so the command ends first and the window then closes by the same path as its close box,
// with the check for a run and the saving of its place.
void TMainForm::MMFileExitClick() { PostMessageW(m_window, WM_CLOSE, 0, 0); }

void TMainForm::MMEditInsertClick()
{
    platform::guarded([this] {
        session::Session& work = *m_state->session;
        TInsertDialog dialog(work.intake(), work.appDir());
        dialog.exec(m_window);
        // Refreshed whatever the dialog's answer was, since it works on the session's own intake
        // by reference.
        work.showCustom();
    });
}

void TMainForm::MMSetupPathClick()
{
    platform::guarded([this] {
        TPathForm form(m_state->session->appDir());
        form.exec(m_window);
    });
}

void TMainForm::MMSetupSFXClick()
{
    platform::guarded([this] {
        TSFXForm form(m_state->session->appDir());
        form.exec(m_window);
    });
}

void TMainForm::MMSetupStockListsClick()
{
    platform::guarded([this] { m_state->session->buildStockLists(); });
}

void TMainForm::MMSetupDeepScanClick() { m_state->storeMark(session::Mark::DeepScan); }
void TMainForm::MMSetupReplaceArchiveClick() { m_state->storeMark(session::Mark::ReplaceArchive); }
void TMainForm::MMSetupVerifyAfterClick() { m_state->storeMark(session::Mark::VerifyAfterPacking); }
void TMainForm::MMSetupPackNotesClick() { m_state->storeMark(session::Mark::PackNotes); }
void TMainForm::MMSetupFollowNextMapsClick() { m_state->storeMark(session::Mark::FollowNextMaps); }

void TMainForm::MMSetupReleaseNotesClick()
{
    platform::guarded([this] {
        session::Session& work = *m_state->session;
        TReleaseNotesDialog dialog(work.intake(), work.notesFields());
        // The fields typed in are kept only after OK and have to be read while the dialog object
        // still exists.
        if (dialog.exec(m_window) == IDOK) work.keepNotesFields(dialog.fields());
    });
}

void TMainForm::MMHelpAboutClick()
{
    platform::guarded([this] {
        TAboutForm about;
        about.exec(m_window);
    });
}

void TMainForm::PMMapDeleteClick()
{
    platform::guarded([this] {
        State& s = *m_state;
        const HWND list = GetDlgItem(s.panel, ListBoxMap);
        const auto row = int(SendMessageW(list, LB_GETCURSEL, 0, 0));
        // Nothing is touched when no map is selected or the session did not delete it.
        if (row < 0 || !s.session->deleteMap(size_t(row), s.intakeOptions())) return;
        const auto left = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
        // The next map moves up into the deleted row and is selected, so Delete can be pressed
        // repeatedly. With three maps and the last one deleted, row 2 becomes min(2, 1) = 1. The
        // marks follow by hand, as setting the selection sends no notice.
        if (left > 0) SendMessageW(list, LB_SETCURSEL, WPARAM(std::min(row, left - 1)), 0);
        s.markLines();
    });
}

void TMainForm::PMCustomLeaveOutClick()
{
    platform::guarded([this] {
        State& s = *m_state;
        if (!s.session->leaveOut(s.chosenLines(), true)) return;
        // The lines stay in the list; just their marks and the total size change, so the rows are
        // not filled again and the selection and scroll position stay.
        s.markLines();
        s.setStatus(StatusSize, s.session->sizeText());
    });
}

void TMainForm::PMCustomIncludeAgainClick()
{
    platform::guarded([this] {
        State& s = *m_state;
        // The counterpart of leaving out: the same lines with false, and the same two parts of the
        // window to bring up to date.
        if (!s.session->leaveOut(s.chosenLines(), false)) return;
        s.markLines();
        s.setStatus(StatusSize, s.session->sizeText());
    });
}

void TMainForm::PMCustomCopyClick()
{
    platform::guarded([this] {
        State& s = *m_state;
        std::wstring text;
        // Room for 1040 characters with the closing null; a longer line is copied cut off there.
        wchar_t line[MAX_PATH * 4];
        for (const size_t i : s.chosenLines()) {
            ListView_GetItemText(s.custom, int(i), 0, line, int(std::size(line)));
            text += line;
            text += L"\r\n";
        }
        // With no line chosen the clipboard keeps what it had.
        if (text.empty() || !OpenClipboard(m_window)) return;
        EmptyClipboard();
        // The clipboard wants movable memory and a closing null, hence one character more: "abc"
        // with its line end has 5 characters and takes 6, or 12 bytes.
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
            std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
            GlobalUnlock(memory);
            // Once accepted the memory belongs to the system and must not be freed here; it is
            // freed only when the clipboard refused it.
            if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
        }
        CloseClipboard();
    });
}

// The index -1 means all rows at once.
void TMainForm::PMCustomSelectAllClick() { ListView_SetItemState(m_state->custom, -1, LVIS_SELECTED, LVIS_SELECTED); }

void TMainForm::SBOpenClick() { MMFileOpenMapClick(); }
void TMainForm::SBClearClick() { MMFileClearClick(); }
void TMainForm::SBExtractClick() { MMFileExtractToClick(); }
void TMainForm::SBInsertClick() { MMEditInsertClick(); }
void TMainForm::SBPathClick() { MMSetupPathClick(); }
void TMainForm::SBSfxOptionsClick() { MMSetupSFXClick(); }
void TMainForm::SBAboutClick() { MMHelpAboutClick(); }

std::unique_ptr<TMainForm> startUp()
{
    // Set only when the constructor has finished, so a caller has to reckon with null. The splash
    // window is a local object and therefore goes when this function returns, before the caller
    // can show the main window.
    std::unique_ptr<TMainForm> form;
    // On the screen before anything else happens, and through the path setup
    // and the stock list warnings that making the main window may show.
    TLoadForm splash;
    splash.showAndPaint();
    platform::setApplicationTitle("Trovelin");
    platform::guarded([&] { form = std::make_unique<TMainForm>(); });
    return form;
}
