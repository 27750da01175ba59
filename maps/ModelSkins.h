#pragma once
// The image names inside the game's model files, which the game loads with
// the model: the skins of ".md2" ("IDP2", version 8) and Kingpin's own
// ".mdx" ("IDPX", version 4), and the frames of ".sp2" sprites ("IDS2",
// version 2). All are little-endian with 64-byte NUL-padded names. Models
// keep num_skins at byte 20 and the names at ofs_skins, itself at byte 44
// (".md2", 68-byte header) or 52 (".mdx", 92-byte header); a sprite keeps
// its frame count at byte 8 and 80-byte frames from byte 12, each with its
// name at byte 16.
#include <string>
#include <string_view>
#include <vector>

namespace maps {

enum class ModelKind { Md2, Mdx, Sp2 };

// Reads the skin (or frame) names of a model of that kind from its bytes, in
// the order stored, empty names left out. A file too short for its header, with
// another magic or version, or whose skin table runs past its end gives
// false and the reason in error; skins is then empty, nothing is guessed.
bool readModelSkins(std::string_view bytes, ModelKind kind, std::vector<std::string>& skins, std::string& error);

} // namespace maps
