#pragma once
// The main window's work without a window: the map lists and everything the
// commands do with them, the conveniences kept in trovelin.ini, the stock
// lists, and the "Extract to ZIP..." run with its notes, conversion and
// verification. A window program owns one Session, turns its controls into
// calls, renders what the session hands its MainView, and opens the dialogs
// only it has. Messages and questions go through platform::prompts(), which
// each program installs.
#include "Progress.h"
#include "Settings.h"

#include "maps/MapIntake.h"
#include "packaging/PackProgress.h"
#include "platform/Prompts.h"
#include "readme/ReleaseNotes.h"
#include "verify/Verify.h"
#include "zipmaster/ZipMstr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace session {

// The core's notices as the message boxes of map analysis ("Error",
// "Warning"), in their order.
void showNotices(const maps::Notices& notices);

// The custom list as the window shows it.
struct CustomView {
    std::vector<std::string> lines; // every line, in the list's order
    // The status bar's tip: the lines missing under the install folder, or
    // empty (missingTipText).
    std::string missingTip;
    // At the status bar's right: the files packing takes and their size
    // ("143 files, 12.4 MB"); empty while the list is or no install path is
    // set.
    std::string sizeText;
};

// How one line of the custom list is marked.
struct LineMarks {
    bool missing = false; // no file under the install folder (red, struck out)
    bool leftOut = false; // not packed in this run (grey; wins over missing)
    bool ofMap = false;   // listed by the map selected in the Map List (a background)
    bool operator==(const LineMarks&) const = default;
};

// Which of "Leave Out" and "Include Again" the chosen lines allow.
struct LeaveOutChoice {
    bool anyIn = false;  // a line packed now
    bool anyOut = false; // a line left out
};

// The check marks "Extract to ZIP..." packs by, as they are when it starts.
struct RunChoices {
    bool replace = false;     // "Replace Existing Archive"
    bool packNotes = false;   // "Pack Notes"
    bool convert = false;     // "Auto Convert to SFX"
    bool verifyAfter = false; // "Verify After Packing"
};

// What the session has the window show; each call replaces what it showed.
class MainView {
public:
    virtual ~MainView() = default;
    // The Map List: the loaded maps' names, in order.
    virtual void showMaps(const std::vector<std::string>& names) = 0;
    // Custom anew (the marks come from Session::lineMarks), its tip and the
    // size at the status bar's right.
    virtual void showCustom(const CustomView& custom) = 0;
    // Empty (false) or loaded (true): the commands that need a map.
    virtual void setLoaded(bool loaded) = 0;
    // The "Recent Maps" menu changed (Session::recentMaps).
    virtual void recentMapsChanged() = 0;
    // The status bar's message: what it says now, and a new one (empty
    // clears it).
    virtual std::string statusMessage() const = 0;
    virtual void setStatusMessage(const std::string& text) = 0;
    // The packing progress window of "Extract to ZIP...": shown before the
    // first file is read (its Cancel calls Session::cancelRun), changed as
    // the component reports, closed and destroyed when the run ends.
    virtual void openProgress() = 0;
    virtual void changeProgress(const ProgressChange& change) = 0;
    virtual void closeProgress() = 0;
    // The report of a release verified, modal.
    virtual void showReport(const verify::Report& report, const std::string& release) = 0;
};

