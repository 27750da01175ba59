#pragma once
// The main window of trovelin.exe: the map list, the custom list and every
// command, the Win32 twin of the Qt window (app/Main.h). The logic is the
// core's; this window only shows it and passes the user's commands on.

// The menu's commands by their names: macros for windres (Main.rc), the
// class's own constants for C++, so that names other windows use too
// (Label1, Panel1, GroupBox2) can be used side by side.
#ifdef RC_INVOKED
#define MMFileOpenMap 1001
#define MMFileRescan 1002
#define MMFileClear 1003
#define MMFileExtractTo 1004
#define MMFileConvertSFX 1005
#define MMFileVerify 1006
#define MMFileExit 1007
#define MMFileRecentFirst 1010
#define MMEditInsert 1020
#define MMSetupPath 1030
#define MMSetupSFX 1031
#define MMSetupDeepScan 1032
#define MMSetupReplaceArchive 1033
#define MMSetupVerifyAfter 1034
#define MMSetupReleaseNotes 1035
#define MMSetupPackNotes 1036
#define MMSetupFollowNextMaps 1037
#define MMSetupStockLists 1038
#define MMHelpAbout 1040
#define PMMapDelete 1050
#define PMCustomLeaveOut 1051
#define PMCustomIncludeAgain 1052
#define PMCustomCopy 1053
#define PMCustomSelectAll 1054
#else

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TMainForm {
public:
    // The menu's commands ("Recent Maps": MMFileRecentFirst + 0 ... + 7),
    // the tool bar's buttons and the controls.
    enum Control : int {
        MMFileOpenMap = 1001,
        MMFileRescan = 1002,
        MMFileClear = 1003,
        MMFileExtractTo = 1004,
        MMFileConvertSFX = 1005,
        MMFileVerify = 1006,
        MMFileExit = 1007,
        MMFileRecentFirst = 1010,
        MMEditInsert = 1020,
        MMSetupPath = 1030,
        MMSetupSFX = 1031,
        MMSetupDeepScan = 1032,
        MMSetupReplaceArchive = 1033,
        MMSetupVerifyAfter = 1034,
        MMSetupReleaseNotes = 1035,
        MMSetupPackNotes = 1036,
        MMSetupFollowNextMaps = 1037,
        MMSetupStockLists = 1038,
        MMHelpAbout = 1040,
        PMMapDelete = 1050,
        PMCustomLeaveOut = 1051,
        PMCustomIncludeAgain = 1052,
        PMCustomCopy = 1053,
        PMCustomSelectAll = 1054,
        SBOpen = 1101,
        SBClear = 1102,
        SBExtract = 1103,
        SBInsert = 1104,
        SBPath = 1105,
        SBSfxOptions = 1106,
        SBAbout = 1107,
        ToolBar = 1200,
        StatusBar = 1201,
        Panel1 = 1202,
        Label1 = 1203,
        ListBoxMap = 1204,
        GroupBox1 = 1205,
        CBTextures = 1206,
        CBSounds = 1207,
        CBSky = 1208,
        GroupBox2 = 1209,
        CBBsp = 1210,
        CBMap = 1211,
        Custom = 1212,
    };

    // Makes the window (not shown yet) and runs FormCreate; an error there
    // is reported and the window opens all the same.
    TMainForm();
    ~TMainForm();
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND handle() const { return m_window; }
    // A control by its id, also those of the panel on the left.
    HWND item(int id) const;
    // Shows it where [Window] of trovelin.ini left it (else centred).
    void show(int showCommand);
    // The menu's keys (Ctrl+O, Ctrl+E, Ctrl+I, Ctrl+Q, F5); true when msg was one.
    bool translateAccelerator(MSG& msg);

    // Adds the maps in order, as "Open/Add Map..." adds them, and shows the
    // lists once they are all in. The open dialog, a drop, the command line
    // and "Recent Maps" all add through here.
    void addMaps(const std::vector<std::string>& paths);

    // The status bar's parts: its messages, StatusMapLines ("street: 3
    // lines") and StatusSize ("143 files, 12.4 MB") at its right.
    static constexpr int StatusMessage = 0;
    static constexpr int StatusMapLines = 1;
    static constexpr int StatusSize = 2;

    void FormCreate();
    void FormClose();

    void MMFileOpenMapClick();
    void MMFileRescanClick();
    void MMFileClearClick();
    void MMFileExtractToClick();
    void MMFileConvertSFXClick();
    void MMFileVerifyClick();
    void MMFileExitClick();
    void MMEditInsertClick();
    void MMSetupPathClick();
    void MMSetupSFXClick();
    void MMSetupStockListsClick();
    void MMSetupDeepScanClick();
    void MMSetupReplaceArchiveClick();
    void MMSetupVerifyAfterClick();
    void MMSetupReleaseNotesClick();
    void MMSetupPackNotesClick();
    void MMSetupFollowNextMapsClick();
    void MMHelpAboutClick();
    void PMMapDeleteClick();
    void PMCustomLeaveOutClick();
    void PMCustomIncludeAgainClick();
    // Custom's own items, as a text box has them: the chosen lines onto the
    // clipboard (Ctrl+C), every line chosen (Ctrl+A).
    void PMCustomCopyClick();
    void PMCustomSelectAllClick();

    void SBOpenClick();
    void SBClearClick();
    void SBExtractClick();
    void SBInsertClick();
    void SBPathClick();
    void SBSfxOptionsClick();
    void SBAboutClick();

private:
    struct State;
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCommand(int id, int code);
    LRESULT onNotify(const NMHDR& notice);
    // The context menu of the map list or of Custom, at a point of the
    // screen (-1, -1: from the keyboard, at the list's focused line).
    void showContextMenu(HWND control, POINT at);

    HWND m_window = nullptr;
    std::unique_ptr<State> m_state;
};

// The program's start up to its message loop: the splash window, the
// application's title, then the main window, which runs FormCreate. The
// splash is gone when this returns, also when the main window could not be
// made; that error has been reported then, and the result is null.
std::unique_ptr<TMainForm> startUp();

#endif
