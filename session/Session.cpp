/*
 * Carries out the window's commands: adding, removing and rescanning maps, building the stock
 * lists, packing a release and verifying one. createLists must run before the commands that go
 * through intake(), which throws without the lists. After a change listsChanged hands the lists to
 * the view, and showCustom refills m_missing, the line numbers from which marks and explanations
 * are made. A pack runs from extractTo through the component, whose callbacks lead back here to
 * move the progress window, and ends in endRun. The install path is read anew from the settings
 * where a command needs it.
 */
#include "Session.h"

#include "Texts.h"

#include "maps/MapPlace.h"
#include "maps/StockListBuilder.h"
#include "maps/StockLists.h"
#include "packaging/PackRun.h"
#include "packaging/ReleaseSize.h"
#include "platform/Error.h"
#include "platform/Hooks.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace session {

// Shows a message for each notice, in the order they were gathered.
void showNotices(const maps::Notices& notices)
{
    for (const maps::Notice& n : notices)
        n.kind == maps::NoticeKind::Error ? platform::showError(n.text) : platform::showWarning(n.text);
}

namespace {

// A bare file name has no parent, so "dock.bsp" gives an empty text.
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

} // namespace

// The callbacks hold a plain pointer to this session, so it must stay at its address for as long
// as the component it owns can call back.
Session::Session(MainView& view, void* owner)
    : m_view(view), m_zipMaster(std::make_unique<zipmaster::TZipMaster>(owner))
{
    using namespace zipmaster;
    packaging::setUpForPacking(*m_zipMaster);
    // Comes after setUpForPacking, so that this value is the one that stands.
    m_zipMaster->SetUnattended(false);
    m_zipMaster->OnProgress = [this](TZipMaster*, ProgressType type, const std::string& name, int32_t size) {
        componentProgress(type, name, size);
    };
    m_zipMaster->OnMessage = [this](TZipMaster*, int32_t, const std::string&) { componentMessage(); };
}

Session::~Session() = default;

// Worked out from m_appDir at each call, so m_appDir must be set before createLists or any command
// that reads or stores a setting.
std::string Session::settingsFile() const { return platform::besideProgram(m_appDir, "trovelin.ini"); }

bool Session::hasSettings() const { return platform::fileExists(settingsFile()); }

// A second call replaces the intake with a new one, and the maps held until then are gone. The
// view is told last, when the recent maps are loaded.
void Session::createLists()
{
    m_intake = std::make_unique<maps::MapIntake>();
    showNotices(maps::loadStockLists(m_appDir, m_intake->stock));
    m_recent.load(settingsFile());
    m_view.recentMapsChanged();
}

// From here on intake() throws, while the const queries, which test m_intake themselves, answer
// with empty results and clear() still works.
void Session::closeLists() { m_intake.reset(); }

// The one place that checks for the lists on behalf of the commands; taking the reference first
// stops a command before it has changed anything.
maps::MapIntake& Session::intake()
{
    if (!m_intake) throw platform::Error("The map lists were not created");
    return *m_intake;
}

// Hands the options back unchanged; what counts is the side effect. A deep scan or following the
// next maps needs the install folder, so the intake gets the current one before it reads a map.
// With neither option its path stays as it was.
maps::IntakeOptions Session::prepareIntake(const maps::IntakeOptions& options)
{
    if (options.deep || options.follow) intake().installPath = platform::readInstallPath(settingsFile());
    return options;
}

void Session::openMaps(const maps::IntakeOptions& options)
{
    intake(); // no dialog without the lists to add to
    platform::FileDialogRequest request;
    request.title = "Open Map File";
    request.filter = "Map Files(*.map,*.bsp)|*.MAP;*.BSP";
    request.initialDir = lastFolder("LastMapFolder", "DefaultMapPath");
    const std::vector<std::string> chosen = platform::prompts().openFiles(request);
    if (!chosen.empty()) addMaps(chosen, options);
}

