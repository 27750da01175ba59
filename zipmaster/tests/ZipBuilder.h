#pragma once
// Archives made byte by byte for the tests, so that every field can be set to
// what a case needs: names from any host, comments, prefixes with or without
// moved offsets, trailing bytes, disk numbers, broken headers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ziptest {

struct EntryLayout {
    std::string name;
    std::string data;
    uint8_t versionMadeBy = 20;
    uint8_t host = 0;
    uint16_t flags = 0;
    uint16_t method = 0;                // stored
    uint32_t dosDateTime = 0x5A8C6B3Du; // 2025-04-12 13:25:58
    std::string extra;
    std::string comment;
    uint32_t externalAttr = 0;
};

struct ZipLayout {
    std::vector<EntryLayout> entries;
    std::string comment;
    std::string prefix;       // bytes in front of the archive
    bool shiftOffsets = true; // offsets count the prefix, as in a self-extractor
    std::string trailer;      // bytes after the archive comment
    // End record fields, when a case needs other values than the true ones.
    std::optional<uint16_t> thisDisk, centralDisk, entriesOnDisk, totalEntries, commentLength;
    std::optional<uint32_t> centralSize, centralOffset;
};

struct Zip {
    std::string bytes;
    size_t centralStart = 0; // in bytes
    size_t endRecordStart = 0;
    std::vector<size_t> centralHeaders; // start of each central header
    std::vector<size_t> localHeaders;
};

uint32_t crc32(const std::string& data);
Zip makeZip(const ZipLayout& layout);

void putLe16(std::string& bytes, size_t at, uint16_t v);
void putLe32(std::string& bytes, size_t at, uint32_t v);

// An End record on its own: signature, the given fields, the comment.
std::string endRecord(uint16_t thisDisk, uint16_t centralDisk, uint16_t entries, uint32_t centralSize,
                      uint32_t centralOffset, const std::string& comment,
                      std::optional<uint16_t> commentLength = std::nullopt);

} // namespace ziptest
