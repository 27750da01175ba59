#pragma once
// The maps the analysis benchmarks generate: texture names spread over 40
// folders, and map sources of brushes of six faces, as editors write them.
#include <string>

namespace bench {

inline std::string textureName(size_t i) { return "set" + std::to_string(i % 40) + "/tex_" + std::to_string(i); }

// A map source of about `bytes`: worldspawn with a sky, its brushes' faces
// naming `distinct` textures in turn, one texture a brush.
inline std::string makeMapSource(size_t bytes, size_t distinct)
{
    std::string text = "// generated\r\n{\r\n\"classname\" \"worldspawn\"\r\n\"sky\" \"night\"\r\n";
    text.reserve(bytes + 4096);
    for (size_t brush = 0; text.size() < bytes; ++brush) {
        text += "{\r\n";
        const std::string name = textureName(brush % distinct);
        for (int face = 0; face < 6; ++face) {
            text += "( -128 -64 " + std::to_string(face * 16) + " ) ( -128 -63 " + std::to_string(face * 16) +
                    " ) ( -127 -64 16 ) " + name + " 0 0 0 1.000000 1.000000\r\n";
        }
        text += "}\r\n";
    }
    return text + "}\r\n";
}

} // namespace bench
