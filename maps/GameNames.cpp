#include "GameNames.h"

#include "platform/Printable.h"

#include <cstdio>

namespace maps {

std::string unsafeNameReason(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            return std::string("it holds the control character ") + hex + ", which no file name of the game has";
        }
    }
    for (size_t i = 0; i <= name.size();) {
        size_t end = name.find_first_of("/\\", i);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(i, end - i) == "..") return "it has a \"..\" part, which climbs out of its folder";
        i = end + 1;
    }
    return {};
}

std::string shownName(std::string_view name) { return platform::printable(name); }

std::string unlistedNamesWarning(const std::string& mapPath, const std::vector<std::string>& lines)
{
    std::string text = shownName(mapPath) + " names files that are not listed:";
    for (const std::string& line : lines) text += "\n\n" + line;
    return text;
}

} // namespace maps
