#pragma once
// Byte-wise text helpers. Letter-case changes touch only the 26 ASCII letters,
// so a name's other bytes (whatever code page a map was written in) survive.
#include <string>
#include <string_view>

namespace platform {

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline std::string asciiLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = asciiLower(c);
    return out;
}

inline std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

// Whether s ends in suffix, ASCII letters of any case alike (".BSP", ".Zip").
inline bool endsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && asciiLower(s.substr(s.size() - suffix.size())) == asciiLower(suffix);
}

} // namespace platform
