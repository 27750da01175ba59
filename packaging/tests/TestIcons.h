#pragma once
// Icon files for the tests: one square picture with 2, 16 or 256 colours in
// the icon file format, filled with one palette colour. The self-extractor
// takes only 32 x 32 with 16 colours (766 bytes).
#include <cstdint>
#include <string>

namespace packtest {

inline std::string iconFileOf(unsigned size, unsigned bits, uint8_t fill = 0x11)
{
    std::string f;
    const auto u16 = [&f](unsigned v) { f += char(v & 0xff), f += char(v >> 8 & 0xff); };
    const auto u32 = [&](unsigned v) { u16(v & 0xffff), u16(v >> 16); };
    const unsigned colours = 1u << bits;
    const unsigned colourBytes = (size * bits + 31) / 32 * 4 * size, maskBytes = (size + 31) / 32 * 4 * size;
    u16(0), u16(1), u16(1); // reserved, icon, one image
    f += char(size), f += char(size), f += char(colours & 0xff), f += char(0);
    u16(1), u16(bits), u32(40 + 4 * colours + colourBytes + maskBytes), u32(22); // planes, bits, size, offset
    u32(40), u32(size), u32(2 * size), u16(1), u16(bits);                        // the picture's header
    u32(0), u32(colourBytes + maskBytes), u32(0), u32(0), u32(colours), u32(0);
    for (unsigned i = 0; i < colours; ++i) u32(i == 1 ? 0x00ff0000u : i == 2 ? 0x0000ff00u : 0x00808080u);
    f += std::string(colourBytes, char(fill)); // colours
    f += std::string(maskBytes, '\0');         // mask: all opaque
    return f;
}

// The one kind the self-extractor takes: 32 x 32, 16 colours.
inline std::string iconFile(uint8_t fill = 0x11) { return iconFileOf(32, 4, fill); }

} // namespace packtest
