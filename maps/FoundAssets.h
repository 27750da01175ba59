#pragma once
// What the map read last uses: its textures, its sounds and its sky.
#include "platform/StringLists.h"
#include "platform/Text.h"

#include <string>

namespace maps {

struct FoundAssets {
    platform::SortedStringList textures; // names below textures/, each ending in ".tga"
    platform::SortedStringList sounds;   // "noise" values as written
    std::string sky;                     // the last "sky" value; empty: no sky

    void clear()
    {
        textures.clear();
        sounds.clear();
        sky.clear();
    }
};

// The six faces of a sky, each "env/" + the sky's name + the face.
inline constexpr const char* SkyFaces[] = {"bk.tga", "dn.tga", "ft.tga", "lf.tga", "rt.tga", "up.tga"};

// The file below sound/ that a "noise" value names: the value as written
// when it holds ".wav" anywhere (any letter case), else with ".wav" added.
inline std::string soundFileOf(const std::string& sound)
{
    return platform::asciiLower(sound).find(".wav") != std::string::npos ? sound : sound + ".wav";
}

// The key lines that both readers look for. The value is taken from a fixed
// column, as the game's tools lay the line out: `"sky" "value"` puts the
// value's first character at column 8, `"noise" "value"` at column 10
// (counting from 1), and it runs to the next double quote or the line's end.
void examineKeyLine(std::string_view line, FoundAssets& found);

} // namespace maps
