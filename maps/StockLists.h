#pragma once
// The game's own textures, sounds and skies, named one a line in three files
// beside the program. Whatever a map uses that they do not name is custom.
#include "Notice.h"

#include "platform/StringLists.h"

#include <string>
#include <string_view>
#include <vector>

namespace maps {

struct StockLists {
    platform::PlainStringList skys, sounds, textures;
};

// The three files, in the order they are loaded.
inline constexpr const char* StockListNames[] = {"skys.txt", "sounds.txt", "textures.txt"};

// Lines end at CR LF, CR or LF (LF CR is two ends); the last line counts
// without an end; a NUL ends the text. Bytes are taken as they are.
std::vector<std::string> splitStockLines(std::string_view text);

// Fills list from the file; false when it cannot be opened or read.
bool loadStockList(const std::string& path, platform::PlainStringList& list);

// Loads skys.txt, sounds.txt and textures.txt from the application
// directory, in that order; each that fails leaves its list empty and gives
// the warning "File <name> access error" about its path, in that order too.
Notices loadStockLists(const std::string& appDir, StockLists& lists);

} // namespace maps
