#pragma once
#include "EntityReader.h"
#include "FoundAssets.h"
#include "Notice.h"

#include "platform/FileBytes.h"

#include <string>

namespace maps {

// Reads a map source: brush face textures, "sky" and "noise" values. Lines
// end at CR, at CR LF (the LF goes with the CR) and at an LF alone, as
// editors on every system write them; Ctrl+Z ends the text. Replaces what found holds once the file
// is open; returns "File I/O error." as an error about path (nothing when it
// read the file) and never throws it. Given entities, it also parses the
// text it read (up to the Ctrl+Z) into them, for the deep scan; they are left
// empty when the file could not be read.
Notices readMapFile(const std::string& path, FoundAssets& found, std::vector<Entity>* entities = nullptr);
// The same on the file at path, already open, which it closes.
Notices readMapFile(platform::FileBytes& file, const std::string& path, FoundAssets& found,
                    std::vector<Entity>* entities = nullptr);

} // namespace maps