// Keeps two tallies, since one chosen map can bring others along. If a.bsp leads to b.bsp and
// c.bsp, picked holds a.bsp alone and added is 3: the recent maps get what the user chose, while
// the check of install copies covers all three.
void Session::addMaps(const std::vector<std::string>& paths, const maps::IntakeOptions& given)
{
    platform::guarded([&] {
        maps::MapIntake& lists = intake();
        const maps::IntakeOptions options = prepareIntake(given);
        std::vector<std::string> picked; // without the next maps followed
        size_t added = 0;
        for (const std::string& path : paths) {
            maps::Notices notices;
            const std::vector<std::string> these = lists.addMapFollowing(path, options, notices);
            if (!these.empty()) picked.push_back(path);
            added += these.size();
            showNotices(notices);
        }
        // Nothing new came in, so the views, the recent maps and the remembered folder stay as
        // they are. Past this line picked is not empty, which picked.back() below relies on.
        if (added == 0) return;
        listsChanged(options);
        m_recent.add(picked, settingsFile());
        m_view.recentMapsChanged();
        remember(settingsFile(), "Window", "LastMapFolder", folderOf(picked.back()));
        warnAboutInstallCopies(added);
    });
}

// added must be the number of maps just appended and no more than are held, or the start of the
// loop lies before the list. With 5 held and 2 added it begins at the fourth. Findings are
// gathered over all these maps, so the user sees at most two warnings instead of one for each map.
void Session::warnAboutInstallCopies(size_t added)
{
    const std::string install = platform::readInstallPath(settingsFile());
    const std::vector<maps::AddedMap>& held = intake().addedMaps();
    std::vector<std::string> missed;
    std::string differing;
    // The maps just added are the last ones held.
    for (auto m = held.end() - static_cast<std::ptrdiff_t>(added); m != held.end(); ++m) {
        if (maps::packingMissesMap(*m, install)) missed.push_back(m->path);
        const std::string copy = maps::differingInstallCopy(*m, install);
        if (!copy.empty()) differing += (differing.empty() ? "" : "\n\n") + maps::differingCopyWarning(m->path, copy);
    }
    if (!missed.empty()) platform::showWarning(unfoundMapsWarning(missed, install));
    if (!differing.empty()) platform::showWarning(differing);
}

// The install path is refreshed before the scan that uses it. Notices are shown before the views
// change, and a deep scan gets its new count from listsChanged.
void Session::rescan(const maps::IntakeOptions& given)
{
    maps::MapIntake& lists = intake();
    const maps::IntakeOptions options = prepareIntake(given);
    maps::Notices notices;
    lists.rescan(options, notices);
    showNotices(notices);
    if (!options.deep) m_view.setStatusMessage(""); // a count from before no longer holds
    listsChanged(options);
}

bool Session::deleteMap(size_t row, const maps::IntakeOptions& given)
{
    maps::MapIntake& lists = intake();
    // The list shows loadedMaps in its order: the row names the map, in its
    // own bytes.
    if (row >= lists.loadedMaps.size()) return false;
    // A copy, not a reference: removeMap takes the item out of the list the name comes from.
    const std::string name = lists.loadedMaps.items()[row];
    // When the intake did not remove the map nothing has changed, so the view is not refreshed.
    if (!lists.removeMap(name)) return false;
    const maps::IntakeOptions options = prepareIntake(given);
    if (!options.deep) m_view.setStatusMessage("");
    listsChanged(options);
    return true;
}

// Works without an intake too, so it can be called before createLists or after closeLists.
// m_missing is emptied along with the lists because its numbers mean lines of the old custom list.
void Session::clear()
{
    m_view.setLoaded(false);
    if (m_intake) m_intake->clear();
    m_view.showMaps({});
    // What the status bar said was about the lists just cleared.
    m_missing.clear();
    m_view.showCustom({});
    m_view.setStatusMessage("");
}

// Uses m_intake without a check, so callers must have gone through intake() first. showCustom has
// to run before the count at the end, since it is what fills m_missing.
void Session::listsChanged(const maps::IntakeOptions& options)
{
    m_view.showMaps(m_intake->loadedMaps.items());
    showCustom();
    m_view.setLoaded(!m_intake->loadedMaps.empty() || !m_intake->custom.empty());
    // Deep scan: what packing would miss, before the user packs; the lines
    // showCustom marked, unless there is no install folder to look in.
    if (!options.deep) return;
    // With no install path in the intake showCustom may have marked nothing, and m_missing would
    // then say 0; the intake's own count is asked instead.
    const size_t missing = m_intake->installPath.empty() ? m_intake->missingOnDisk().size() : m_missing.size();
    m_view.setStatusMessage(maps::missingOnDiskText(missing));
}

