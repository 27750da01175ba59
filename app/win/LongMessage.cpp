/*
 * Shows a text too tall for a message box in a dialog of its own and returns the id of the button
 * that closed it. longMessageBox measures the text with TextMeasure first and returns nothing when
 * it fits, or when the dialog could not be made. LongMessage then places its controls by the same
 * kind of measure, and its onCommand turns every way of closing into an answer the flags allow.
 * The font belongs to longMessageBox; the measure and the dialog only borrow it, so it must
 * outlive both.
 */
#include "app/win/LongMessage.h"

#include "app/win/Dialog.h"
#include "platform/Prompts.h"
#include "platform/win/Wide.h"

#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

namespace win {

namespace {

// Splits at \n and keeps empty lines: "a\n\nb" gives "a", "" and "b", and an empty text gives one
// empty line, so the result never has zero lines.
std::vector<std::wstring> linesOf(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring::npos ? end : end - start));
        if (end == std::wstring::npos) return lines;
        start = end + 1;
    }
}

struct DeleteFont {
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, DeleteFont>;

// The font message boxes write their text in, as the system has it now.
Font messageFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return Font(CreateFontIndirectW(&metrics.lfMessageFont));
}

// The screen without the task bar. A window on no screen, or a null one, counts as being on the
// primary screen.
RECT workArea(HWND window)
{
    MONITORINFO screen{};
    screen.cbSize = sizeof screen;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &screen);
    return screen.rcWork;
}

