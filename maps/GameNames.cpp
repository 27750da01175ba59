#include "GameNames.h"

#include "platform/Printable.h"
#include "platform/SharedLibrary.h"

namespace maps {

std::string unsafeNameReason(std::string_view name)
{
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return "it holds the control character " + platform::printable(std::string_view(&c, 1)) +
                   ", which no file name of the game has";
    }
#ifdef _WIN32
    // Where the name is a Windows path, these leave the folder without "..":
    // "c:..." names a drive, "a.tga:evil" a hidden stream of a file, and
    // "\\server\share" or "\\?\c:\..." another computer or the system's own name
    // space.
    if (name.find(':') != std::string_view::npos)
        return "it holds a \":\", which Windows reads as a drive or as a hidden stream of a file";
    if (name.size() >= 2 && (name[0] == '/' || name[0] == '\\') && (name[1] == '/' || name[1] == '\\'))
        return "it starts with two slashes, which Windows reads as another computer's share or a device";
#endif
    for (size_t i = 0; i <= name.size();) {
        size_t end = name.find_first_of("/\\", i);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(i, end - i);
        if (part == "..") return "it has a \"..\" part, which climbs out of its folder";
        if (platform::isDeviceName(part))
            return "its part \"" + shownName(part) + "\" is the name of a device on Windows, not of a file";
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
