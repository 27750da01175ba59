#pragma once
// The component's icon: it keeps the bytes of the icon file it was given, so
// that its "icon file form" is exactly what was loaded. Reading and checking
// icon files is the business of whoever loads one.
#include <cstdint>
#include <vector>

namespace zipmaster {

class TIcon {
public:
    bool Empty() const { return FBytes.empty(); }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    void SetBytes(std::vector<uint8_t> bytes) { FBytes = std::move(bytes); }
    // Takes the other icon's image; the object itself stays this one.
    void Assign(const TIcon& other) { FBytes = other.FBytes; }
    void Clear() { FBytes.clear(); }

private:
    std::vector<uint8_t> FBytes;
};

} // namespace zipmaster
