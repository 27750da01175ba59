#include "Commands.h"
#include "ConsolePrompts.h"

#include "maps/MapIntake.h"
#include "platform/Paths.h"

#include <iostream>

namespace cli {

namespace {

const char* const ListUsage =
    "usage: trovelin-cli list [--why] [--no-textures] [--no-sounds] [--no-sky] [--no-bsp] [--map] MAP...\n"
    "\n"
    "Adds the maps in order, as \"Open/Add Map...\" does, and prints the custom\n"
    "files as the window lists them, one a line. The stock lists (skys.txt,\n"
    "sounds.txt, textures.txt) are read from the working directory.\n"
    "\n"
    "  --why          after each file, a tab and what named it: the maps, and for\n"
    "                 sounds and skies the entity key (from maps/a.bsp, key \"noise\")\n"
    "  --no-textures  do not list custom textures\n"
    "  --no-sounds    do not list custom sounds\n"
    "  --no-sky       do not list the faces of a custom sky\n"
    "  --no-bsp       do not list the map's .bsp entry\n"
    "  --map          list the map's .map entry too\n";

} // namespace

int runList(const std::vector<std::string>& args)
{
    maps::IntakeOptions options;
    std::vector<std::string> files;
    bool optionsDone = false;
    bool why = false;
    for (const std::string& arg : args) {
        if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                std::cout << ListUsage;
                return 0;
            }
            if (arg == "--") optionsDone = true;
            else if (arg == "--why") why = true;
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

    ConsolePrompts console;
    platform::PromptsScope scope(console);
    maps::MapIntake intake;
    maps::loadStockLists(platform::currentDirectory(), intake.stock);
    for (const std::string& file : files) intake.addMap(file, options);
    for (const std::string& entry : intake.custom) {
        std::cout << entry;
        if (why) std::cout << '\t' << intake.whyListed(entry);
        std::cout << '\n';
    }
    std::cout.flush();
    if (!std::cout) return 1;
    return console.problemReported() ? 2 : 0;
}

} // namespace cli
