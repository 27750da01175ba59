#pragma once
// "Insert Files": adds files the map analysis does not list to the custom
// list, picked in the game's folders below the install path of appDir's
// trovelin.ini. The main window shows the custom list again after it.

// The controls' ids, named as the controls are (see Path.h for why they are
// macros only in InsertDlg.rc and InsertDlg.cpp).
#ifdef TINSERTDIALOG_IDS
#define DirectoryListBox 2501
#define FileListBox 2502
#define Memo 2503
#define Label1 2504
#define LblPreceding 2505
#define BtnOK 2506
#define BtnCancel 2507
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"

#include <memory>
#include <optional>
#include <string>

namespace maps {
class MapIntake;
}
namespace win {
class DirectoryList;
class FileList;
} // namespace win

class TInsertDialog : public win::Dialog {
public:
    TInsertDialog(maps::MapIntake& intake, std::string appDir);
    ~TInsertDialog() override;

    void FormCreate();
    void DirectoryListBoxChange();
    void BtnOKClick();
    void BtnCancelClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void setPrefix(std::optional<std::string> prefix);
    // The file list or, outside the install path, the "Sorry" text.
    void showFiles(bool inside);

    maps::MapIntake& m_intake;
    std::string m_settingsFile;
    // The [Path] KingpinInstallPath value, read once when the dialog opened.
    std::string m_installPath;
    // The folder part of the entries OK adds; nothing while the open folder
    // does not count as lying under the install path.
    std::optional<std::string> m_prefix;
    std::unique_ptr<win::DirectoryList> m_folders;
    std::unique_ptr<win::FileList> m_files;
    HFONT m_large = nullptr;
};
#endif
