#pragma once
// The directory of a Quake II ".pak" archive: "PACK", the directory's offset
// and length (little-endian 32-bit), then 64-byte entries of a 56-byte
// NUL-padded name, an offset and a length. The game keeps its stock files in
// such archives; we only need their names, so no entry's data is read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace maps {

struct PakEntry {
    std::string name; // as stored, up to the first NUL
    uint32_t offset = 0;
    uint32_t length = 0;
};

// More entries than any real archive holds; a larger count is a damaged
// header, and refusing it keeps the memory we spend bounded.
constexpr uint32_t MaxPakEntries = 1u << 20;

// Reads the directory of the archive at path. On any fault (cannot be opened,
// too short, no "PACK", a directory or an entry that points past the end,
// an absurd count, a name without its NUL) returns false and says why in
// error; entries is then empty.
bool readPakDirectory(const std::string& path, std::vector<PakEntry>& entries, std::string& error);

} // namespace maps