// Text measured as a message box draws it: in its font, wrapped at its width.
class TextMeasure {
public:
    // m_before's initialiser selects the font into m_dc, so m_dc must stay declared before it.
    TextMeasure(HFONT font, const RECT& work) : m_dc(GetDC(nullptr)), m_before(SelectObject(m_dc, font))
    {
        TEXTMETRICW metrics{};
        GetTextMetricsW(m_dc, &metrics);
        // At least 1, because linesBeforeMore divides by it.
        lineHeight = std::max<int>(1, metrics.tmHeight);
        wrapWidth = platform::messageWrapWidth(work.right - work.left, GetDeviceCaps(m_dc, LOGPIXELSY));
    }
    // The earlier font goes back before the device context is released, so the measured font is
    // free to be deleted afterwards.
    ~TextMeasure()
    {
        SelectObject(m_dc, m_before);
        ReleaseDC(nullptr, m_dc);
    }
    // A copy would release the same device context a second time.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    // DT_CALCRECT draws nothing and only moves the box's bottom to where the wrapped text ends.
    // DT_NOPREFIX measures an & as a plain character.
    int height(const std::wstring& text) const
    {
        RECT box{0, 0, wrapWidth, 0};
        DrawTextW(m_dc, text.c_str(), static_cast<int>(text.size()), &box,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        return box.bottom - box.top;
    }
    // The lines of lines that come before "... and N more lines" in this
    // many pixels; nothing when all of them fit.
    std::optional<size_t> linesBeforeMore(const std::vector<std::wstring>& lines, int pixels) const
    {
        // Both sides count in whole rows. With rows of 16 pixels, a line measured 48 high takes 3
        // of them, and a space of 250 pixels offers 15, the rest being dropped.
        return platform::linesBeforeMore(
            lines.size(), [&](size_t i) { return height(lines[i]) / lineHeight; }, pixels / lineHeight);
    }

    int lineHeight;
    int wrapWidth;

private:
    HDC m_dc;
    HGDIOBJ m_before;
};

// A message box's own height besides its text: the title bar, the margins
// and the button row.
int boxChrome(const TextMeasure& measure) { return GetSystemMetrics(SM_CYCAPTION) + 5 * measure.lineHeight; }

// The rows of the whole text in the field below the first lines.
constexpr int detailRows = 8;

class LongMessage : public Dialog {
public:
    LongMessage(std::wstring text, std::wstring caption, UINT flags, HFONT font)
        : Dialog(L"LongMessage"), m_text(std::move(text)), m_caption(std::move(caption)), m_flags(flags), m_font(font)
    {
    }

protected:
    bool onInit() override
    {
        const HWND window = handle();
        SetWindowTextW(window, m_caption.c_str());
        const UINT buttons = m_flags & MB_TYPEMASK;
        // Types other than Yes/No and OK/Cancel get OK alone. The order matters: the first entry
        // becomes the default button, and the row is laid out from left to right in it.
        const std::vector<int> shownButtons = buttons == MB_YESNO      ? std::vector<int>{IDYES, IDNO}
                                              : buttons == MB_OKCANCEL ? std::vector<int>{IDOK, IDCANCEL}
                                                                       : std::vector<int>{IDOK};
        for (const int id : {IDOK, IDCANCEL, IDYES, IDNO})
            ShowWindow(item(id), std::ranges::count(shownButtons, id) ? SW_SHOW : SW_HIDE);
        const LPCWSTR icon = systemIcon();
        if (icon)
            SendMessageW(item(LongMessageIcon), STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
        else ShowWindow(item(LongMessageIcon), SW_HIDE);

        // The template's margin and button size, in this window's pixels.
        RECT units{7, 7, 50, 14};
        // The rectangle only carries numbers through the conversion from dialog units: left is the
        // margin, right the button width and bottom the button height.
        MapDialogRect(window, &units);
        const int margin = units.left, buttonWidth = units.right, buttonHeight = units.bottom;
        const int iconSize = icon ? GetSystemMetrics(SM_CYICON) : 0;
        // The owner's screen, the one longMessageBox measured for, and not the one this window
        // happens to have been made on.
        const RECT work = workArea(GetParent(window) ? GetParent(window) : window);
        const TextMeasure measure(m_font, work);
        const int textLeft = margin + (icon ? iconSize + margin : 0);
        const int detailHeight = detailRows * measure.lineHeight + 2 * GetSystemMetrics(SM_CYEDGE);

        // The first lines in what the work area leaves besides the rest.
        RECT frame{0, 0, 0, 0};
        // Around an empty rectangle this gives just the frame: left and top turn negative, so
        // bottom minus top is the title bar and borders together.
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)));
        const int frameHeight = frame.bottom - frame.top;
        // The four margins lie above the text, below it, below the details and below the buttons.
        // A work area of 1040 with a frame of 39, margins of 12, details of 132 and buttons of 25
        // leaves 796 pixels, or 49 rows of 16.
        const int room = (work.bottom - work.top) - frameHeight - 4 * margin - detailHeight - buttonHeight;
        const std::vector<std::wstring> lines = linesOf(m_text);
        const size_t shown = measure.linesBeforeMore(lines, room).value_or(lines.size());
        std::wstring first;
        for (size_t i = 0; i < shown; ++i) first += (i ? L"\n" : L"") + lines[i];
        if (shown < lines.size()) first += L'\n' + platform::widen(platform::moreLinesLine(lines.size() - shown));
        const int textHeight = measure.height(first);

        std::wstring details;
        for (const std::wstring& line : lines) details += (details.empty() ? L"" : L"\r\n") + line;