// Rebuilds the view of the custom list and m_missing together. m_missing takes the line numbers in
// rising order for later marks, while the local missing takes the same entries as text for the
// tip.
void Session::showCustom()
{
    maps::MapIntake& lists = intake();
    CustomView view;
    view.lines = lists.custom.items();
    // Only marks: the lines stay exactly what the maps listed.
    const std::string install = platform::readInstallPath(settingsFile());
    // Emptied even when no folder is set: numbers from an earlier list would mark the wrong lines.
    m_missing.clear();
    std::vector<std::string> missing;
    // Without an install folder there is nothing to compare with, so no line is called missing.
    if (!install.empty() && !lists.custom.empty()) {
        // Set before installFiles() is asked, so that the files are those of the folder in the
        // settings now. sizeText below relies on this too, and is called under the same two
        // conditions.
        lists.installPath = install;
        const maps::InstallFiles& files = lists.installFiles();
        for (size_t i = 0; i < lists.custom.size(); ++i) {
            const std::string& entry = lists.custom[i];
            if (!files.missingOnDisk(entry)) continue;
            m_missing.push_back(i);
            missing.push_back(entry);
        }
    }
    view.missingTip = missingTipText(install, missing);
    view.sizeText = install.empty() || lists.custom.empty() ? std::string() : sizeText();
    m_view.showCustom(view);
}

// Weighs packedEntries and not custom, so that the size is that of what would be packed, without
// the lines left out.
std::string Session::sizeText()
{
    maps::MapIntake& lists = intake();
    return packaging::releaseSizeText(packaging::measureRelease(lists.packedEntries(), lists.installFiles()));
}

// Gives one element for each line of the custom list, at the same index. The three marks are
// independent, so a line can be missing, left out and of the selected map at once.
std::vector<LineMarks> Session::lineMarks(const std::string& selectedMap) const
{
    if (!m_intake) return {};
    std::vector<LineMarks> marks(m_intake->custom.size());
    // m_missing dates from the last showCustom, so a number may lie past the end of a list that
    // has become shorter since; the test drops it.
    for (const size_t line : m_missing)
        if (line < marks.size()) marks[line].missing = true;
    // leftOut holds the entries' texts, not line numbers, so a mark goes with the entry wherever
    // it stands in the list.
    for (size_t i = 0; i < marks.size(); ++i) marks[i].leftOut = m_intake->leftOut.contains(m_intake->custom[i]);
    if (!selectedMap.empty())
        for (const size_t line : m_intake->linesOf(selectedMap))
            if (line < marks.size()) marks[line].ofMap = true;
    return marks;
}

std::string Session::mapLinesText(const std::string& selectedMap) const
{
    // The session:: is needed: inside the class the bare name finds this one-argument member and
    // hides the free function. Without lists the count is 0.
    return session::mapLinesText(selectedMap, m_intake ? m_intake->linesOf(selectedMap).size() : 0);
}

// A line past the end, or any line while there are no lists, gives an empty text.
std::string Session::lineExplanation(size_t line) const
{
    if (!m_intake || line >= m_intake->custom.size()) return {};
    const std::string& entry = m_intake->custom[line];
    bool missing = false;
    for (const size_t m : m_missing) missing = missing || m == line;
    return lineExplanationText(m_intake->sources.find(entry), missing, m_intake->leftOut.contains(entry));
}

// Both flags can come out true: with one chosen line left out and another not, anyOut and anyIn
// are both set. Lines past the end set neither, so an empty or outdated selection leaves the
// choice as constructed.
LeaveOutChoice Session::leaveOutChoice(const std::vector<size_t>& lines) const
{
    LeaveOutChoice choice;
    if (!m_intake) return choice;
    for (const size_t line : lines)
        if (line < m_intake->custom.size())
            (m_intake->leftOut.contains(m_intake->custom[line]) ? choice.anyOut : choice.anyIn) = true;
    return choice;
}

// Touches only the intake, not the view; the result tells the caller whether there is something to
// show anew. It is true as soon as one line changed.
bool Session::leaveOut(const std::vector<size_t>& lines, bool out)
{
    maps::MapIntake& lists = intake();
    bool changed = false;
    for (const size_t line : lines) {
        if (line >= lists.custom.size()) continue;
        const std::string& entry = lists.custom[line];
        // The line is already as asked, so it is not counted as a change; this also keeps an entry
        // from being added a second time.
        if (out == lists.leftOut.contains(entry)) continue;
        if (out) lists.leftOut.add(entry);
        else lists.leftOut.remove(entry);
        changed = true;
    }
    return changed;
}

