#pragma once
// Little-endian numbers in the binary formats we read (maps, game archives,
// ZIP records, Windows programs).
#include <cstdint>

namespace platform {

inline uint16_t le16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

inline uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace platform
