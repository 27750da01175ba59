// trovelin-cli pack: the maps' custom files into a ZIP archive, as "Extract
// to ZIP..." packs them, with the component settings of the main window.
#include "PackCommand.h"

#include "AppDir.h"
#include "ArchiveCheck.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ConsolePrompts.h"
#include "Intake.h"
#include "SfxCommand.h"
#include "Signals.h"

#include "packaging/PackRun.h"
#include "maps/Utf8Path.h"
#include "readme/ReleaseNotes.h"
#include "packaging/ReleaseSize.h"
#include "platform/Paths.h"
#include "platform/Printable.h"
#include "platform/Text.h"
#include "verify/Verify.h"
#include "zipmaster/ZipMstr.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

namespace cli {

namespace {

const char* const PackAbout =
    "Analyses the maps as 'list' does, adds the --insert files (under the install\n"
    "folder) and packs every listed file with its folder names into ARCHIVE at\n"
    "level 9. An existing archive is updated.\n"
    "\n"
    "Each file that could not be packed is named on stdout after the summary, with\n"
    "what listed it: \"missing: LINE<tab>from maps/a.bsp, key \"noise\"\"; when it\n"
    "is there but was not packed, the reason follows after another tab (\"LINE is\n"
    "a link to a place outside the install folder: not packed\").\n"
    "\n"
    "Exit code: 0 every file packed, 2 some files missing (the archive, or the\n"
    "program, holds the rest), a message on stderr (a warning of --deep too) or\n"
    "a finding of --verify, 1 failure. With --dry-run the same of what would be\n"
    "packed.\n";

// A file picked under the install folder as the insert dialog enters it:
// "/" and its path below the install folder, with forward slashes. A
// relative name is the working directory's, as a shell user means it.
bool insertEntry(const std::string& install, const std::string& file, std::string& entry)
{
    namespace fs = std::filesystem;
    fs::path base = fs::absolute(maps::utf8Path(install)).lexically_normal();
    if (!base.has_filename()) base = base.parent_path(); // a trailing slash
    const fs::path rel = fs::absolute(maps::utf8Path(file)).lexically_normal().lexically_relative(base);
    if (rel.empty() || rel == "." || *rel.begin() == "..") return false;
    const std::u8string below = rel.generic_u8string();
    entry = "/" + std::string(below.begin(), below.end());
    return true;
}

// What the command line asks for.
struct PackRequest {
    maps::IntakeOptions options;
    std::vector<std::string> mapFiles, inserts;
    std::string output, install;
    bool sfx = false;
    bool replace = false;
    bool verify = false;
    bool readme = false;
    bool dryRun = false;
};

// Empty when the request can be packed; else the exit code, after the help
// or the reason.
std::optional<int> parsePack(const std::vector<std::string>& args, PackRequest& r)
{
    CLI::App app{"", "trovelin-cli pack"};
    commandParser(app, PackAbout);
    app.add_option("-o,--output", r.output, "the archive to write or update")->required()->type_name("ARCHIVE");
    app.add_option("MAP", r.mapFiles, "the maps (.bsp or .map)")->type_name("");
    app.add_option("--insert", r.inserts,
                   "files under the install folder to pack too, as \"Insert\n"
                   "File...\" adds them; a relative name is taken from the\n"
                   "working directory")
        ->type_name("FILE");
    app.add_flag("--sfx", r.sfx,
                 "then turn -o NAME.zip into the self-extracting program\n"
                 "NAME.exe as 'sfx' does, with the [SFX] settings of\n"
                 "trovelin.ini, and print its name; the archive goes to the\n"
                 "trash. When that fails the archive is left in place and\n"
                 "the exit code is 1");
    app.add_flag("--replace", r.replace,
                 "write the archive afresh instead of updating it, so that\n"
                 "nothing of an earlier one stays; the old archive is\n"
                 "replaced only once the new one is complete");
    app.add_flag("--verify", r.verify,
                 "then check what was written (the program with --sfx) as\n"
                 "'verify' does, with every pak of the install, and print\n"
                 "its report; any finding makes the exit code 2");
    app.add_flag("--readme", r.readme,
                 "pack the maps' release notes too (as 'readme' prints\n"
                 "them) as main/maps/<first map>.txt, CR LF and\n"
                 "Windows-1252");
    app.add_flag("--dry-run", r.dryRun,
                 "write nothing: print each file that would be packed and\n"
                 "its size on disk (LINE<tab>BYTES), the missing ones as\n"
                 "\"missing:\" lines, and the total: \"would pack 6 of 7\n"
                 "files, 3168 bytes (3.1 KB), 1 missing\"");
    addIntakeOptions(app, r.options, r.install);
    if (const auto code = parseArguments(app, args, std::cout, std::cerr)) return code;
    if (r.readme && r.mapFiles.empty()) {
        std::cerr << "trovelin-cli pack: --readme needs a map, whose name the notes take\n";
        return 1;
    }
    if (r.mapFiles.empty() && r.inserts.empty()) {
        std::cerr << "trovelin-cli pack: at least one map or --insert file is needed\n";
        return 1;
    }
    // The conversion takes only archives whose name ends in ".zip".
    if (r.sfx && !platform::endsWithIgnoringCase(r.output, ".zip")) {
        std::cerr << "trovelin-cli pack: --sfx makes NAME.exe from -o NAME.zip; " << r.output
                  << " does not end in .zip\n";
        return 1;
    }
    // Said before any map is read: a folder or another file would only
    // fail once everything else was done, or be written over by --replace.
    if (const std::string why = notAnArchive(r.output); !why.empty()) {
        std::cerr << "trovelin-cli pack: -o " << r.output << ' ' << why << "; nothing packed\n";
        return 1;
    }
    return std::nullopt;
}

// The component's messages on stderr, and on a terminal a line of progress
// that each message and the end wipe.
void reportOnStderr(zipmaster::TZipMaster& zm)
{
    const bool showProgress = ::isatty(2);
    auto total = std::make_shared<int64_t>(0), done = std::make_shared<int64_t>(0);
    zm.OnMessage = [showProgress](zipmaster::TZipMaster*, int32_t, const std::string& text) {
        if (showProgress) std::cerr << "\r\033[K";
        std::cerr << platform::printable(text) << "\n";
    };
    zm.OnProgress = [=](zipmaster::TZipMaster*, zipmaster::ProgressType type, const std::string& name, int32_t size) {
        if (!showProgress) return;
        if (type == zipmaster::ProgressSizeTotal) *total = size;
        if (type == zipmaster::ProgressBytes) *done += size;
        if (type == zipmaster::ProgressFileBegin || type == zipmaster::ProgressBytes) {
            const int pct = *total > 0 ? int(*done * 100 / *total) : 0;
            std::cerr << "\r\033[K" << pct << "% " << platform::printable(name) << std::flush;
        }
        if (type == zipmaster::ProgressBatchEnd) std::cerr << "\r\033[K" << std::flush;
    };
}

// The summary line and a line for each file that could not be packed.
void printOutcome(const packaging::PackOutcome& outcome, size_t listed, const std::string& output)
{
    struct stat st {};
    const bool exists = ::stat(output.c_str(), &st) == 0;
    // A message about the archive itself (a full disk) names no missing file.
    size_t missing = 0;
    for (const packaging::PackProblem& p : outcome.problems) missing += !p.entry.empty();
    std::cout << "packed " << (outcome.packed > 0 ? outcome.packed : 0) << " of " << listed << " files, " << missing
              << " missing, archive " << (exists ? int64_t(st.st_size) : 0) << " bytes\n";
    // A file that is not there says no more; one refused says why.
    constexpr int32_t NotFound = 2;
    for (const packaging::PackProblem& p : outcome.problems)
        if (!p.entry.empty())
            std::cout << "missing: " << platform::printable(p.entry) << '\t' << platform::printable(p.why)
                      << (p.error == NotFound ? "" : "\t" + platform::printable(p.text)) << '\n';
}

// Adds the release notes to the archive just written: 0 done, 2 done with
// characters Windows-1252 lacks, 1 not packed (the library's reasons on
// stderr).
int packNotes(zipmaster::TZipMaster& zm, maps::MapIntake& intake, const std::string& appDir, const std::string& output)
{
    const platform::IniFile ini(platform::besideProgram(appDir, "trovelin.ini"));
    bool replaced = false;
    const std::string text = readme::archiveText(readme::releaseNotes(intake, readme::readFreeFields(ini)), replaced);
    const std::string entry = readme::notesEntry(intake);
    const packaging::PackOutcome notes = packaging::packGeneratedFile(zm, output, entry, text);
    if (notes.packed <= 0) {
        for (const packaging::PackProblem& p : notes.problems) std::cerr << platform::printable(p.text) << '\n';
        std::cerr << "trovelin-cli pack: the release notes " << platform::printable(entry) << " were not packed\n";
        return 1;
    }
    std::cout << "release notes: " << platform::printable(entry.substr(1)) << '\n';
    if (!replaced) return 0;
    std::cerr << "trovelin-cli pack: the release notes hold characters that Windows-1252 has no place for; "
                 "they are packed as \"?\"\n";
    return 2;
}

// What the run would pack, read from the disk alone; the number missing.
size_t printDryRun(maps::MapIntake& intake)
{
    const packaging::ReleaseSize size = packaging::measureRelease(intake.custom.items(), intake.installFiles());
    for (const packaging::ListedFile& f : size.files)
        if (f.size) std::cout << platform::printable(f.entry) << '\t' << *f.size << '\n';
    for (const packaging::ListedFile& f : size.files)
        if (!f.size)
            std::cout << "missing: " << platform::printable(f.entry) << '\t'
                      << platform::printable(intake.whyListed(f.entry)) << '\n';
    std::cout << "would pack " << size.found << " of " << size.files.size() << " files, " << size.bytes << " bytes ("
              << packaging::sizeText(size.bytes) << "), " << size.missing() << " missing\n";
    return size.missing();
}

} // namespace

int runPack(const std::vector<std::string>& args)
{
    PackRequest r;
    if (const auto code = parsePack(args, r)) return *code;
    const std::string appDir = appDirectory();
    const std::string install = installFolder(r.install, appDir);
    if (install.empty()) {
        std::cerr << "trovelin-cli pack: no install folder: give --install or set KingpinInstallPath in trovelin.ini\n";
        return 1;
    }

    // Without the stock lists every file the game ships would be packed.
    if (const std::string missing = missingStockLists(appDir); !missing.empty() && !r.mapFiles.empty()) {
        std::cerr << "trovelin-cli pack: " << missing << "\n";
        return 1;
    }
    ConsolePrompts console;
    platform::PromptsScope scope(console);
    maps::MapIntake intake;
    const maps::Notices notices = addMaps(intake, appDir, install, r.mapFiles, r.options);
    printNotices(notices, std::cerr);
    for (const std::string& file : r.inserts) {
        std::string entry;
        if (!insertEntry(install, file, entry)) {
            std::cerr << "trovelin-cli pack: not under the install folder " << install << ": " << file << "\n";
            return 1;
        }
        intake.custom.add(entry);
    }
    if (intake.custom.size() == 0) {
        std::cerr << "trovelin-cli pack: nothing to pack\n";
        return 1;
    }

    if (r.dryRun) {
        const size_t missing = printDryRun(intake);
        std::cout.flush();
        if (!std::cout) return 1;
        return notices.empty() && missing == 0 ? 0 : 2;
    }

    zipmaster::TZipMaster zm;
    packaging::setUpForPacking(zm);
    zm.SetUnattended(true);
    reportOnStderr(zm);
    removeTempsOnStop(r.output);
    const packaging::PackOutcome outcome = packaging::packCustomList(zm, intake, r.output, install, r.replace);
    printOutcome(outcome, intake.custom.size(), r.output);
    if (outcome.packed <= 0) return 1;
    int code = outcome.problems.empty() && notices.empty() && !console.problemReported() ? 0 : 2;
    if (r.readme) {
        const int notes = packNotes(zm, intake, appDir, r.output);
        if (notes == 1) return 1;
        code = std::max(code, notes);
    }
    if (r.sfx && convertWithSettings(zm, appDir, std::cout, std::cerr) != 0) return 1;
    if (!r.verify) return code;
    // Once converted, the component names the program.
    const verify::Report report = verify::verifyRelease(zm.ZipFileName(), install, {});
    if (!report.error.empty()) {
        std::cerr << "trovelin-cli pack: cannot verify: " << platform::printable(report.error) << '\n';
        return 1;
    }
    printReport(report, std::cout);
    return report.findings.empty() ? code : 2;
}

} // namespace cli
