#pragma once
// "Setup Path": the three folders of the [Path] section of appDir's
// trovelin.ini. Its OK is the only place that writes them, and the only way
// to close it on purpose (no Cancel, no close box, Escape does nothing).

// The controls' ids, named as the controls are. Other windows have a BtnOK
// or a Label1 too, so the names are macros only where this window's ids are
// wanted: its template (Path.rc, which undefines them again) and Path.cpp.
#ifdef TPATHFORM_IDS
#define Label1 2001
#define Label4 2002
#define EditInstall 2003
#define BitBtnInstall 2004
#define Label2 2005
#define EditExtract 2006
#define BitBtnExtract 2007
#define Label3 2008
#define EditMap 2009
#define BitBtnMap 2010
#define BtnOK 2011
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"
#include "platform/PathSetup.h"

#include <string>

class TPathForm : public win::Dialog {
public:
    explicit TPathForm(std::string appDir);

    void FormCreate();
    void BtnOKClick();
    void BitBtnInstallClick();
    void BitBtnExtractClick();
    void BitBtnMapClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The fields as typed.
    platform::PathSettings fields() const;
    // Opens the folder chooser where which starts and puts where it ended
    // into field, however it was closed.
    void choosePath(int field, platform::PathChooser which);

    std::string m_settingsFile;
};
#endif
