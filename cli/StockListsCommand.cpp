// trovelin-cli stock-lists: the stock lists rebuilt from the game's own
// archives, for a fresh installation of the program.
#include "Commands.h"
#include "AppDir.h"
#include "CommandLine.h"
#include "Intake.h"

#include "maps/StockListBuilder.h"
#include "platform/Paths.h"

#include <iostream>

namespace cli {

namespace {

const char* const StockListsAbout =
    "Reads every .pak archive in INSTALL's game folder (main/) and writes\n"
    "textures.txt (names below textures/ ending in .tga), sounds.txt (below\n"
    "sound/, ending in .wav) and skys.txt (sky names from env/), sorted, one a\n"
    "line, into DIR (default: the application folder, --app-dir, else the working\n"
    "directory). Loose files are not read.\n"
    "A damaged archive is named and skipped; when no archive can be read nothing\n"
    "is written. Existing lists are replaced only once all three new ones are\n"
    "complete.\n"
    "\n"
    "Exit code: 0 written, 2 written but some archives were skipped, 1 nothing\n"
    "written.\n";

} // namespace

// Of the two overloads, this is the one whose type fits the command table in main(); the other
// lets a caller pass streams of its own.
int runStockLists(const std::vector<std::string>& args) { return runStockLists(args, std::cout, std::cerr); }

// DIR is handed over only in the last step, writeStockNames, so each earlier return with 1 comes
// before any list is written.
int runStockLists(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string install, dir;
    CLI::App app{"", "trovelin-cli stock-lists"};
    commandParser(app, StockListsAbout);
    app.add_option("--from", install,
                   "the game's install folder; default [Path]\n"
                   "KingpinInstallPath of trovelin.ini in the application\n"
                   "folder")
        ->type_name("INSTALL");
    app.add_option("-o,--output", dir, "where the lists go; default the application folder")->type_name("DIR");
    // A value here means the run is over, with that exit code; only without one are install and
    // dir ready to use.
    if (const auto code = parseArguments(app, args, out, err)) return *code;
    // Asked after parsing, because --app-dir may also stand among the words that follow the
    // command's name.
    const std::string appDir = appDirectory();
    install = installFolder(install, appDir);
    if (install.empty()) {
        err << "trovelin-cli stock-lists: no install folder: give --from or set KingpinInstallPath in trovelin.ini\n";
        return 1;
    }
    if (dir.empty()) dir = appDir;

    maps::StockBuild build;
    std::string error;
    // False ends the run as a whole. An archive that merely could not be read comes back in
    // build.paksSkipped instead, and the run goes on with the others.
    if (!maps::buildStockNames(install, build, error)) {
        err << "trovelin-cli stock-lists: " << error << "; nothing written\n";
        return 1;
    }
    // Printed before the check for no archive at all, so that when every one failed the user still
    // sees each reason.
    for (const maps::PakProblem& problem : build.paksSkipped)
        err << "trovelin-cli stock-lists: skipped " << problem.path << ": " << problem.reason << "\n";
    // Without this stop, three empty lists would be written over the old ones, and the files the
    // game ships would then count as custom.
    if (build.paksRead.empty()) {
        err << "trovelin-cli stock-lists: no .pak archive could be read in " << build.gameFolder
            << "; nothing written\n";
        return 1;
    }
    if (!maps::writeStockNames(dir, build.names, error)) {
        err << "trovelin-cli stock-lists: " << error << "; the old lists are left as they were\n";
        return 1;
    }
    // With two archives read and one skipped this says "read 2 of 3", and the exit code below is
    // 2.
    out << "read " << build.paksRead.size() << " of " << build.paksRead.size() + build.paksSkipped.size()
        << " .pak archives; wrote " << build.names.textures.size() << " textures, " << build.names.sounds.size()
        << " sounds, " << build.names.skys.size() << " skies to " << dir << "\n";
    return build.paksSkipped.empty() ? 0 : 2;
}

} // namespace cli
