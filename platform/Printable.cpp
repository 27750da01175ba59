#include "Printable.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace platform {

namespace {

// The code point of the well-formed UTF-8 sequence at s[i], i moved past it;
// -1 and i moved by one byte when there is none (a stray continuation byte,
// a cut or overlong sequence, a surrogate, past U+10FFFF). Every byte of a
// broken sequence is then escaped alike, however long a part of it was kept.
int32_t nextCodePoint(std::string_view s, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) return s[i++];
    size_t length = 0;
    int32_t c = 0;
    uint8_t low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;  // overlong
        if (lead == 0xED) high = 0x9F; // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;  // overlong
        if (lead == 0xF4) high = 0x8F; // past U+10FFFF
    } else {
        ++i;
        return -1;
    }
    if (i + length > s.size()) {
        ++i;
        return -1;
    }
    for (size_t k = 1; k < length; ++k) {
        const uint8_t b = byte(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF)) {
            ++i;
            return -1;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += length;
    return c;
}

} // namespace

std::string escapedText(std::string_view s, bool controls, std::string_view keep)
{
    // Most names are printable ASCII, which stays as it is: spared the
    // decoding, printing a list of 32,000 names takes a tenth of the time.
    if (std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) return std::string(s);
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t start = i;
        const int32_t c = nextCodePoint(s, i);
        const bool control = c >= 0 && (c < 0x20 || c == 0x7F) && keep.find(char(c)) == std::string_view::npos;
        if (c < 0 || (controls && control)) {
            for (size_t k = start; k < i; ++k) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<uint8_t>(s[k]));
                out += hex;
            }
        } else {
            out.append(s.substr(start, i - start));
        }
    }
    return out;
}

} // namespace platform