// Qualified with session:: because the member hides the free function of the same name.
std::string Session::lastFolder(const std::string& windowKey, const std::string& pathKey) const
{
    return session::lastFolder(settingsFile(), m_appDir, windowKey, pathKey);
}

// Works in stages that each may end the command: names are gathered in memory, the user is asked,
// and only then are files written. A refusal or a failed build therefore leaves the old lists on
// disk. The custom list of the maps already held is not worked out again here.
void Session::buildStockLists()
{
    maps::MapIntake& lists = intake();
    const std::string install = platform::readInstallPath(settingsFile());
    if (install.empty()) {
        platform::showError("No install path is set. Choose it with Setup, Path... first.");
        return;
    }
    maps::StockBuild build;
    std::string error;
    if (!maps::buildStockNames(install, build, error)) {
        platform::showError("The stock lists could not be built: " + error + ". Nothing was changed.");
        return;
    }
    // Each skipped archive begins with its own line break, so the text can be put straight after a
    // heading in either message below.
    std::string skipped;
    for (const maps::PakProblem& p : build.paksSkipped) skipped += "\n" + p.path + ": " + p.reason;
    // With no archive read there are no names worth writing, and going on would replace the
    // existing lists.
    if (build.paksRead.empty()) {
        platform::showError("No .pak archive could be read in " + build.gameFolder +
                            ". The stock lists were not changed." + (skipped.empty() ? "" : "\n" + skipped));
        return;
    }
    // The question is asked as soon as one of the list files exists; where none does, nothing can
    // be lost and the lists are written at once.
    bool exist = false;
    for (const char* name : maps::StockFileNames)
        exist = exist || platform::fileExists(platform::besideProgram(m_appDir, name));
    if (exist && platform::prompts().message("Replace the stock lists in " + m_appDir + " with the names found in " +
                                                 std::to_string(build.paksRead.size()) + " .pak archive(s) of " +
                                                 build.gameFolder + "?",
                                             platform::applicationTitle(), platform::Icon::Question,
                                             platform::Buttons::YesNo) != platform::Answer::Yes)
        return;
    if (!maps::writeStockNames(m_appDir, build.names, error)) {
        platform::showError("The stock lists could not be written: " + error + ". The old lists are kept.");
        return;
    }
    // Maps added from now on are weighed against the new lists.
    lists.stock = maps::StockLists{};
    showNotices(maps::loadStockLists(m_appDir, lists.stock));
    std::string text = "Stock lists built from " + std::to_string(build.paksRead.size()) +
                       " .pak archive(s): " + std::to_string(build.names.textures.size()) + " textures, " +
                       std::to_string(build.names.sounds.size()) + " sounds, " +
                       std::to_string(build.names.skys.size()) + " skies.";
    if (!skipped.empty()) text += "\n\nThese archives were skipped:" + skipped;
    platform::prompts().message(text, platform::applicationTitle(),
                                skipped.empty() ? platform::Icon::Information : platform::Icon::Warning,
                                platform::Buttons::Ok);
}

// Reads the same LastArchiveFolder key that extractTo stores. The folder chosen here is not
// stored, and closing the dialog without a choice does nothing.
void Session::chooseAndVerify()
{
    platform::FileDialogRequest request;
    request.title = "Verify Release";
    request.filter = "Releases (*.zip,*.exe)|*.zip;*.exe";
    request.initialDir = lastFolder("LastArchiveFolder", "DefaultExtractPath");
    const std::optional<std::string> chosen = platform::prompts().openFile(request);
    if (chosen) verifyRelease(*chosen);
}

// The cursor and the status text are put back before either result is shown, so neither an error
// message nor the report appears under "Verifying...".
void Session::verifyRelease(const std::string& release)
{
    const std::string install = platform::readInstallPath(settingsFile());
    // What the status bar said (the account of a pack) comes back after.
    const std::string said = m_view.statusMessage();
    m_view.setStatusMessage("Verifying...");
    platform::setBusyCursor(true);
    const verify::Report report = verify::verifyRelease(release, install, {});
    platform::setBusyCursor(false);
    m_view.setStatusMessage(said);
    if (!report.error.empty()) {
        platform::showError("The release could not be verified: " + report.error);
        return;
    }
    m_view.showReport(report, release);
}

