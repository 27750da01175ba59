#include "MapPlace.h"
#include "Utf8Path.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace maps {

namespace {

// The real path where there is one (links followed), else the absolute one.
fs::path realPath(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    if (!error) return real;
    real = fs::absolute(path, error);
    return error ? path.lexically_normal() : real.lexically_normal();
}

// Whether the map lies in installPath/main/maps: real paths compared, the
// folders "main" and "maps" in any letter case, as packing finds them.
bool inInstallMaps(const std::string& mapPath, const std::string& installPath)
{
    if (installPath.empty()) return false;
    const fs::path folder = realPath(utf8Path(mapPath).parent_path());
    const fs::path main = folder.parent_path();
    return platform::asciiLower(folder.filename().string()) == "maps" &&
           platform::asciiLower(main.filename().string()) == "main" &&
           main.parent_path() == realPath(utf8Path(installPath));
}

// Whether the two files hold the same bytes; a file that cannot be read
// holds none that could be compared.
bool sameBytes(const std::string& a, const std::string& b)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(utf8Path(a), error);
    if (error || size != fs::file_size(utf8Path(b), error) || error) return false;
    std::ifstream one(utf8Path(a), std::ios::binary), other(utf8Path(b), std::ios::binary);
    constexpr size_t Block = 1 << 16;
    std::string x(Block, '\0'), y(Block, '\0');
    while (one && other) {
        one.read(x.data(), Block);
        other.read(y.data(), Block);
        if (one.gcount() != other.gcount() || x.compare(0, size_t(one.gcount()), y, 0, size_t(one.gcount())) != 0)
            return false;
    }
    return one.eof() && other.eof();
}

std::string sizeText(const std::string& path)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(utf8Path(path), error);
    return error ? std::string("unreadable") : std::to_string(size) + " bytes";
}

} // namespace

bool isMapFile(const std::string& path)
{
    const std::string extension = platform::asciiLower(extensionOf(path));
    return extension == ".bsp" || extension == ".map";
}

bool packingMissesMap(const AddedMap& map, const std::string& installPath)
{
    if (installPath.empty()) return false;
    // The install folder as packing finds it.
    const std::string install = platform::resolveCaseInsensitive(installPath);
    if (!platform::directoryExists(platform::resolveCaseInsensitive(install + "/main/maps")) ||
        inInstallMaps(map.path, install))
        return false;
    const std::string own = "/main/maps/" + mapNameOf(map.path) + ".";
    for (const auto& [entry, source] : map.listed) {
        if (entry.rfind(own, 0) != 0 || !source.key.empty()) continue;
        // Found as packing finds it: folder by folder, ignoring case.
        if (!platform::fileExists(platform::resolveCaseInsensitive(install + entry))) return true;
    }
    return false;
}

std::string differingInstallCopy(const AddedMap& map, const std::string& installPath)
{
    if (installPath.empty()) return {};
    const std::string install = platform::resolveCaseInsensitive(installPath);
    if (inInstallMaps(map.path, install)) return {};
    const std::string own = "/main/maps/" + mapNameOf(map.path) + platform::asciiLower(extensionOf(map.path));
    for (const auto& [entry, source] : map.listed) {
        if (entry != own || !source.key.empty()) continue;
        const std::string copy = platform::resolveCaseInsensitive(install + entry);
        if (platform::fileExists(copy) && !sameBytes(map.path, copy)) return copy;
    }
    return {};
}

std::string differingCopyWarning(const std::string& mapPath, const std::string& copy)
{
    return mapPath + " (" + sizeText(mapPath) + ") differs from the install's copy " + copy + " (" + sizeText(copy) +
           "), and packing takes the install's copy. Copy the map there to pack it.";
}

} // namespace maps
