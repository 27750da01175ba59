#pragma once
// The folder chooser of the path setup: pick a folder, or make one. Its
// result is the open folder of its folder list, however it was closed.

// The controls' ids, named as the controls are (see Path.h for why they are
// macros only in PathDlg.rc and PathDlg.cpp).
#ifdef TPATHDIALOG_IDS
#define DriveComboBox 2301
#define DirectoryListBox 2302
#define CurrPath 2303
#define Edit 2304
#define BtnCreate 2305
#define BtnOK 2306
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"

#include <memory>
#include <string>

namespace win {
class DriveCombo;
class DirectoryList;
} // namespace win

class TPathDialog : public win::Dialog {
public:
    // Opens on start, or on the working directory when start is empty or no
    // folder; caption is the opener's.
    TPathDialog(std::string caption, std::string start);
    ~TPathDialog() override;

    // The open folder, after exec() however it ended.
    const std::string& directory() const { return m_directory; }

    void FormCreate();
    void DirectoryListBoxChange();
    void BtnCreateClick();
    void BtnOKClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_caption;
    std::string m_directory;
    std::unique_ptr<win::DriveCombo> m_drives;
    std::unique_ptr<win::DirectoryList> m_folders;
};
#endif