// Once keepNotesFields has run, its copy wins and the settings are not read again, because the
// file may hold older texts for everything but the author and the contact.
readme::FreeFields Session::notesFields() const
{
    return m_notesFields ? *m_notesFields : readme::readFreeFields(platform::IniFile(settingsFile()));
}

// All six fields live on in memory for this session, but only two reach the file, so the
// description, credits, bugs and permissions typed here end with the session.
void Session::keepNotesFields(const readme::FreeFields& fields)
{
    m_notesFields = fields;
    platform::IniFile ini(settingsFile());
    readme::rememberAuthor(ini, fields);
}

// Expects the archive to be written already, so extractTo calls it after packing and before any
// conversion. Failures here end in a warning and not in an error: the release itself stands
// without the notes.
void Session::packNotes(const std::string& archive)
{
    const std::string entry = readme::notesEntry(intake());
    if (entry.empty()) {
        platform::showWarning("The release notes need a map, whose name they take: none were packed.");
        return;
    }
    bool replaced = false;
    const std::string text = readme::archiveText(readme::releaseNotes(intake(), notesFields()), replaced);
    const packaging::PackOutcome outcome = packaging::packGeneratedFile(*m_zipMaster, archive, entry, text);
    if (!outcome.written()) {
        std::string why;
        for (const packaging::PackProblem& p : outcome.problems) why += "\n" + p.text;
        // substr(1) drops the leading slash, so "/main/maps/dock.txt" is shown as
        // "main/maps/dock.txt".
        platform::showWarning("The release notes " + entry.substr(1) + " could not be packed:" + why);
    } else if (replaced) {
        platform::showWarning(
            "The release notes hold characters that Windows-1252 has no place for; they are "
            "packed as \"?\".");
    }
}

// Asks for a name, packs, adds the notes, converts, sums up and verifies, in that order, since
// each step works on the file the one before left. A step that wrote no archive ends the run,
// while problems in a written one only warn.
void Session::extractTo(const RunChoices& choices)
{
    // The windows stay live while packing, so the command can be asked for
    // again meanwhile; the component would refuse that run anyway.
    if (m_running) return;
    // Lines in the list but none to pack means that all are left out. An empty list does not match
    // and goes on to the packing itself.
    if (m_intake && !m_intake->custom.empty() && m_intake->packedEntries().empty()) {
        platform::showWarning("Every line of the list is left out: there is nothing to pack.");
        return;
    }
    const std::string install = platform::readInstallPath(settingsFile());
    m_extractDialog.initialDir = lastFolder("LastArchiveFolder", "DefaultExtractPath");
    m_extractDialog.title = "Extract to ...";
    m_extractDialog.filter = "Zip Files (*.zip)|*.zip";
    m_extractDialog.defaultExt = "zip";
    // Until a name is chosen in this run, the first map's name is offered.
    if (!m_archiveChosen) m_extractDialog.fileName = offeredArchiveName(m_intake.get());
    const std::optional<std::string> chosen = platform::prompts().saveFile(m_extractDialog);
    if (!chosen) return;
    m_archiveChosen = true;
    m_extractDialog.fileName = *chosen;
    // The dialog keeps the name as it was chosen, while the run uses archive, which has the
    // extension. Using the chosen name further down could mean another file.
    const std::string archive = withZipExtension(*chosen);
    // Stored before packing, so the folder is remembered even if the run fails or is cancelled.
    remember(settingsFile(), "Window", "LastArchiveFolder", folderOf(archive));

    // Whatever ends the command, the progress window and "Packing..." go with it.
    struct EndOfRun {
        Session& session;
        // Runs on each way out below, an exception included. Where endRun was already called by
        // hand, m_running is false and this call does nothing.
        ~EndOfRun() { session.endRun(); }
    } endOfRun{*this};
    // endRun acts only while this is true, so it is set before the window opens. m_cancelled is
    // cleared with it, as a flag left from an earlier run would hold back the notes and the
    // conversion.
    m_running = true;
    m_cancelled = false;
    m_view.setStatusMessage("Packing...");
    m_view.openProgress();
    // Until this is set componentProgress passes nothing on, so no change reaches a window that is
    // not open yet.
    m_progressOpen = true;
    platform::processEvents(); // drawn before the first file is read

    const packaging::PackOutcome outcome =
        packaging::packCustomList(*m_zipMaster, intake(), archive, install, choices.replace);
    // Tested before the general failure below, because a cancelled run has written nothing either
    // and would otherwise be shown as an error.
    if (m_cancelled && !outcome.written()) {
        // The archive is as it was before; nothing is converted.
        endRun();
        // endRun has come first, so the progress window is gone before this message waits for an
        // answer.
        platform::prompts().message("Cancelled.", "Information", platform::Icon::Information, platform::Buttons::Ok);
        return;
    }
    if (!outcome.written()) {
        // Nothing to convert: the conversion would only add a message that
        // misleads ("no zip file specified"), or turn an older archive of
        // that name into a program. The run ends with why, said once.
        endRun();
        if (outcome.problems.empty() && !outcome.componentMessage.empty()) return; // it said so itself
        platform::showError(packaging::notWrittenText(outcome, archive));
        return;
    }
    // Otherwise "Done." would pass a broken package off as complete.
    if (!outcome.problems.empty()) platform::showWarning(problemsText(outcome));

    // Before a conversion, so that the program carries them too.
    if (choices.packNotes && !m_cancelled) packNotes(archive);
    // A cancel that came once the archive was written stops the conversion.
    const bool converted = choices.convert && !m_cancelled && convertToProgram();
    // Must come before the summary, because endRun empties the status bar. The later call from
    // endOfRun returns at once and leaves the summary standing.
    endRun();
    // Stays once "Done." is gone, so what was written can still be read.
    m_view.setStatusMessage(writtenSummary(archive, converted));
    platform::prompts().message("Done.", "Information", platform::Icon::Information, platform::Buttons::Ok);
    // Once converted, the component names the program.
    if (choices.verifyAfter) verifyRelease(converted ? m_zipMaster->ZipFileName() : archive);
}