class Session {
public:
    // The archive component is made here with the settings packing relies
    // on, attended, its progress and messages taken by the session; owner is
    // the window it belongs to. Whoever packs with a password types it in
    // the window program's password window, which the program installs.
    explicit Session(MainView& view, void* owner = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The folder the program works in (the working directory when the
    // window was created) and trovelin.ini beside the program.
    void setAppDir(std::string appDir) { m_appDir = std::move(appDir); }
    const std::string& appDir() const { return m_appDir; }
    std::string settingsFile() const;
    // Whether the user made settings; without them the window runs "Setup
    // Path" before createLists.
    bool hasSettings() const;

    // Makes the map lists and loads the stock lists into them (what cannot
    // be read is shown), reads "Recent Maps" (recentMapsChanged).
    void createLists();
    // Forgets them (the window closes).
    void closeLists();
    // The map lists; null before createLists and after closeLists.
    const maps::MapIntake* lists() const { return m_intake.get(); }
    // The same, for the dialogs that add to them; throws platform::Error
    // when they are missing.
    maps::MapIntake& intake();

    // "Open/Add Map...": the open dialog (several maps at once, starting in
    // the last map folder), then addMaps.
    void openMaps(const maps::IntakeOptions& options);
    // Adds the maps in order, each as "Open/Add Map..." adds one, each map's
    // notices shown, and shows the lists once they are all in. The maps
    // given go to the front of "Recent Maps"; then one warning for those
    // packing would not find, one for those whose name the install holds
    // with other bytes. Errors are shown, never thrown: the open dialog, a
    // drop, the command line and "Recent Maps" all add through here.
    void addMaps(const std::vector<std::string>& paths, const maps::IntakeOptions& options);
    // "Rescan": every map read again with these options.
    void rescan(const maps::IntakeOptions& options);
    // "Delete" on the Map List: the map of that row taken out; false when
    // there is none. The custom list keeps what the other maps listed and
    // what was inserted by hand.
    bool deleteMap(size_t row, const maps::IntakeOptions& options);
    // "Clear All": the lists, the lines left out, the status bar's message
    // and tip.
    void clear();

    // Shows the custom list anew (MainView::showCustom), the lines missing
    // under the install folder looked for again.
    void showCustom();
    // The lines of the custom list missing under the install folder, as the
    // last showCustom found them.
    const std::vector<size_t>& missingLines() const { return m_missing; }
    // Each line's marks, selectedMap the Map List's selection (empty for
    // none).
    std::vector<LineMarks> lineMarks(const std::string& selectedMap) const;
    // At the status bar's right while selectedMap is selected ("street: 3
    // lines").
    std::string mapLinesText(const std::string& selectedMap) const;
    // Why the line is listed (lineExplanationText); empty for a line that is
    // no entry of the list.
    std::string lineExplanation(size_t line) const;
    // What the lines chosen allow in the context menu.
    LeaveOutChoice leaveOutChoice(const std::vector<size_t>& lines) const;
    // Takes the lines out of what is packed (out) or back in; whether any
    // changed. The window marks them again and shows sizeText.
    bool leaveOut(const std::vector<size_t>& lines, bool out);
    // The size at the status bar's right (CustomView::sizeText).
    std::string sizeText();

    // "Recent Maps" as kept in the settings.
    const RecentMaps& recentMaps() const { return m_recent; }
    // lastFolder() of the settings.
    std::string lastFolder(const std::string& windowKey, const std::string& pathKey) const;

    // "Build Stock Lists...": from the install path's .pak archives, asking
    // before it replaces lists that exist; reloaded for the maps added
    // afterwards; each outcome said in a message.
    void buildStockLists();

    // "Verify Release...": the release chosen (starting in the last archive
    // folder), then verifyRelease.
    void chooseAndVerify();
    // The release checked as the install path's game loads it, the status
    // bar saying "Verifying..." meanwhile; the report shown
    // (MainView::showReport), or one error when it is no release.
    void verifyRelease(const std::string& release);

    // "Release Notes...": its free fields, as last kept in this run, else
    // [Readme] of the settings; keepNotesFields after its OK, which stores
    // author and contact too.
    readme::FreeFields notesFields() const;
    void keepNotesFields(const readme::FreeFields& fields);

    // "Extract to ZIP...": warns when every line is left out; the save
    // dialog (the first map's name offered until one is chosen in this run);
    // packs the custom list with the progress window; names the files it
    // could not pack; packs the notes, converts, and after "Done." says on
    // the status bar what was written and verifies it, as choices say. Asked
    // for again while it runs, it does nothing.
    void extractTo(const RunChoices& choices);
    // The progress window's Cancel: the run stops, keeping an archive there
    // before as it was, or, once written, converting nothing.
    void cancelRun();
    bool running() const { return m_running; }
    // The save dialog of "Extract to ZIP...": the name chosen last is kept
    // for the rest of the run.
    const platform::FileDialogRequest& extractDialog() const { return m_extractDialog; }

    // The archive component, with the settings packing relies on.
    zipmaster::TZipMaster& zipMaster() { return *m_zipMaster; }
    // The progress counters, for the whole run of the program.
    packaging::PackCounters& counters() { return m_counters; }
    // The component's OnProgress and OnMessage, as the session installs them.
    void componentProgress(zipmaster::ProgressType type, const std::string& fileName, int32_t size);
    void componentMessage();

private:
    // After the lists changed: both shown, the commands' state, and with the
    // deep scan on the count of files missing on disk.
    void listsChanged(const maps::IntakeOptions& options);
    // The options, with the install folder set for the deep scan and the
    // next maps when on.
    maps::IntakeOptions prepareIntake(const maps::IntakeOptions& options);
    void warnAboutInstallCopies(size_t added);
    void packNotes(const std::string& archive);
    bool convertToProgram();
    // The status bar's account of what the run wrote.
    std::string writtenSummary(const std::string& archive, bool converted) const;
    // Closes the progress window and empties the status bar; once a run.
    void endRun();

    MainView& m_view;
    std::string m_appDir;
    std::unique_ptr<maps::MapIntake> m_intake;
    RecentMaps m_recent;
    std::vector<size_t> m_missing;
    std::unique_ptr<zipmaster::TZipMaster> m_zipMaster;
    packaging::PackCounters m_counters;
    platform::FileDialogRequest m_extractDialog;
    bool m_archiveChosen = false; // a name was chosen in "Extract to ZIP..."'s dialog
    std::optional<readme::FreeFields> m_notesFields;
    bool m_running = false;
    bool m_progressOpen = false;
    bool m_cancelled = false;
    int m_conversionMessages = 0; // the messages given while converting
};

} // namespace session
