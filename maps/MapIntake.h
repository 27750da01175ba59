#pragma once
// The program's central job: add a map, read what it uses, keep what the game
// does not ship as game-relative paths in the sorted custom list. The window
// and the command-line tool both drive it, so they always agree.
#include "FoundAssets.h"
#include "StockLists.h"

#include <functional>
#include <string>

namespace maps {

// The five check boxes, as read at the moment a map is added.
struct IntakeOptions {
    bool textures = true;
    bool sounds = true;
    bool sky = true;
    bool bsp = true;
    bool map = false;
};

// The map's name: its file name without folder and last extension.
std::string mapNameOf(const std::string& path);
// The file name's last extension with its dot, or empty.
std::string extensionOf(const std::string& path);

class MapIntake {
public:
    MapIntake();

    StockLists stock;
    FoundAssets found;
    platform::SortedStringList custom;     // "/main/..." paths
    platform::SortedStringList loadedMaps; // map names, unique ignoring case

    // The readers; the window points them at its own reading operations.
    std::function<void(const std::string& path)> readBsp, readMap;

    // Adds the map at path. Refuses ("Map already in list.", false) a name
    // already loaded; otherwise reads it by its extension and lists its
    // custom files, even when its reader reported an error.
    bool addMap(const std::string& path, const IntakeOptions& options);

    // Forgets every map and finding; the stock lists stay.
    void clear();

private:
    void listFindings(const std::string& mapName, const IntakeOptions& options);
};

} // namespace maps