// Only asks for the end and does not wait for it. The component is told to stop what it is doing,
// and m_cancelled keeps extractTo from starting the notes or the conversion if the archive was
// written in time.
void Session::cancelRun()
{
    m_cancelled = true;
    m_zipMaster->SetCancelRequested(true);
}

bool Session::convertToProgram()
{
    // Set to 0 first, so that messages from the packing before do not count as an explanation of a
    // failed conversion.
    m_conversionMessages = 0;
    const int result = packaging::convertToProgram(*m_zipMaster, platform::IniFile(settingsFile()), m_appDir);
    // Failures after the preconditions say nothing themselves.
    if (result != 0 && m_conversionMessages == 0)
        platform::showError(conversionFailureText(result, m_zipMaster->SFXFailureReason(), m_zipMaster->ZipFileName()));
    return result == 0;
}

std::string Session::writtenSummary(const std::string& archive, bool converted) const
{
    // Once converted, the component names the program.
    const std::string file = converted ? m_zipMaster->ZipFileName() : archive;
    std::error_code error;
    // The form with an error code does not throw when the file cannot be read. It then returns the
    // largest value of its type, which is why the next line puts 0 in its place.
    const uintmax_t size = std::filesystem::file_size(file, error);
    std::string text = packaging::writtenText(file, m_zipMaster->DirEntries().size(), error ? 0 : size);
    if (converted) {
        // The conversion removes the ZIP as HowToDelete says, and does not
        // tell whether that worked.
        if (platform::fileExists(archive)) text += "; the ZIP is still there: " + archive;
        else if (m_zipMaster->HowToDelete() == zipmaster::htdAllowUndo) text += "; the ZIP went to the Trash";
        else text += "; the ZIP was deleted";
    }
    return text;
}

void Session::endRun()
{
    // Once only: what the status bar says after the run stays.
    if (!m_running) return;
    // Both flags are lowered before the view is called, so a call that comes back in from there
    // finds the run already over.
    m_running = false;
    if (m_progressOpen) {
        m_progressOpen = false;
        m_view.closeProgress();
    }
    m_view.setStatusMessage("");
}

void Session::componentProgress(zipmaster::ProgressType type, const std::string& fileName, int32_t size)
{
    // Counted even when no window is open, so the totals stay in step with the component; only the
    // display depends on m_progressOpen.
    const ProgressChange change = progressChange(m_counters, type, fileName, size);
    if (m_progressOpen) m_view.changeProgress(change);
}

void Session::componentMessage()
{
    // The component shows its own messages; the conversion's failure is only
    // reported when it said nothing itself.
    ++m_conversionMessages;
}

} // namespace session
