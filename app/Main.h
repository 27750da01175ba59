#pragma once
// The main window: the map list, the custom list and every command.
#include "maps/MapIntake.h"
#include "packaging/PackProgress.h"
#include "packaging/Progress.h"
#include "platform/Prompts.h"
#include "zipmaster/ZipMstr.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QCheckBox;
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

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate; an error there is reported and the window opens all
    // the same.
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The working directory when the window was created.
    const std::string& appDir() const { return m_appDir; }
    // trovelin.ini beside the program.
    std::string settingsFile() const;
    // The map lists; null before FormCreate made them and after FormClose.
    const maps::MapIntake* lists() const { return m_intake.get(); }
    // The same, for the dialogs that add to them; an error when they are
    // missing.
    maps::MapIntake& intake();
    // Fills Custom with the whole custom list, in its order.
    void showCustom();

    QMenuBar* MainMenu;
    QMenu *MMFile, *MMEdit, *MMSetup, *MMHelp;
    QAction *MMFileOpenMap, *MMFileClear, *MMFileExtractTo, *MMFileConvertSFX, *MMFileExit;
    QAction* MMEditInsert;
    QAction *MMSetupPath, *MMSetupSFX, *MMSetupStockLists;
    // "Deep Scan": checkable, kept as [Options] DeepScan of trovelin.ini.
    QAction* MMSetupDeepScan;
    QAction* MMHelpAbout;

    QToolBar* ToolBar;
    QToolButton *SBOpen, *SBClear, *SBExtract, *SBInsert, *SBPath, *SBSfxOptions, *SBAbout;

    QStatusBar* StatusBar;

    QFrame* Panel1;
    QLabel* Label1;
    QListWidget* ListBoxMap;
    QGroupBox* GroupBox1;
    QCheckBox *CBTextures, *CBSounds, *CBSky;
    QGroupBox* GroupBox2;
    QCheckBox *CBBsp, *CBMap;

    QPlainTextEdit* Custom;

    // The file-open dialog of "Open/Add Map...": title and filter are fixed,
    // the starting folder is set each time.
    platform::FileDialogRequest OpenDialog;
    // The file-save dialog of "Extract to ZIP...": set up anew each time; the
    // name chosen last is kept for the rest of the run.
    platform::FileDialogRequest ExtractDialog;

    // The archive component, with the settings packing relies on.
    std::unique_ptr<zipmaster::TZipMaster> ZipMaster;
    // The progress counters, for the whole run of the program.
    packaging::PackCounters Counters;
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
    void MMFileClearClick();
    void MMFileExtractToClick();
    void MMFileConvertSFXClick();
    void MMFileExitClick();
    void MMEditInsertClick();
    void MMSetupPathClick();
    void MMSetupSFXClick();
    // Rebuilds the stock lists from the .pak archives of the install path,
    // asking before it replaces lists that exist, and reloads them.
    void MMSetupStockListsClick();
    // Stores the new mark of "Deep Scan"; maps added from now on follow it.
    void MMSetupDeepScanClick();
    void MMHelpAboutClick();

    void SBOpenClick();
    void SBClearClick();
    void SBExtractClick();
    void SBInsertClick();
    void SBPathClick();
    void SBSfxOptionsClick();
    void SBAboutClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenu();
    void createToolBar();
    void createPanels();

    void ReadBspFile(const std::string& path);
    void ReadMapFile(const std::string& path);

    maps::IntakeOptions intakeOptions() const;
    // Empty (false) or loaded (true): the commands that need a map.
    void setLoadedState(bool loaded);
    void showLists();
    void setUpZipMaster();
    void extractTo();
    // Closes and destroys the progress window and empties the status bar;
    // nothing once the run has ended.
    void endRun();
    // The status bar's account of a run that wrote archive (and, when
    // converted, the program that took its place).
    std::string writtenSummary(const std::string& archive, bool converted) const;

    std::string m_appDir;
    std::unique_ptr<maps::MapIntake> m_intake;
    QPointer<TProgressForm> m_progress;
    bool m_extracting = false;
    bool m_cancelled = false; // the progress window's Cancel was pressed
    // The messages given while converting.
    int m_conversionMessages = 0;
};

// The program's start up to its message loop: the splash window, the
// application's title, then the main window made by create (a plain
// TMainForm when empty), which runs FormCreate. The splash is gone when this
// returns, also when the main window could not be made; that error has been
// reported then, and the result is null.
std::unique_ptr<TMainForm> startUp(const std::function<std::unique_ptr<TMainForm>()>& create = {});
