// trovelin-cli readme: the release notes of maps, as pack --readme packs them.
#include "AppDir.h"
#include "Commands.h"
#include "CommandLine.h"
#include "Intake.h"

#include "readme/ReleaseNotes.h"

#include <iostream>

namespace cli {

namespace {

const char* const ReadmeAbout =
    "Adds the maps in order, as 'list' does, and prints their release notes: the\n"
    "\"level information\" text filled from the maps (title, game type, players,\n"
    "CD track, sky), the custom files with their total size under the install\n"
    "folder, and the [Readme] fields of trovelin.ini (Author, Contact,\n"
    "Description, Credits, KnownBugs, Permissions). Printed as UTF-8 with the\n"
    "terminal's line ends; 'pack --readme' packs the same text with CR LF in\n"
    "Windows-1252 as main/maps/<first map>.txt.\n"
    "\n"
    "Exit code: 0 done, 2 done with messages on stderr (a map's error, a warning of\n"
    "--deep), 1 failure or misuse.\n";

} // namespace

// Fills an intake from the maps and prints the notes made from it. The install folder and the
// stock lists are both checked before any map is read, so a failure there leaves stdout empty.
int runReadme(const std::vector<std::string>& args)
{
    maps::IntakeOptions options;
    std::vector<std::string> files;
    std::string install;
    CLI::App app{"", "trovelin-cli readme"};
    commandParser(app, ReadmeAbout);
    app.add_option("MAP", files, "the maps (.bsp or .map)")->required()->type_name("");
    addIntakeOptions(app, options, install);
    if (const auto code = parseArguments(app, args, std::cout, std::cerr)) return *code;

    const std::string appDir = appDirectory();
    // From here on install holds the folder in effect, not just what --install gave; empty means
    // none is known.
    install = installFolder(install, appDir);
    if (install.empty()) {
        std::cerr << "trovelin-cli readme: no install folder: give --install or set KingpinInstallPath in "
                     "trovelin.ini\n";
        return 1;
    }
    // Without the stock lists the game's own files would count as custom and end up in the notes.
    if (const std::string missing = missingStockLists(appDir); !missing.empty()) {
        std::cerr << "trovelin-cli readme: " << missing << "\n";
        return 1;
    }
    maps::MapIntake intake;
    // The notes are built from what this puts into the intake, so it has to run before
    // releaseNotes.
    const maps::Notices notices = addMaps(intake, appDir, install, files, options);
    printNotices(notices, std::cerr);
    const platform::IniFile ini(platform::besideProgram(appDir, "trovelin.ini"));
    std::cout << readme::releaseNotes(intake, readme::readFreeFields(ini));
    // Flushed before the test, so that a write that fails only when the buffer empties, as on a
    // full disk, still gives exit code 1.
    std::cout.flush();
    if (!std::cout) return 1;
    return notices.empty() ? 0 : 2;
}

} // namespace cli