        const int width = textLeft + measure.wrapWidth + margin;
        const int detailTop = margin + std::max(iconSize, textHeight) + margin;
        const int buttonTop = detailTop + detailHeight + margin;
        place(LongMessageIcon, margin, margin, iconSize, iconSize);
        place(LongMessageText, textLeft, margin, measure.wrapWidth, textHeight);
        place(LongMessageDetails, textLeft, detailTop, measure.wrapWidth, detailHeight);
        // One gap fewer than buttons: two of 88 pixels with a margin of 12 take 2 * 100 - 12 =
        // 188.
        const int rowWidth = static_cast<int>(shownButtons.size()) * (buttonWidth + margin) - margin;
        for (size_t i = 0; i < shownButtons.size(); ++i)
            place(shownButtons[i], (width - rowWidth) / 2 + static_cast<int>(i) * (buttonWidth + margin), buttonTop,
                  buttonWidth, buttonHeight);
        // Both texts must be in the font they were measured in, or the heights worked out above
        // would not match.
        for (const int id : {LongMessageText, LongMessageDetails})
            SendMessageW(item(id), WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        SetWindowTextW(item(LongMessageText), first.c_str());
        SetWindowTextW(item(LongMessageDetails), details.c_str());

        // Centred on the screen as a message box is, and wholly on it.
        const int outerWidth = width + frame.right - frame.left;
        const int outerHeight = buttonTop + buttonHeight + margin + frameHeight;
        SetWindowPos(window, nullptr, work.left + (work.right - work.left - outerWidth) / 2,
                     work.top + (work.bottom - work.top - outerHeight) / 2, outerWidth, outerHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        fitIntoWorkArea(window);

        // Enter is the first button, as in a message box.
        SendMessageW(window, DM_SETDEFID, static_cast<WPARAM>(shownButtons.front()), 0);
        SetFocus(item(shownButtons.front()));
        // The MB_ICON values are also MessageBeep's sounds. Without an icon flag the box stays
        // silent.
        if (const UINT sound = m_flags & MB_ICONMASK) MessageBeep(sound);
        return false;
    }
    bool onCommand(int id, int) override
    {
        switch (id) {
        case IDOK:
        case IDYES:
        case IDNO:
            close(id);
            return true;
        case IDCANCEL: // Escape and the close box: Cancel or No where there is one
            switch (m_flags & MB_TYPEMASK) {
            case MB_YESNO:
                close(IDNO);
                return true;
            case MB_OKCANCEL:
                close(IDCANCEL);
                return true;
            }
            // With OK as its one button the box answers IDOK to Escape as well, as MessageBoxW
            // does.
            close(IDOK);
            return true;
        }
        return false;
    }

private:
    LPCWSTR systemIcon() const
    {
        switch (m_flags & MB_ICONMASK) {
        case MB_ICONINFORMATION:
            return IDI_INFORMATION;
        case MB_ICONWARNING:
            return IDI_WARNING;
        case MB_ICONERROR:
            return IDI_ERROR;
        case MB_ICONQUESTION:
            return IDI_QUESTION;
        }
        return nullptr;
    }
    void place(int id, int x, int y, int width, int height) const
    {
        SetWindowPos(item(id), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    std::wstring m_text;
    std::wstring m_caption;
    UINT m_flags;
    HFONT m_font;
};

// Collects only windows that take input now. One that was disabled already stays out of the list,
// so it is not enabled by mistake once the box closes.
BOOL CALLBACK addIfTakingInput(HWND window, LPARAM windows)
{
    if (IsWindowVisible(window) && IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(windows)->push_back(window);
    return TRUE;
}

} // namespace

std::optional<int> longMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT flags)
{
    const Font font = messageFont();
    const RECT work = workArea(owner);
    {
        // The inner block ends the measure, and with it the hold on the font and the screen's
        // device context, before the dialog opens.
        const TextMeasure measure(font.get(), work);
        if (!measure.linesBeforeMore(linesOf(text), work.bottom - work.top - boxChrome(measure))) return std::nullopt;
    }
    // Task-modal as the system's box would be without an owner: every window
    // of the program waits for the answer.
    std::vector<HWND> heldUp;
    // This happens before the box exists, so the box is not among the windows disabled.
    if (flags & MB_TASKMODAL)
        EnumThreadWindows(GetCurrentThreadId(), addIfTakingInput, reinterpret_cast<LPARAM>(&heldUp));
    for (const HWND window : heldUp) EnableWindow(window, FALSE);
    LongMessage box(text, caption, flags, font.get());
    const INT_PTR answer = box.exec(owner);
    for (const HWND window : heldUp) EnableWindow(window, TRUE);
    if (answer == -1) return std::nullopt; // not made: the system's box shows the text all the same
    return static_cast<int>(answer);
}

} // namespace win
