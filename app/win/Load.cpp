#define TLOADFORM_IDS
#include "app/win/Load.h"

TLoadForm::TLoadForm() : win::Dialog(L"TLoadForm") {}

TLoadForm::~TLoadForm()
{
    destroy();
    if (m_font) DeleteObject(m_font);
}

bool TLoadForm::onInit()
{
    // "Arial", 16 pixels at 100 %, more at a larger scale as the template is.
    HDC dc = GetDC(handle());
    const int height = MulDiv(16, GetDeviceCaps(dc, LOGPIXELSY), 96);
    ReleaseDC(handle(), dc);
    m_font = CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Arial");
    SendMessageW(item(Label1), WM_SETFONT, WPARAM(m_font), FALSE);
    return false;
}

void TLoadForm::showAndPaint()
{
    show(nullptr);
    if (!handle()) return;
    // Painted now, children too: no message loop runs until the main window exists.
    RedrawWindow(handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
}
