#define TPATHDIALOG_IDS
#include "app/win/PathDlg.h"

#include "app/win/FolderLists.h"
#include "platform/Error.h"
#include "platform/PathSetup.h"

TPathDialog::TPathDialog(std::string caption, std::string start)
    : win::Dialog(L"TPathDialog"), m_caption(std::move(caption)), m_directory(std::move(start))
{
}

TPathDialog::~TPathDialog() = default;

bool TPathDialog::onInit()
{
    win::setWindowText(handle(), m_caption);
    m_folders = std::make_unique<win::DirectoryList>(item(DirectoryListBox));
    m_drives = std::make_unique<win::DriveCombo>(item(DriveComboBox));
    // The opener's start, else the working directory the list opened on.
    m_folders->setDirectory(m_directory);
    platform::guarded([this] { FormCreate(); });
    return true;
}

void TPathDialog::FormCreate()
{
    m_directory = m_folders->directory();
    setItemText(CurrPath, m_directory);
    m_drives->follow(m_directory);
}

void TPathDialog::DirectoryListBoxChange()
{
    platform::guarded([this] {
        m_directory = m_folders->directory();
        setItemText(CurrPath, m_directory);
        m_drives->follow(m_directory);
    });
}

void TPathDialog::BtnCreateClick()
{
    platform::guarded([this] {
        // A refusal throws past the emptying: the name stays, so the user can correct it.
        if (platform::createFolder(m_folders->directory(), itemText(Edit))) m_folders->rebuild();
        setItemText(Edit, "");
    });
}

void TPathDialog::BtnOKClick() { close(IDOK); }

bool TPathDialog::onCommand(int id, int code)
{
    switch (id) {
    case DirectoryListBox:
        if (code == LBN_DBLCLK && m_folders->openSelected()) DirectoryListBoxChange();
        return true;
    case DriveComboBox:
        if (code != CBN_SELCHANGE) return true;
        // A drive that cannot be opened (no disc in it) leaves the list where it was.
        if (m_folders->setDirectory(m_drives->chosen())) DirectoryListBoxChange();
        else m_drives->follow(m_folders->directory());
        return true;
    case BtnCreate:
        BtnCreateClick();
        return true;
    case IDOK:
    case BtnOK:
        // A name typed for a new folder is what Enter is meant for there; OK
        // would drop it.
        if (GetFocus() == item(Edit) && !itemText(Edit).empty()) BtnCreateClick();
        else BtnOKClick();
        return true;
    // Escape does not close it: OK and the system's close command do.
    case IDCANCEL:
        return true;
    }
    return false;
}

INT_PTR TPathDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        close(IDCANCEL);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam != DirectoryListBox) return FALSE;
        m_folders->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
        // The open folder on the tooltip's colours, as a hint rather than a field.
        if (GetDlgCtrlID(HWND(lParam)) != CurrPath) return FALSE;
        SetTextColor(HDC(wParam), GetSysColor(COLOR_INFOTEXT));
        SetBkColor(HDC(wParam), GetSysColor(COLOR_INFOBK));
        return INT_PTR(GetSysColorBrush(COLOR_INFOBK));
    }
    return FALSE;
}
