#pragma once
// The skin names inside the game's model files, which the game loads with the
// model: ".md2" ("IDP2", version 8) and Kingpin's own ".mdx" ("IDPX",
// version 4). Both keep num_skins at byte 20 of a little-endian header and
// the skins as 64-byte NUL-padded names; ofs_skins is at byte 44 (".md2",
// 68-byte header) or 52 (".mdx", 92-byte header).
#include <string>
#include <string_view>
#include <vector>

namespace maps {

enum class ModelKind { Md2, Mdx };

// Reads the skin names of a model of that kind from its bytes, in the order
// stored, empty names left out. A file too short for its header, with
// another magic or version, or whose skin table runs past its end gives
// false and the reason in error; skins is then empty, nothing is guessed.
bool readModelSkins(std::string_view bytes, ModelKind kind, std::vector<std::string>& skins, std::string& error);

} // namespace maps
