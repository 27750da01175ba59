/*
 * Builds small executables and icon files in memory, byte by byte, so that tests know where each
 * field lies. Both builders start from a zero-filled string, patch little-endian fields into it at
 * fixed offsets and take their pictures from iconImage. The stub's resource tree can carry decoy
 * entries ahead of the real icon, which a reader has to pass over.
 */
#include "SfxFixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ziptest {

namespace {

// Low byte first: 0x14C is stored as 4C 01. Neither helper checks bounds, so the string must
// already reach past the field.
void put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// The size is header, palette, pixels and a 128-byte mask (32 rows of 4 bytes, left zero). With 4
// bits that is 40 + 64 + 512 + 128 = 744, with 8 bits 40 + 1024 + 1024 + 128 = 2216.
std::string iconImage(const IconImage& image)
{
    const uint32_t colours = 1u << image.bitCount;
    const uint32_t rowBytes = 32 * uint32_t(image.bitCount) / 8;
    std::string b(40 + 4 * colours + rowBytes * 32 + 128, '\0');
    put32(b, 0, 40);
    put32(b, 4, 32);
    put32(b, 8, 64); // colour and mask stacked
    put16(b, 12, 1);
    put16(b, 14, uint16_t(image.bitCount));
    for (uint32_t c = 0; c < colours; ++c) put32(b, 40 + 4 * c, c * 0x00101010u);
    std::memset(b.data() + 40 + 4 * colours, image.fill, rowBytes * 32);
    return b;
}

} // namespace

