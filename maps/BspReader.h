#pragma once
#include "FoundAssets.h"

#include "platform/FileBytes.h"

#include <string>

namespace maps {

// Reads a compiled map ("IBSP"): texture names from the texture information
// lump, "sky" and "noise" values from the entities lump. Replaces what found
// holds once the file is open. Reports its own failures ("File I/O error.",
// "Invalid BSP file.") through the prompts and never throws them.
void readBspFile(const std::string& path, FoundAssets& found);
// The same on a file already open, which it closes.
void readBspFile(platform::FileBytes& file, FoundAssets& found);

} // namespace maps
