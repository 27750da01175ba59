#pragma once
// The main window: the map list, the custom list and every command.
#include "maps/MapIntake.h"
#include "packaging/PackProgress.h"
#include "packaging/qt/Progress.h"
#include "readme/ReleaseNotes.h"
#include "platform/Prompts.h"
#include "session/Session.h"
#include "zipmaster/ZipMstr.h"

#include <QMainWindow>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

// What the window shows is what its session (session/) hands it as MainView;
// the handlers turn the controls into the session's calls.
class TMainForm : public QMainWindow, private session::MainView {
    Q_OBJECT
    // First, so that the members below that name its parts find it made.
    session::Session m_session;

public:
    // Runs FormCreate; an error there is reported and the window opens all
    // the same.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The working directory when the window was created.
    const std::string& appDir() const { return m_session.appDir(); }
    // trovelin.ini beside the program.
    std::string settingsFile() const;
    // The map lists; null before FormCreate made them and after FormClose.
    const maps::MapIntake* lists() const { return m_session.lists(); }
    // The same, for the dialogs that add to them; an error when they are
    // missing.
    maps::MapIntake& intake();
    // Fills Custom with the whole custom list, in its order, the lines with
    // no file under the install folder marked, and their names on the
    // status bar's tip.
    void showCustom();
    // Why the line of Custom is listed: its maps, entities and keys, or
    // "inserted"; empty for a line that is no entry of the list.
    QString lineExplanation(int line) const;
    // The lines of Custom marked as missing under the install folder.
    QList<int> missingLines() const;

    // Adds the maps in order, each as "Open/Add Map..." adds one, and shows
    // the lists once they are all in. The maps added go to the front of
    // "Recent Maps"; those packing would not find (maps::packingMissesMap)
    // are named in one warning. The open dialog, a drop on the window, the
    // command line and "Recent Maps" all add through here.
    void addMaps(const std::vector<std::string>& paths);
    // "Recent Maps", most recent first, as kept in [Recent Maps] of
    // trovelin.ini.
    const std::vector<std::string>& recentMaps() const { return m_session.recentMaps().paths(); }
    static constexpr size_t RecentMapsKept = session::RecentMaps::Kept;

    QMenuBar* MainMenu;
    QMenu *MMFile, *MMEdit, *MMSetup, *MMHelp;
    QAction *MMFileOpenMap, *MMFileClear, *MMFileExtractTo, *MMFileConvertSFX, *MMFileExit;
    // "Recent Maps": one item a map, disabled while its file is missing.
    QMenu* MMFileRecent;
    // "Rescan": every listed map read again with the boxes as they are now.
    QAction* MMFileRescan;
    // "Verify Release...": a ZIP or program checked as a player's game loads
    // it, the report in a window of its own.
    QAction* MMFileVerify;
    QAction* MMEditInsert;
    QAction *MMSetupPath, *MMSetupSFX, *MMSetupStockLists;
    // "Deep Scan": checkable, kept as [Options] DeepScan of trovelin.ini.
    QAction* MMSetupDeepScan;
    // "Replace Existing Archive": checkable, kept as [Options] ReplaceArchive;
    // checked, "Extract to ZIP..." writes the archive afresh.
    QAction* MMSetupReplaceArchive;
    // "Verify After Packing": checkable, kept as [Options] VerifyAfterPacking;
    // checked, "Extract to ZIP..." ends with the report of what it wrote.
    QAction* MMSetupVerifyAfter;
    // "Release Notes...": the notes of the listed maps and their free fields.
    QAction* MMSetupReleaseNotes;
    // "Pack Notes": checkable, kept as [Options] PackNotes; checked, "Extract
    // to ZIP..." adds the notes as main/maps/<first map>.txt.
    QAction* MMSetupPackNotes;
    // "Follow Next Maps": checkable, kept as [Options] FollowNextMaps;
    // checked, a map added brings its next maps under the install along.
    QAction* MMSetupFollowNextMaps;
    QAction* MMHelpAbout;

    QToolBar* ToolBar;
    QToolButton *SBOpen, *SBClear, *SBExtract, *SBInsert, *SBPath, *SBSfxOptions, *SBAbout;

    QStatusBar* StatusBar;
    // At the status bar's right, beside its messages: the custom list's files
    // on disk and what they weigh ("143 files, 12.4 MB"), after every change
    // of the list; empty while the list is or no install path is set.
    QLabel* StatusSize;
    // Beside it, while a map of the Map List is selected, how many lines are
    // that map's ("sr_alley: 12 lines").
    QLabel* StatusMapLines;

    QFrame* Panel1;
    QLabel* Label1;
    QListWidget* ListBoxMap;
    // The map list's context menu item "Delete" (the Delete key on the list).
    QAction* PMMapDelete;
    QGroupBox* GroupBox1;
    QCheckBox *CBTextures, *CBSounds, *CBSky;
    QGroupBox* GroupBox2;
    QCheckBox *CBBsp, *CBMap;

