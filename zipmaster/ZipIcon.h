#pragma once
// The component's icon: it keeps the bytes of the icon file it was given, so
// that its "icon file form" is exactly what was loaded. Reading and checking
// icon files is the business of whoever loads one.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zipmaster {

// The icon file a self-extractor's icon image is replaced from: one 32 x 32
// image in 16 colours (40-byte bitmap header, 64-byte palette, 512 bytes of
// colour and 128 of mask) behind the 22 bytes of the file's directory.
constexpr size_t SfxIconFileSize = 766;

class TIcon {
public:
    bool Empty() const { return FBytes.empty(); }
    // Whether BuildSFX can put this icon into the stub; it fails with
    // SfxResult::IconUnsuitable on any other. The options window asks the
    // same when an icon is picked.
    bool SuitsSfxStub() const { return FBytes.size() == SfxIconFileSize; }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    void SetBytes(std::vector<uint8_t> bytes) { FBytes = std::move(bytes); }
    // Takes the other icon's image; the object itself stays this one.
    void Assign(const TIcon& other) { FBytes = other.FBytes; }
    void Clear() { FBytes.clear(); }

private:
    std::vector<uint8_t> FBytes;
};

} // namespace zipmaster
