#pragma once
// Icon files for the tests: a 32 x 32, 16-colour picture in the icon file
// format (766 bytes), filled with one palette colour.
#include <cstdint>
#include <string>

namespace packtest {

inline std::string iconFile(uint8_t fill = 0x11)
{
    std::string f;
    const auto u16 = [&f](unsigned v) { f += char(v & 0xff), f += char(v >> 8 & 0xff); };
    const auto u32 = [&](unsigned v) { u16(v & 0xffff), u16(v >> 16); };
    u16(0), u16(1), u16(1); // reserved, icon, one image
    f += char(32), f += char(32), f += char(16), f += char(0);
    u16(1), u16(4), u32(744), u32(22);         // planes, bits, size, offset
    u32(40), u32(32), u32(64), u16(1), u16(4); // the picture's header
    u32(0), u32(512 + 128), u32(0), u32(0), u32(16), u32(0);
    for (int i = 0; i < 16; ++i) u32(i == 1 ? 0x00ff0000u : i == 2 ? 0x0000ff00u : 0x00808080u);
    f += std::string(512, char(fill)); // colours
    f += std::string(128, '\0');       // mask: all opaque
    return f;
}

} // namespace packtest
