#pragma once
// The small "Loading..." window shown while the main window is being made.
// The Win32 twin of app/Load.h.

#ifdef TLOADFORM_IDS
#define Label1 4601
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"

class TLoadForm : public win::Dialog {
public:
    // Without owner: it is never the program's main window.
    TLoadForm();
    ~TLoadForm() override;

    // Shows the window, centred on the screen, and paints it before
    // returning: the start-up that follows runs no message loop until the
    // main window exists, so nothing would paint it later. Gone when this
    // object is.
    void showAndPaint();

protected:
    bool onInit() override;

private:
    HFONT m_font = nullptr;
};
#endif
