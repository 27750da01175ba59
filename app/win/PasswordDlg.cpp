/*
 * Asks for a password in a modal window and reports both the text and the button that answered.
 * runPasswordWindow makes a form for the request, ShowPrompt stores the strings and runs it,
 * onInit shapes the window to the buttons asked for, and onCommand ends it. The text travels in
 * m_text, which onCommand keeps in step with the edit, so ShowPrompt need not read the control
 * once the dialog has ended.
 */
#include "app/win/PasswordDlg.h"

#include "packaging/PasswordWindow.h"

namespace {

// The ids of the buttons by their kind (zipmaster::TPasswordButton).
constexpr int ButtonIds[] = {TPasswordForm::BtnOk, TPasswordForm::BtnCancel, TPasswordForm::BtnCancelAll,
                             TPasswordForm::BtnAbort};

// The edit's height in pixels at 96 dots per inch, for the font below.
constexpr int EditHeight = 21;

} // namespace

TPasswordForm::TPasswordForm(zipmaster::TPasswordButtons buttons) : Dialog(L"TPasswordForm"), m_buttons(buttons) {}

TPasswordForm::~TPasswordForm()
{
    // WM_SETFONT only lends the font to the controls, so the form has to free it. It is still null
    // if onInit never ran.
    if (m_font) DeleteObject(m_font);
}

std::string TPasswordForm::ShowPrompt(HWND owner, const std::string& title, const std::string& prompt)
{
    m_title = title;
    m_prompt = prompt;
    m_text.clear();
    m_result = int(exec(owner));
    // OK on an empty edit returns the same empty string as a cancel; result() tells them apart.
    if (m_result != zipmaster::TPasswordDlg::mrOk) return {};
    return m_text;
}

bool TPasswordForm::onInit()
{
    const std::vector<packaging::PasswordWindowButton> shown = packaging::passwordWindowButtons(m_buttons);
    const int k = int(shown.size());
    const int dpi = int(GetDpiForWindow(handle()));
    // The layout is given for 96 dots per inch: at 144, a width of 100 becomes 150.
    const auto place = [&](int id, const packaging::PixelRect& r) {
        MoveWindow(item(id), MulDiv(r.left, dpi, 96), MulDiv(r.top, dpi, 96), MulDiv(r.width, dpi, 96),
                   MulDiv(r.height, dpi, 96), FALSE);
    };

    m_font = CreateFontW(-MulDiv(packaging::PasswordFontPixels, dpi, 96), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                         DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_SWISS, L"Arial");
    for (int id : {Label, Edit, BtnOk, BtnCancel, BtnCancelAll, BtnAbort})
        SendMessageW(item(id), WM_SETFONT, WPARAM(m_font), FALSE);

    // The buttons not asked for go; those that are take their place in order.
    bool asked[4] = {};
    int j = 0;
    // j counts places, b.button is the kind: if shown holds OK and then Abort, Abort is kind 3 but
    // takes place 1, so no gap is left.
    for (const packaging::PasswordWindowButton& b : shown) {
        asked[b.button] = true;
        setItemText(ButtonIds[b.button], b.caption);
        place(ButtonIds[b.button], packaging::passwordButtonRect(j++));
    }
    for (int kind = 0; kind < 4; ++kind)
        if (!asked[kind]) DestroyWindow(item(ButtonIds[kind]));
    place(Label, packaging::passwordPromptRect());
    place(Edit, packaging::passwordEditRect(k, EditHeight));
    SendMessageW(item(Edit), EM_SETPASSWORDCHAR, L'*', 0);
    // This limit counts UTF-16 units while m_text is UTF-8 and can be longer, so onCommand checks
    // the size again.
    SendMessageW(item(Edit), EM_SETLIMITTEXT, zipmaster::TPasswordDlg::MaxLength, 0);

    // The inside as laid out, the frame around it, centred on the screen.
    const packaging::PixelRect client = packaging::passwordWindowClient(k);
    // The frame grows outwards from 0, 0: left and top can turn negative, hence right minus left
    // for the width below.
    RECT frame{0, 0, MulDiv(client.width, dpi, 96), MulDiv(client.height, dpi, 96)};
    AdjustWindowRectExForDpi(&frame, DWORD(GetWindowLongW(handle(), GWL_STYLE)), FALSE,
                             DWORD(GetWindowLongW(handle(), GWL_EXSTYLE)), UINT(dpi));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    MONITORINFO monitor{sizeof(monitor), {}, {}, 0};
    GetMonitorInfoW(MonitorFromWindow(handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    SetWindowPos(handle(), nullptr, area.left + (area.right - area.left - width) / 2,
                 area.top + (area.bottom - area.top - height) / 2, width, height, SWP_NOZORDER);

    win::setWindowText(handle(), m_title);
    setItemText(Label, m_prompt);
    SetFocus(item(Edit));
    // For WM_INITDIALOG, false means that the focus stays where it was just set.
    return false;
}

bool TPasswordForm::onCommand(int id, int code)
{
    using zipmaster::TPasswordDlg;
    if (id == Edit) {
        // Beyond what the component hands on whole, the last text that fitted stays.
        if (code == EN_CHANGE) {
            const std::string text = itemText(Edit);
            if (packaging::passwordFits(text)) m_text = text;
            else {
                // Setting the text raises EN_CHANGE again; that nested call meets text accepted
                // before, so it does not go round in circles.
                setItemText(Edit, m_text);
                SendMessageW(item(Edit), EM_SETSEL, WPARAM(-1), LPARAM(-1));
                MessageBeep(MB_OK);
            }
        }
        return true;
    }
    // Escape and the close box come as IDCANCEL whichever buttons show.
    const int result = id == BtnOk          ? TPasswordDlg::mrOk
                       : id == BtnCancel    ? TPasswordDlg::mrCancel
                       : id == BtnCancelAll ? TPasswordDlg::mrCancelAll
                       : id == BtnAbort     ? TPasswordDlg::mrAbort
                                            : 0;
    if (!result) return false;
    close(result);
    return true;
}

int runPasswordWindow(const zipmaster::PasswordDialogRequest& request, std::string& text)
{
    TPasswordForm form(request.buttons);
    text = form.ShowPrompt(GetActiveWindow(), request.title, request.prompt);
    return form.result();
}
