#pragma once
// The names of TempFiles, the same on every system; only TempFiles' own
// sources use this.
#include <cstddef>
#include <string>

namespace platform {

inline constexpr const char* TempMarker = ".trovelin-";
inline constexpr size_t TempRandomPart = 6; // mkostemp's XXXXXX: letters and digits

// What of the target's name goes into the temporary name: all of it, unless
// the whole would pass the longest name a folder holds (255 bytes): a dot, the
// marker, up to 10 digits of process number, a dash and the random part.
std::string stemOf(const std::string& base);

// target as its folder (with the separator, or empty) and its name.
void splitPath(const std::string& target, std::string& dir, std::string& base);

} // namespace platform
