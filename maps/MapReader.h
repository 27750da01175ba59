#pragma once
#include "FoundAssets.h"

#include "platform/FileBytes.h"

#include <string>

namespace maps {

// Reads a map source: brush face textures, "sky" and "noise" values. Lines
// end at CR, at CR LF (the LF goes with the CR) and at an LF alone, as
// editors on every system write them; Ctrl+Z ends the text. Replaces what found holds once the file
// is open; reports "File I/O error." itself and never throws it.
void readMapFile(const std::string& path, FoundAssets& found);
// The same on a file already open, which it closes.
void readMapFile(platform::FileBytes& file, FoundAssets& found);

} // namespace maps
