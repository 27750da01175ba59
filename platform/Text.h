#pragma once
// Byte-wise text helpers. Letter-case changes touch only the 26 ASCII letters,
// so a name's other bytes (whatever code page a map was written in) survive.
#include <string>
#include <string_view>

namespace platform {

inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// s with its ASCII letters lowered into out, reusing out's room.
inline void asciiLower(std::string_view s, std::string& out)
{
    out.assign(s);
    for (char& c : out) c = asciiLower(c);
}

inline std::string asciiLower(std::string_view s)
{
    std::string out;
    asciiLower(s, out);
    return out;
}

inline std::string asciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = asciiUpper(c);
    return out;
}

// Whether a and b are the same text, ASCII letters of any case alike.
inline bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

// <0, 0, >0: a and b in byte order (unsigned), ASCII letters folded; the
// order of asciiLower's results.
inline int compareIgnoringCase(std::string_view a, std::string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Whether s ends in suffix, ASCII letters of any case alike (".BSP", ".Zip").
inline bool endsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && equalIgnoringCase(s.substr(s.size() - suffix.size()), suffix);
}

} // namespace platform