std::string makeStandInStub(const StubSpec& layout, uint8_t fillColour)
{
    constexpr uint32_t pe = 64, sectionAlign = 0x1000;
    constexpr uint32_t textRaw = 0x200, rsrcRaw = 0x400, rsrcVa = 0x2000, rsrcSize = 0x600;
    std::string b(rsrcRaw + rsrcSize, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 60, pe);
    std::memcpy(b.data() + pe, "PE\0\0", 4);
    put16(b, pe + 4, 0x14C); // i386
    put16(b, pe + 6, 2);
    put16(b, pe + 20, 224);
    put16(b, pe + 22, 0x0102);
    const uint32_t opt = pe + 24;
    put16(b, opt, 0x10B);
    put32(b, opt + 28, 0x400000);
    put32(b, opt + 32, sectionAlign);
    put32(b, opt + 36, 0x200);
    // The image size in memory: the resource section starts at 0x2000 and its 0x600 bytes round up
    // to one 0x1000 page.
    put32(b, opt + 56, 0x3000);
    put32(b, opt + 60, 0x200);
    put16(b, opt + 68, 2); // GUI
    put32(b, opt + 92, 16);
    // The resource entry is the third data directory: 24 + 96 + 2 * 8 = 136 bytes past the
    // signature.
    put32(b, pe + 136, rsrcVa);
    put32(b, pe + 140, rsrcSize);

    const auto section = [&](int index, const std::string& name, uint32_t va, uint32_t size, uint32_t raw) {
        // Section headers follow the 24 bytes of signature and COFF header and the 224-byte
        // optional header, so the first is at 312 and the second at 352.
        const size_t at = pe + 248 + 40 * size_t(index);
        std::memcpy(b.data() + at, name.data(), std::min<size_t>(8, name.size()));
        put32(b, at + 8, size);
        put32(b, at + 12, va);
        put32(b, at + 16, size);
        put32(b, at + 20, raw);
    };
    section(0, ".text", 0x1000, 0x200, textRaw);
    // Another name changes only this header; the data directory entry and the resource tree are
    // still written.
    section(1, layout.resourceSection, rsrcVa, rsrcSize, rsrcRaw);
    b[textRaw] = char(0xC3);

    // Root: [named entry], [type 14], type 3 -> level 2: ID -> level 3: language -> data entry.
    const uint32_t R = rsrcRaw;
    // Each directory has a 16-byte header, with the count of named entries at 12 and of numbered
    // ones at 14, then 8-byte entries, named ones first. Both counts must match the entries
    // written below.
    const uint16_t named = layout.namedEntryFirst ? 1 : 0;
    const uint16_t ids = layout.groupTypeFirst ? 2 : 1;
    put16(b, R + 12, named);
    put16(b, R + 14, ids);
    uint32_t entry = R + 16;
    const uint32_t level2 = 0x80, level3 = 0xA0, data = 0xC0, dummyDir = 0xE0, dummyData = 0x120;
    if (layout.namedEntryFirst) {
        put32(b, entry, 0x80000000u | 0x1F0); // a string name; skipped whatever it points to
        // The high bit marks a subdirectory. Offsets within the tree count from the start of the
        // section.
        put32(b, entry + 4, 0x80000000u | level2);
        entry += 8;
    }
    if (layout.groupTypeFirst) {
        put32(b, entry, 14);
        put32(b, entry + 4, 0x80000000u | dummyDir);
        entry += 8;
    }
    put32(b, entry, 3);
    put32(b, entry + 4, 0x80000000u | level2);
    // Level 2: the image's ID.
    put16(b, R + level2 + 14, 1);
    put32(b, R + level2 + 16, layout.imageId);
    put32(b, R + level2 + 20, 0x80000000u | level3);
    // Level 3: one language.
    put16(b, R + level3 + 14, 1);
    put32(b, R + level3 + 16, 0x409);
    put32(b, R + level3 + 20, data);
    // Unlike the tree's offsets, a data entry holds a virtual address: 0x2000 + (0x600 - 0x400) =
    // 0x2200.
    put32(b, R + data, rsrcVa + (uint32_t(StandInIconImagePosition) - rsrcRaw));
    // Only the stated size varies; the picture written below stays 744 bytes.
    put32(b, R + data + 4, layout.imageSize);
    // The icon group type's directory: ID 1 -> language -> a 744-byte data entry
    // that is not an icon image and must not be taken.
    put16(b, R + dummyDir + 14, 1);
    put32(b, R + dummyDir + 16, 1);
    put32(b, R + dummyDir + 20, 0x80000000u | (dummyDir + 0x10 + 8));
    put16(b, R + dummyDir + 0x18 + 14, 1);
    put32(b, R + dummyDir + 0x18 + 16, 0x409);
    put32(b, R + dummyDir + 0x18 + 20, dummyData);
    // This address is file offset 0x5F0, 16 bytes ahead of the real image, so taking the wrong
    // entry yields shifted bytes.
    put32(b, R + dummyData, rsrcVa + 0x1F0);
    put32(b, R + dummyData + 4, 744);

    const std::string image = iconImage({4, fillColour});
    std::memcpy(b.data() + StandInIconImagePosition, image.data(), image.size());
    return b;
}

// Entries and pictures grow separately and are joined at the end; an empty list gives just the
// 6-byte header with a count of 0.
std::string makeIconFile(const std::vector<IconImage>& images)
{
    std::string head(6 + 16 * images.size(), '\0');
    put16(head, 2, 1);
    put16(head, 4, uint16_t(images.size()));
    std::string body;
    for (size_t i = 0; i < images.size(); ++i) {
        const std::string image = iconImage(images[i]);
        const size_t at = 6 + 16 * i;
        head[at] = 32;
        head[at + 1] = 32;
        // 256 does not fit in the byte, so 0 stands for it.
        head[at + 2] = char(images[i].bitCount == 4 ? 16 : 0);
        put16(head, at + 4, 1);
        put16(head, at + 6, uint16_t(images[i].bitCount));
        put32(head, at + 8, uint32_t(image.size()));
        // Uses the body's size before this picture is appended. For a 4-bit and an 8-bit image the
        // header takes 38 bytes, so the pictures start at 38 and 782.
        put32(head, at + 12, uint32_t(6 + 16 * images.size() + body.size()));
        body += image;
    }
    return head + body;
}

} // namespace ziptest
