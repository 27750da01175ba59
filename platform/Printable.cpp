#include "Printable.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>

namespace platform {

std::string escapedText(std::string_view s, bool controls, std::string_view keep)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    const auto length = static_cast<int32_t>(s.size());
    std::string out;
    out.reserve(s.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        const bool control = c >= 0 && (c < 0x20 || c == 0x7F) && keep.find(char(c)) == std::string_view::npos;
        if (c < 0 || (controls && control)) {
            for (int32_t k = start; k < i; ++k) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", bytes[k]);
                out += hex;
            }
        } else {
            out.append(s.substr(size_t(start), size_t(i - start)));
        }
    }
    return out;
}

} // namespace platform
