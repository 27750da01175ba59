/*
 * Lets the user edit the three folders kept in trovelin.ini. FormCreate fills the fields from the
 * file, the chooser buttons change one field each through choosePath, and only BtnOKClick writes
 * the fields back. The define has to come before Path.h, which otherwise leaves out the control
 * ids used here.
 */
#define TPATHFORM_IDS
#include "app/win/Path.h"

#include "app/win/PathDlg.h"
#include "platform/Error.h"
#include "platform/PathSetup.h"
#include "platform/Paths.h"

TPathForm::TPathForm(std::string appDir)
    : win::Dialog(L"TPathForm"), m_settingsFile(platform::besideProgram(appDir, "trovelin.ini"))
{
}

bool TPathForm::onInit()
{
    platform::guarded([this] { FormCreate(); });
    return true;
}

void TPathForm::FormCreate()
{
    const platform::PathSettings paths = platform::readPathSettings(m_settingsFile);
    setItemText(EditInstall, paths.install);
    setItemText(EditExtract, paths.extract);
    setItemText(EditMap, paths.map);
}

platform::PathSettings TPathForm::fields() const
{
    // Filled by position: the order must match the members of PathSettings, and as all three are
    // strings, a swap would still compile.
    return {itemText(EditInstall), itemText(EditExtract), itemText(EditMap)};
}

void TPathForm::BtnOKClick()
{
    platform::guarded([this] {
        // If saving returns false or throws, close is not reached and the typed paths stay in the
        // form.
        if (platform::savePathSettings(m_settingsFile, fields())) close(IDOK);
    });
}

void TPathForm::choosePath(int field, platform::PathChooser which)
{
    // The start comes from the fields as typed, so edits not yet saved count.
    TPathDialog chooser(platform::chooserCaption(which), platform::chooserStart(which, fields()));
    chooser.exec(handle());
    setItemText(field, chooser.directory());
}

void TPathForm::BitBtnInstallClick()
{
    platform::guarded([this] { choosePath(EditInstall, platform::PathChooser::Install); });
}

void TPathForm::BitBtnExtractClick()
{
    platform::guarded([this] { choosePath(EditExtract, platform::PathChooser::Extract); });
}

void TPathForm::BitBtnMapClick()
{
    platform::guarded([this] { choosePath(EditMap, platform::PathChooser::Map); });
}

bool TPathForm::onCommand(int id, int code)
{
    // Enter's IDOK carries code 0, which equals BN_CLICKED, and so passes; the fields' EN_CHANGE
    // does not.
    if (code != BN_CLICKED) return false;
    switch (id) {
    // Enter in a field comes as IDOK; a button that has the focus takes it itself.
    case IDOK:
    case BtnOK:
        BtnOKClick();
        return true;
    case BitBtnInstall:
        BitBtnInstallClick();
        return true;
    case BitBtnExtract:
        BitBtnExtractClick();
        return true;
    case BitBtnMap:
        BitBtnMapClick();
        return true;
    // Escape: OK is the only way to close the form on purpose.
    case IDCANCEL:
        return true;
    }
    return false;
}

INT_PTR TPathForm::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The system's close command closes it, writing nothing.
    if (message == WM_CLOSE) {
        // By default a dialog turns WM_CLOSE into IDCANCEL, which onCommand swallows, so it has to
        // be closed here.
        close(IDCANCEL);
        return TRUE;
    }
    if (message == WM_CTLCOLORSTATIC && GetDlgCtrlID(HWND(lParam)) == Label4) {
        HDC dc = HDC(wParam);
        SetTextColor(dc, RGB(255, 0, 0));
        // Transparent text lets the returned brush show behind the letters. It is a system brush
        // and must not be deleted.
        SetBkMode(dc, TRANSPARENT);
        return INT_PTR(GetSysColorBrush(COLOR_BTNFACE));
    }
    return FALSE;
}