    QPlainTextEdit* Custom;
    // The custom list's context menu items "Leave Out" (the Delete key on the
    // list) and "Include Again": the lines of the selection, else the line
    // of the text cursor, taken out of what is packed in this run (shown
    // greyed, their text unchanged) or back in.
    QAction *PMCustomLeaveOut, *PMCustomIncludeAgain;

    // The file-save dialog of "Extract to ZIP...": set up anew each time; the
    // name chosen last is kept for the rest of the run, and until one is
    // chosen the first map's name with ".zip" is offered.
    const platform::FileDialogRequest& ExtractDialog;

    // The archive component, with the settings packing relies on.
    zipmaster::TZipMaster* const ZipMaster;
    // The progress counters, for the whole run of the program.
    packaging::PackCounters& Counters;
    // The progress window while "Extract to ZIP..." runs, else null.
    TProgressForm* progressForm() const { return m_progress; }

    // The component's OnProgress and OnMessage.
    void ZipMasterProgress(zipmaster::TZipMaster* Sender, zipmaster::ProgressType ProgrType,
                           const std::string& Filename, int32_t FileSize);
    void ZipMasterMessage(zipmaster::TZipMaster* Sender, int32_t ErrCode, const std::string& Message);

public slots:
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
    // Rebuilds the stock lists from the .pak archives of the install path,
    // asking before it replaces lists that exist, and reloads them.
    void MMSetupStockListsClick();
    // Stores the new mark of "Deep Scan"; maps added from now on follow it.
    void MMSetupDeepScanClick();
    // Stores the new mark of "Replace Existing Archive".
    void MMSetupReplaceArchiveClick();
    // Stores the new mark of "Verify After Packing".
    void MMSetupVerifyAfterClick();
    // Opens the notes; OK keeps their fields for packing and stores author
    // and contact.
    void MMSetupReleaseNotesClick();
    // Stores the new mark of "Pack Notes".
    void MMSetupPackNotesClick();
    // Stores the new mark of "Follow Next Maps"; maps added from now on follow it.
    void MMSetupFollowNextMapsClick();
    void MMHelpAboutClick();
    // Takes the selected map out of the map list; the custom list keeps what
    // the other maps listed and what was inserted by hand.
    void PMMapDeleteClick();
    void PMCustomLeaveOutClick();
    void PMCustomIncludeAgainClick();

    void SBOpenClick();
    void SBClearClick();
    void SBExtractClick();
    void SBInsertClick();
    void SBPathClick();
    void SBSfxOptionsClick();
    void SBAboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Custom's tips: the line under the mouse explained.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Maps dropped on the window are added; other files are left alone.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenu();
    void createToolBar();
    void createPanels();

    // Read one map into the intake's findings, showing what its reader says.
    void ReadBspFile(const std::string& path);
    void ReadMapFile(const std::string& path);

    // The five check boxes and the marks of the deep scan and the next maps.
    maps::IntakeOptions intakeOptions() const;
    // The menu's items of "Recent Maps" anew, the files' state read now.
    void showRecentMaps();
    void restoreWindow();
    void rememberWindow();
    // Stores the mark of the item as it is now (Qt has moved it already).
    void storeMark(session::Mark mark, const QAction* item);
    // Custom's marks, each line's in one format: missing under the install
    // folder (red, struck out), left out (grey), listed by the map selected
    // in the Map List (a background).
    void markLines();
    // After the Map List's selection changed: its map's lines marked, and
    // how many on the status bar.
    void showMapLines();
    // The name of the map selected in the Map List, or empty.
    std::string selectedMap() const;
    // The lines of Custom the selection covers, else the text cursor's.
    std::vector<size_t> chosenLines() const;
    // Takes the chosen lines out of what is packed (out) or back in.
    void leaveOut(bool out);
    // The custom list's context menu at a point of Custom.
    void showCustomMenu(const QPoint& at);
    // The explanation of the line the text cursor rests on, at the cursor.
    void explainCursorLine();

    // What the session has the window show.
    void showMaps(const std::vector<std::string>& names) override;
    void showCustom(const session::CustomView& custom) override;
    void setLoaded(bool loaded) override;
    void recentMapsChanged() override;
    std::string statusMessage() const override;
    void setStatusMessage(const std::string& text) override;
    void openProgress() override;
    void changeProgress(const session::ProgressChange& change) override;
    void closeProgress() override;
    void showReport(const verify::Report& report, const std::string& release) override;

    QPointer<TProgressForm> m_progress;
};

// The program's start up to its message loop: the splash window, the
// application's title, then the main window made by create (a plain
// TMainForm when empty), which runs FormCreate. The splash is gone when this
// returns, also when the main window could not be made; that error has been
// reported then, and the result is null.
std::unique_ptr<TMainForm> startUp(const std::function<std::unique_ptr<TMainForm>()>& create = {});
