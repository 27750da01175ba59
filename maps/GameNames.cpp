#include "GameNames.h"

#include "platform/Printable.h"

namespace maps {

std::string unsafeNameReason(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return "it holds the control character " + platform::printable(std::string_view(&c, 1)) +
                   ", which no file name of the game has";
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

std::string mapWarning(const std::string& opening, const std::vector<std::string>& lines)
{
    std::string text = opening;
    for (const std::string& line : lines) text += "\n\n" + line;
    return text;
}

std::string unlistedNamesWarning(const std::string& mapPath, const std::vector<std::string>& lines)
{
    return mapWarning(shownName(mapPath) + " names files that are not listed:", lines);
}

} // namespace maps
