#pragma once
#include "EntityReader.h"
#include "FoundAssets.h"
#include "Notice.h"

#include "platform/FileBytes.h"

#include <cstdint>
#include <string>

namespace maps {

// The BSP version of Quake II's maps, which Kingpin's are.
inline constexpr uint32_t KingpinBspVersion = 38;
// "not a Kingpin map (BSP version 46)".
inline std::string notKingpinMapText(uint32_t version)
{
    return "not a Kingpin map (BSP version " + std::to_string(version) + ")";
}

// Reads a compiled map ("IBSP"): texture names from the texture information
// lump, "sky" and "noise" values from the entities lump. Replaces what found
// holds once the file is open. Returns its failure ("File I/O error.",
// "Invalid BSP file.") as an error about path, nothing when it read the
// file; it never throws one. Given entities, it also parses the entities
// lump it read into them, for the deep scan; they are left empty when the
// file could not be read or is invalid. With kingpinOnly, a file whose
// version is not Kingpin's (38) is refused as "not a Kingpin map (BSP
// version N)" and nothing of it is used; without it any version is read.
Notices readBspFile(const std::string& path, FoundAssets& found, std::vector<Entity>* entities = nullptr,
                    bool kingpinOnly = false);
// The same on the file at path, already open, which it closes.
Notices readBspFile(platform::FileBytes& file, const std::string& path, FoundAssets& found,
                    std::vector<Entity>* entities = nullptr, bool kingpinOnly = false);

} // namespace maps
