#define TINSERTDIALOG_IDS
#include "app/win/InsertDlg.h"

#include "app/win/FolderLists.h"
#include "maps/InsertPrefix.h"
#include "maps/MapIntake.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

TInsertDialog::TInsertDialog(maps::MapIntake& intake, std::string appDir)
    : win::Dialog(L"TInsertDialog"), m_intake(intake), m_settingsFile(platform::besideProgram(appDir, "trovelin.ini"))
{
}

TInsertDialog::~TInsertDialog()
{
    if (m_large) DeleteObject(m_large);
}

bool TInsertDialog::onInit()
{
    m_folders = std::make_unique<win::DirectoryList>(item(DirectoryListBox));
    m_files = std::make_unique<win::FileList>(item(FileListBox));
    m_files->setDirectory(m_folders->directory());
    // The "Sorry" text in large type, in the file list's place.
    m_large = CreateFontW(-MulDiv(20, int(GetDpiForWindow(handle())), 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"Arial");
    SendMessageW(item(Memo), WM_SETFONT, WPARAM(m_large), FALSE);
    std::string sorry;
    for (char c : maps::InsertOutsideText) sorry += c == '\n' ? std::string("\r\n") : std::string(1, c);
    setItemText(Memo, sorry);
    platform::guarded([this] { FormCreate(); });
    return true;
}

void TInsertDialog::FormCreate()
{
    m_installPath = platform::readInstallPath(m_settingsFile);
    const std::string before = m_folders->directory();
    // An empty path leaves the list where it is, on the working directory.
    if (!m_installPath.empty()) {
        if (!m_folders->setDirectory(m_installPath)) {
            // The list stays on the working directory, which is no folder
            // under an install path that does not exist: offer nothing from
            // it, so no entry can point outside the game.
            showFiles(false);
            setPrefix(std::nullopt);
            throw platform::Error(maps::invalidInstallPathText(m_installPath));
        }
        if (m_folders->directory() != before) DirectoryListBoxChange();
    }
    // Also when the install folder itself did not count as inside (a path
    // written with a trailing separator): users know the dialog opens on "/".
    setPrefix("/");
}

void TInsertDialog::DirectoryListBoxChange()
{
    platform::guarded([this] {
        m_files->setDirectory(m_folders->directory());
        std::optional<std::string> prefix = maps::insertPrefix(m_folders->directory(), m_installPath);
        showFiles(prefix.has_value());
        setPrefix(std::move(prefix));
    });
}

void TInsertDialog::BtnOKClick()
{
    platform::guarded([this] {
        // A list put aside (outside the install path) has no selection the user made.
        const std::vector<std::string> picked =
            IsWindowEnabled(item(FileListBox)) ? m_files->selectedNames() : std::vector<std::string>();
        if (!maps::insertPicked(m_intake, m_prefix, picked)) {
            platform::prompts().message(std::string(maps::NothingPickedText), platform::applicationTitle(),
                                        platform::Icon::None, platform::Buttons::Ok);
            return;
        }
        close(IDOK);
    });
}

void TInsertDialog::BtnCancelClick() { close(IDCANCEL); }

void TInsertDialog::setPrefix(std::optional<std::string> prefix)
{
    m_prefix = std::move(prefix);
    setItemText(LblPreceding, maps::prefixLabel(m_prefix));
}

void TInsertDialog::showFiles(bool inside)
{
    EnableWindow(item(FileListBox), inside);
    ShowWindow(item(FileListBox), inside ? SW_SHOW : SW_HIDE);
    ShowWindow(item(Memo), inside ? SW_HIDE : SW_SHOW);
}

bool TInsertDialog::onCommand(int id, int code)
{
    switch (id) {
    case DirectoryListBox:
        if (code == LBN_DBLCLK && m_folders->openSelected()) DirectoryListBoxChange();
        return true;
    // Enter elsewhere than in the folder list comes as IDOK; Escape as IDCANCEL.
    case IDOK:
    case BtnOK:
        BtnOKClick();
        return true;
    case IDCANCEL:
    case BtnCancel:
        BtnCancelClick();
        return true;
    }
    return false;
}

INT_PTR TInsertDialog::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_DRAWITEM || wParam != DirectoryListBox) return FALSE;
    m_folders->draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
}
