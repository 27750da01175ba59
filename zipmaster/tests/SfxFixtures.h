#pragma once
// Stand-in stubs and icon files for the SFX conversion tests: the bytes of a
// 32-bit Windows executable's layout with a resource directory that holds
// one icon image, and icon files of one or more images.
#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

struct StubSpec {
    std::string resourceSection = ".rsrc"; // another name: a stub without resources
    uint32_t imageSize = 744;              // the size the icon image's data entry gives
    uint32_t imageId = 1;
    bool namedEntryFirst = true; // a string-named type ahead of the icon type
    bool groupTypeFirst = true;  // a numbered type (14, icon group) ahead of type 3
};

// "MZ", the PE signature at 64, a COFF header, the 224-byte optional header
// (its resource entry set), a ".text" and the resource section, whose icon
// image (a 16-colour 32 x 32 picture filled with fillColour) lies at
// iconImagePosition.
std::string makeStandInStub(const StubSpec& layout = {}, uint8_t fillColour = 0x11);
constexpr size_t StandInIconImagePosition = 0x600;

struct IconImage {
    int bitCount = 4; // 4: 16 colours, 8: 256 colours
    uint8_t fill = 0x22;
};
// An icon file: 6-byte header, one 16-byte entry per image, the images.
std::string makeIconFile(const std::vector<IconImage>& images);

} // namespace ziptest
