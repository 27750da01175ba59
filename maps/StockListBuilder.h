#pragma once
// Stock lists from the game's own archives: every name a ".pak" in the game
// folder holds below textures/, sound/ and env/ becomes a line of
// textures.txt, sounds.txt or skys.txt. Loose files are left out on purpose:
// in a mapper's installation they are mostly the custom files to be packed.
#include <string>
#include <string_view>
#include <vector>

namespace maps {

// The three lists in the forms the stock lists use: lower case, sorted,
// each name once.
struct StockNames {
    std::vector<std::string> textures; // "walls/brick1.tga"
    std::vector<std::string> sounds;   // "world/rain.wav"
    std::vector<std::string> skys;     // "sr"
};

struct PakProblem {
    std::string path;
    std::string reason;
};

struct StockBuild {
    std::string gameFolder;
    std::vector<std::string> paksRead;
    std::vector<PakProblem> paksSkipped;
    StockNames names;
};

// Sorts the name into the list it belongs to, if any: textures/...tga,
// sound/...wav, env/<sky><face>.<ext> with face bk, dn, ft, lf, rt or up.
// Letter case and backslashes of the archive name do not matter.
void addPakName(std::string_view name, StockNames& names);
// Sorts each list and drops repeats.
void finishStockNames(StockNames& names);

// The game folder of an installation: its "main" folder (any letter case).
// False with a message when there is none.
bool findGameFolder(const std::string& install, std::string& gameFolder, std::string& error);

// The ".pak" files directly in the folder (any letter case), sorted by name.
std::vector<std::string> findPakFiles(const std::string& folder);

// Reads every archive of the installation's game folder. False with a message
// when there is no game folder; a damaged archive is listed in paksSkipped.
bool buildStockNames(const std::string& install, StockBuild& build, std::string& error);

// Writes textures.txt, sounds.txt and skys.txt into dir, one name a line
// (CR LF). All three are written beside their final names first and renamed
// into place only when all are complete, so a failure leaves the old lists.
bool writeStockNames(const std::string& dir, const StockNames& names, std::string& error);

// The three file names, in the order they are written.
inline constexpr const char* StockFileNames[] = {"textures.txt", "sounds.txt", "skys.txt"};

} // namespace maps
