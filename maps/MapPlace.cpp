#include "MapPlace.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include <filesystem>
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
    const fs::path folder = realPath(fs::path(mapPath).parent_path());
    const fs::path main = folder.parent_path();
    return platform::asciiLower(folder.filename().string()) == "maps" &&
           platform::asciiLower(main.filename().string()) == "main" && main.parent_path() == realPath(installPath);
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

} // namespace maps
