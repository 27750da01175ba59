#include "AppDir.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Intake.h"

#include "platform/Printable.h"

#include <iostream>
#include <set>

namespace cli {

namespace {

const char* const ListAbout =
    "Adds the maps in order, as \"Open/Add Map...\" does, and prints the custom\n"
    "files as the window lists them, one a line. The stock lists (skys.txt,\n"
    "sounds.txt, textures.txt) are read from the application folder (--app-dir,\n"
    "default the working directory); without them nothing is listed. --deep and\n"
    "--check need the install folder.\n"
    "\n"
    "Exit code: 0 done, 2 done with messages on stderr (a map's error, a warning of\n"
    "--deep) or files --check found missing, 1 failure or misuse.\n";

} // namespace

int runList(const std::vector<std::string>& args)
{
    maps::IntakeOptions options;
    std::vector<std::string> files;
    std::string install;
    bool why = false, check = false;
    CLI::App app{"", "trovelin-cli list"};
    commandParser(app, ListAbout);
    app.add_option("MAP", files, "the maps (.bsp or .map)")->required()->type_name("");
    app.add_flag("--why", why,
                 "after each file, a tab and what named it: the maps, and\n"
                 "for sounds and skies the entity key (from maps/a.bsp, key\n"
                 "\"noise\")");
    app.add_flag("--check", check,
                 "after each file missing under the install folder, a tab\n"
                 "and \"missing\"; exit code 2 when any is");
    addIntakeOptions(app, options, install);
    if (const auto code = parseArguments(app, args, std::cout, std::cerr)) return *code;

    const std::string appDir = appDirectory();
    if (options.deep || check) {
        install = installFolder(install, appDir);
        if (install.empty()) {
            std::cerr << "trovelin-cli list: --deep and --check need the install folder: give --install or set "
                         "KingpinInstallPath in trovelin.ini\n";
            return 1;
        }
    }

    if (const std::string missing = missingStockLists(appDir); !missing.empty()) {
        std::cerr << "trovelin-cli list: " << missing << "\n";
        return 1;
    }
    maps::MapIntake intake;
    const maps::Notices notices = addMaps(intake, appDir, install, files, options);
    printNotices(notices, std::cerr);
    std::set<std::string> missing;
    if (check)
        for (std::string& entry : intake.missingOnDisk()) missing.insert(std::move(entry));
    for (const std::string& entry : intake.custom) {
        std::cout << platform::printable(entry);
        if (why) std::cout << '\t' << platform::printable(intake.whyListed(entry));
        if (missing.count(entry)) std::cout << "\tmissing";
        std::cout << '\n';
    }
    std::cout.flush();
    if (!std::cout) return 1;
    return notices.empty() && missing.empty() ? 0 : 2;
}

} // namespace cli
