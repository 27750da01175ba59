#include "MapIntake.h"

#include "BspReader.h"
#include "MapReader.h"

#include "platform/Prompts.h"
#include "platform/Text.h"

namespace maps {

std::string mapNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string extensionOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    return dot == std::string::npos || dot < start ? std::string() : path.substr(dot);
}

MapIntake::MapIntake()
{
    readBsp = [this](const std::string& path) { readBspFile(path, found); };
    readMap = [this](const std::string& path) { readMapFile(path, found); };
}

bool MapIntake::addMap(const std::string& path, const IntakeOptions& options)
{
    const std::string name = mapNameOf(path);
    if (loadedMaps.contains(name)) {
        platform::showError("Map already in list.");
        return false;
    }
    loadedMaps.add(name);
    const std::string extension = platform::asciiUpper(extensionOf(path));
    if (extension == ".BSP") readBsp(path);
    else if (extension == ".MAP") readMap(path);
    listFindings(name, options);
    return true;
}

void MapIntake::listFindings(const std::string& mapName, const IntakeOptions& options)
{
    using platform::asciiLower;
    if (options.bsp) custom.add("/main/maps/" + mapName + ".bsp");
    if (options.map) custom.add("/main/maps/" + mapName + ".map");
    if (options.sky && !found.sky.empty() && !stock.skys.contains(asciiLower(found.sky))) {
        for (const char* face : {"bk.tga", "dn.tga", "ft.tga", "lf.tga", "rt.tga", "up.tga"})
            custom.add("/main/env/" + found.sky + face);
    }
    for (const std::string& texture : found.textures) {
        if (options.textures && !stock.textures.contains(asciiLower(texture))) custom.add("/main/textures/" + texture);
    }
    for (const std::string& sound : found.sounds) {
        if (!options.sounds) break;
        const std::string file = asciiLower(sound).find(".wav") != std::string::npos ? sound : sound + ".wav";
        if (!stock.sounds.contains(asciiLower(file))) custom.add("/main/sound/" + file);
    }
}

void MapIntake::clear()
{
    custom.clear();
    found.clear();
    loadedMaps.clear();
}

} // namespace maps
