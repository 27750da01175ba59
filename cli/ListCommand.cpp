#include "Commands.h"
#include "ConsolePrompts.h"
#include "InstallFolder.h"

#include "maps/MapIntake.h"
#include "platform/Paths.h"

#include <iostream>
#include <set>

namespace cli {

namespace {

const char* const ListUsage =
    "usage: trovelin-cli list [--why] [--deep] [--check] [--install DIR] [--no-textures] [--no-sounds]\n"
    "                         [--no-sky] [--no-bsp] [--map] MAP...\n"
    "\n"
    "Adds the maps in order, as \"Open/Add Map...\" does, and prints the custom\n"
    "files as the window lists them, one a line. The stock lists (skys.txt,\n"
    "sounds.txt, textures.txt) are read from the working directory.\n"
    "\n"
    "  --why          after each file, a tab and what named it: the maps, and for\n"
    "                 sounds and skies the entity key (from maps/a.bsp, key \"noise\")\n"
    "  --deep         also every further file the maps need, by the game's own rules:\n"
    "                 items' models and their skins, sprites' frames, characters'\n"
    "                 skins, cut-scene files, next maps and films, the sky's window\n"
    "                 reflection, route files; what the install's .pak archives hold\n"
    "                 is stock. Its warnings (values the game would fail on) go to\n"
    "                 stderr and give exit code 2\n"
    "  --check        after each file missing under the install folder, a tab and\n"
    "                 \"missing\"; exit code 2 when any is\n"
    "  --install DIR  the install folder for --deep and --check; default\n"
    "                 [Path] KingpinInstallPath of trovelin.ini\n"
    "  --no-textures  do not list custom textures\n"
    "  --no-sounds    do not list custom sounds\n"
    "  --no-sky       do not list the faces of a custom sky\n"
    "  --no-bsp       do not list the map's .bsp entry\n"
    "  --map          list the map's .map entry too\n"
    "\n"
    "Exit code: 0 done, 2 done with messages on stderr (a map's error, a warning of\n"
    "--deep) or files --check found missing, 1 failure or misuse.\n";

} // namespace

int runList(const std::vector<std::string>& args)
{
    maps::IntakeOptions options;
    std::vector<std::string> files;
    std::string install;
    bool optionsDone = false;
    bool why = false, check = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                std::cout << ListUsage;
                return 0;
            }
            if (arg == "--") optionsDone = true;
            else if (arg == "--why") why = true;
            else if (arg == "--deep") options.deep = true;
            else if (arg == "--check") check = true;
            else if (arg == "--install" && i + 1 < args.size()) install = args[++i];
            else if (arg == "--no-textures") options.textures = false;
            else if (arg == "--no-sounds") options.sounds = false;
            else if (arg == "--no-sky") options.sky = false;
            else if (arg == "--no-bsp") options.bsp = false;
            else if (arg == "--map") options.map = true;
            else {
                std::cerr << "trovelin-cli list: unknown option " << arg << "\n" << ListUsage;
                return 1;
            }
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "trovelin-cli list: no map given\n" << ListUsage;
        return 1;
    }
    const std::string appDir = platform::currentDirectory();
    if (options.deep || check) {
        install = installFolder(install, appDir);
        if (install.empty()) {
            std::cerr << "trovelin-cli list: --deep and --check need the install folder: give --install or set "
                         "KingpinInstallPath in trovelin.ini\n";
            return 1;
        }
    }

    ConsolePrompts console;
    platform::PromptsScope scope(console);
    maps::MapIntake intake;
    maps::loadStockLists(appDir, intake.stock);
    intake.installPath = install;
    for (const std::string& file : files) intake.addMap(file, options);
    std::set<std::string> missing;
    if (check)
        for (std::string& entry : intake.missingOnDisk()) missing.insert(std::move(entry));
    for (const std::string& entry : intake.custom) {
        std::cout << entry;
        if (why) std::cout << '\t' << intake.whyListed(entry);
        if (missing.count(entry)) std::cout << "\tmissing";
        std::cout << '\n';
    }
    std::cout.flush();
    if (!std::cout) return 1;
    return console.problemReported() || !missing.empty() ? 2 : 0;
}

} // namespace cli
