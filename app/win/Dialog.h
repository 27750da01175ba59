#pragma once
// What every window of the program shares: the program's instance, text in
// UTF-8 to and from controls, and dialogs drawn from the templates in the
// program's resources (trovelin.rc). A template gives the tab order (the
// order of its controls), Enter (the default button) and Escape (IDCANCEL)
// and scales with the system's font and DPI, so each window here only says
// what its controls do.
#include <windows.h>

#include <string>
#include <string_view>

namespace win {

HINSTANCE instance();

// A window's or control's text, UTF-8.
std::string windowText(HWND window);
void setWindowText(HWND window, std::string_view text);

// Makes window no larger than the work area of the screen it is on and moves
// it wholly onto it: a large scale or a small screen cuts nothing off.
void fitIntoWorkArea(HWND window);

class Dialog {
public:
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Shows the dialog modal over owner until close(); what close() was given
    // (IDOK, IDCANCEL, ...), or -1 when it could not be made.
    INT_PTR exec(HWND owner);
    // Shows it without holding up its owner (a progress window); the program's
    // message loop passes it its keys (isDialogMessage). Gone by destroy().
    void show(HWND owner);
    void destroy();

    HWND handle() const { return m_window; }
    HWND item(int id) const { return GetDlgItem(m_window, id); }
    std::string itemText(int id) const { return windowText(item(id)); }
    void setItemText(int id, std::string_view text) const { setWindowText(item(id), text); }
    bool isChecked(int id) const;
    void setChecked(int id, bool checked) const;

    // Whether msg was a key for one of the modeless dialogs now shown.
    static bool isDialogMessage(MSG& msg);

protected:
    // resource: the template's name in trovelin.rc ("TPathForm").
    explicit Dialog(const wchar_t* resource);

    // WM_INITDIALOG: the controls exist; true gives the first one the focus.
    virtual bool onInit() { return true; }
    // WM_COMMAND from a control, menu or key; true when handled. As it
    // stands, IDOK and IDCANCEL close the dialog with their id.
    virtual bool onCommand(int id, int code);
    // Any other message; TRUE when handled (its result set with
    // SetWindowLongPtrW(DWLP_MSGRESULT) where the message has one).
    virtual INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // Ends a modal dialog with result, or destroys a modeless one.
    void close(INT_PTR result);

    // For a dialog with a sizing border, from onInit: never smaller than
    // least (dialog units of its client area), fitted into the screen's work
    // area now, and layOut() at every change of its size from then on.
    void makeResizable(int leastWidth, int leastHeight);
    virtual void layOut() {}

private:
    static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    const wchar_t* m_resource;
    HWND m_window = nullptr;
    bool m_modal = false;
    SIZE m_least{}; // the outer size makeResizable allows at the least; none when 0
};

} // namespace win
