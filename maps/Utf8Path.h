#pragma once
// File names are UTF-8 throughout the program. std::filesystem takes a
// std::string in the system's narrow encoding, which on Windows is the ANSI
// code page, not UTF-8: names go in and out through these instead.
#include <filesystem>
#include <string>
#include <string_view>

namespace maps {

inline std::filesystem::path utf8Path(std::string_view name)
{
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string utf8Name(const std::filesystem::path& path)
{
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

} // namespace maps
