#pragma once
// "About TROVELIN": name, version, credit line and two links, opened with
// the shell. Only "Dismiss" closes it (no system menu; Escape does nothing).
// The Win32 twin of app/About.h; its texts are app/AboutCredits.h.

#ifdef TABOUTFORM_IDS
#define Image1 4701
#define Software 4702
#define Label1 4703
#define Author 4704
#define Label3 4705
#define Label2 4706
#define Label4 4707
#define BtnOK 4708
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"

class TAboutForm : public win::Dialog {
public:
    TAboutForm();
    ~TAboutForm() override;

    // The author's name: a new message to the author's address.
    void Label3Click();
    // The web page's address: the browser shows it.
    void Label4Click();
    void BtnOKClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HFONT m_name = nullptr, m_version = nullptr, m_link = nullptr;
};
#endif
