/*
 * Sorts the command line in one pass into the --user-folder flag and a list of absolute map paths.
 */
#include "StartArguments.h"
#include "UserFolder.h"

#include "maps/MapPlace.h"

#include <cstring>
#include <filesystem>

StartArguments parseStartArguments(int argc, const char* const* argv, const std::string& startDir)
{
    StartArguments arguments;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (options && std::strcmp(argument, "--") == 0) {
            options = false;
            continue;
        }
        if (options && std::strcmp(argument, userfolder::Option) == 0) {
            arguments.userFolder = true;
            continue;
        }
        if (options && argument[0] == '-') continue;
        std::filesystem::path path(argument);
        // With startDir /home/u, "../maps/a.bsp" becomes /home/maps/a.bsp: joined here, then
        // normalised by text alone, without following symbolic links.
        if (path.is_relative()) path = std::filesystem::path(startDir) / path;
        const std::string map = path.lexically_normal().string();
        if (maps::isMapFile(map)) arguments.maps.push_back(map);
    }
    return arguments;
}
