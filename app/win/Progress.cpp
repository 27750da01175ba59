#include "app/win/Progress.h"

#include "packaging/PackProgress.h"
#include "platform/win/Wide.h"

#include <commctrl.h>

TProgressForm::TProgressForm() : Dialog(L"TProgressForm") {}

bool TProgressForm::onInit()
{
    for (int bar : {ProgressBar1, ProgressBar2}) {
        SendMessageW(item(bar), PBM_SETRANGE32, packaging::BarMin, packaging::BarMax);
        SendMessageW(item(bar), PBM_SETPOS, packaging::BarMin, 0);
    }
    // The two panels, 150 and 200 pixels wide at 96 dots per inch.
    const int dpi = int(GetDpiForWindow(handle()));
    const int ends[] = {MulDiv(150, dpi, 96), MulDiv(350, dpi, 96)};
    SendMessageW(item(StatusBar1), SB_SETPARTS, 2, LPARAM(ends));
    return true;
}

void TProgressForm::setFile(std::string name) { setItemText(FileBeingZipped, name); }

void TProgressForm::setBar1(int position)
{
    SendMessageW(item(ProgressBar1), PBM_SETPOS, WPARAM(packaging::clampToBar(position)), 0);
}

void TProgressForm::setBar2(int position)
{
    SendMessageW(item(ProgressBar2), PBM_SETPOS, WPARAM(packaging::clampToBar(position)), 0);
}

void TProgressForm::setPanel0(std::string text)
{
    SendMessageW(item(StatusBar1), SB_SETTEXTW, 0, LPARAM(platform::widen(text).c_str()));
}

void TProgressForm::setPanel1(std::string text)
{
    SendMessageW(item(StatusBar1), SB_SETTEXTW, 1, LPARAM(platform::widen(text).c_str()));
}

void TProgressForm::clear()
{
    setFile({});
    setBar1(packaging::BarMin);
    setPanel0({});
    setPanel1({});
    setBar2(packaging::BarMin);
}

void TProgressForm::BtnCancelClick()
{
    // Cancel is the one control that takes the focus; disabled, it would
    // leave the keys nowhere and Escape would not hide the window. A bar
    // holds the focus instead (the dialog itself hands it back to Cancel).
    if (GetFocus() == item(BtnCancel)) SetFocus(item(ProgressBar2));
    EnableWindow(item(BtnCancel), FALSE);
    if (onCancel) onCancel();
}

INT_PTR TProgressForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The file's name on white, as in a field.
    if (message != WM_CTLCOLORSTATIC || reinterpret_cast<HWND>(lParam) != item(FileBeingZipped)) return FALSE;
    SetBkColor(reinterpret_cast<HDC>(wParam), RGB(255, 255, 255));
    return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
}

bool TProgressForm::onCommand(int id, int code)
{
    if (id == BtnCancel && code == BN_CLICKED) {
        BtnCancelClick();
        return true;
    }
    // Escape and the close box: out of sight, the packing goes on.
    if (id == IDCANCEL) {
        ShowWindow(handle(), SW_HIDE);
        return true;
    }
    return false;
}
