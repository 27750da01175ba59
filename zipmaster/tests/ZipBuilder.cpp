/*
 * Assembles zip archives in memory as byte strings, field by field and in little-endian order.
 * makeZip writes the prefix, then a local header, name and data per entry, then the central
 * headers, and takes the closing record from endRecord before it adds the trailer. Both kinds of
 * header get their middle part from one helper, so checksum, sizes and name length agree between
 * them. The header positions go into the returned Zip, which lets a test break a chosen field
 * afterwards with the in-place putLe functions.
 */
#include "ZipBuilder.h"

#include <array>

namespace ziptest {

// Table-driven CRC-32 in its reflected form; the table is filled on the first call and then
// reused. The inversions before and after the loop make empty data give 0.
uint32_t crc32(const std::string& data)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void putLe16(std::string& bytes, size_t at, uint16_t v)
{
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}

void putLe32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

namespace {

void append16(std::string& b, uint16_t v)
{
    b += char(v & 0xFF);
    b += char(v >> 8);
}

void append32(std::string& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
}

// The fields the local and the central header share, from the version
// needed to extract to the name's length.
void appendCommonFields(std::string& b, const EntryLayout& e)
{
    append16(b, 20);
    append16(b, e.flags);
    append16(b, e.method);
    append32(b, e.dosDateTime);
    append32(b, crc32(e.data));
    append32(b, uint32_t(e.data.size()));
    append32(b, uint32_t(e.data.size()));
    append16(b, uint16_t(e.name.size()));
}

} // namespace

std::string endRecord(uint16_t thisDisk, uint16_t centralDisk, uint16_t entries, uint32_t centralSize,
                      uint32_t centralOffset, const std::string& comment, std::optional<uint16_t> commentLength)
{
    std::string b = "PK\x05\x06";
    append16(b, thisDisk);
    append16(b, centralDisk);
    append16(b, entries);
    append16(b, entries);
    append32(b, centralSize);
    append32(b, centralOffset);
    append16(b, commentLength.value_or(uint16_t(comment.size())));
    return b + comment;
}

Zip makeZip(const ZipLayout& layout)
{
    Zip zip;
    std::string& b = zip.bytes;
    b = layout.prefix;
    // Offsets are first counted from the end of the prefix, then moved by base. With a 100-byte
    // prefix the first entry is recorded at 100 when shifted and at 0 when not.
    const uint32_t base = layout.shiftOffsets ? uint32_t(layout.prefix.size()) : 0;
    std::vector<uint32_t> offsets;
    for (const EntryLayout& e : layout.entries) {
        zip.localHeaders.push_back(b.size());
        offsets.push_back(uint32_t(b.size() - layout.prefix.size()) + base);
        b += "PK\x03\x04";
        appendCommonFields(b, e);
        append16(b, 0);
        b += e.name;
        b += e.data;
    }
    zip.centralStart = b.size();
    for (size_t i = 0; i < layout.entries.size(); ++i) {
        const EntryLayout& e = layout.entries[i];
        zip.centralHeaders.push_back(b.size());
        b += "PK\x01\x02";
        b += char(e.versionMadeBy);
        b += char(e.host);
        appendCommonFields(b, e);
        append16(b, uint16_t(e.extra.size()));
        append16(b, uint16_t(e.comment.size()));
        append16(b, 0);
        append16(b, 0);
        append32(b, e.externalAttr);
        append32(b, offsets[i]);
        b += e.name;
        b += e.extra;
        b += e.comment;
    }
    const uint32_t centralSize = uint32_t(b.size() - zip.centralStart);
    const uint32_t centralOffset = uint32_t(zip.centralStart - layout.prefix.size()) + base;
    zip.endRecordStart = b.size();
    std::string end = endRecord(layout.thisDisk.value_or(0), layout.centralDisk.value_or(0),
                                uint16_t(layout.entries.size()), layout.centralSize.value_or(centralSize),
                                layout.centralOffset.value_or(centralOffset), layout.comment, layout.commentLength);
    // endRecord writes one count into both fields, at 8 and 10 bytes from its start, so a case
    // that wants them to differ patches them here, before the record is appended.
    if (layout.entriesOnDisk) putLe16(end, 8, *layout.entriesOnDisk);
    if (layout.totalEntries) putLe16(end, 10, *layout.totalEntries);
    b += end;
    b += layout.trailer;
    return zip;
}

} // namespace ziptest
