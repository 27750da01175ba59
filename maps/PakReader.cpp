/*
 * Reads and validates the table of contents of a pak archive, without touching the data of its
 * entries. The header is checked first, then the directory's extent, and just then are entries
 * read slice by slice and checked one by one. Each fault leaves through fail(), so a caller gets
 * either the complete directory or an empty list with a reason.
 */
#include "PakReader.h"
#include "platform/Bytes.h"

#include "platform/InputFile.h"

#include <algorithm>
#include <cstring>

namespace maps {

namespace {

using platform::le32;

constexpr size_t HeaderSize = 12;
constexpr size_t EntrySize = 64;
constexpr size_t NameSize = 56;
// The directory is read in slices, so a large one never sits in memory twice.
constexpr size_t EntriesPerSlice = 4096;

// Empties the list as well, because a fault in a late entry comes after earlier ones were already
// stored.
bool fail(std::vector<PakEntry>& entries, std::string& error, std::string reason)
{
    entries.clear();
    error = std::move(reason);
    return false;
}

} // namespace

bool readPakDirectory(const std::string& path, std::vector<PakEntry>& entries, std::string& error)
{
    entries.clear();
    platform::InputFile file;
    if (!file.open(path)) return fail(entries, error, "cannot be opened as a regular file");
    uint64_t size = 0;
    if (!file.size(size)) return fail(entries, error, "its size cannot be read");
    unsigned char header[HeaderSize];
    // A 5-byte file is read for just its 5 bytes, which still lets its first four be compared
    // before the length check refuses it.
    const size_t headerBytes = size_t(std::min<uint64_t>(size, HeaderSize));
    if (!file.readAt(0, header, headerBytes)) return fail(entries, error, "its header cannot be read");
    // Another kind of file is named as such, however short it is.
    if (headerBytes >= 4 && std::memcmp(header, "PACK", 4) != 0)
        return fail(entries, error, "not a pak archive (it does not begin with PACK)");
    if (size < HeaderSize)
        return fail(entries, error, "too short for a pak header (" + std::to_string(size) + " bytes)");
    // Kept in 64 bits, so that adding two 32-bit values for the end check below cannot wrap.
    const uint64_t dirOffset = le32(header + 4);
    const uint64_t dirLength = le32(header + 8);
    if (dirLength % EntrySize != 0)
        return fail(entries, error,
                    "damaged: the directory length " + std::to_string(dirLength) + " is not a multiple of 64");
    const uint64_t count = dirLength / EntrySize;
    if (count > MaxPakEntries)
        return fail(entries, error, "damaged: the directory claims " + std::to_string(count) + " entries");
    // A directory without entries covers no bytes, so its offset may even be 0; it still has to
    // lie within the file.
    if (dirOffset < HeaderSize && count > 0) return fail(entries, error, "damaged: the directory overlaps the header");
    if (dirOffset + dirLength > size)
        return fail(entries, error,
                    "truncated or damaged: the directory (" + std::to_string(dirLength) + " bytes at " +
                        std::to_string(dirOffset) + ") ends past the end of the file (" + std::to_string(size) +
                        " bytes)");

    entries.reserve(size_t(count));
    std::vector<unsigned char> slice;
    // With 10000 entries the slices hold 4096, 4096 and 1808.
    for (uint64_t first = 0; first < count; first += EntriesPerSlice) {
        const size_t n = size_t(std::min<uint64_t>(EntriesPerSlice, count - first));
        slice.resize(n * EntrySize);
        if (!file.readAt(dirOffset + first * EntrySize, slice.data(), slice.size()))
            return fail(entries, error, "its directory cannot be read");
        for (size_t i = 0; i < n; ++i) {
            const unsigned char* e = slice.data() + i * EntrySize;
            const void* nul = std::memchr(e, '\0', NameSize);
            // Counted from 1 across all slices: i = 0 in the second slice is entry 4097.
            const std::string number = std::to_string(first + i + 1);
            if (!nul) return fail(entries, error, "damaged: the name of entry " + number + " has no end");
            PakEntry entry;
            entry.name.assign(reinterpret_cast<const char*>(e), static_cast<const unsigned char*>(nul) - e);
            entry.offset = le32(e + NameSize);
            entry.length = le32(e + NameSize + 4);
            if (entry.name.empty()) return fail(entries, error, "damaged: entry " + number + " has no name");
            // Widened before adding for the same reason as the directory's end; an entry may end
            // exactly at the file's end.
            if (uint64_t(entry.offset) + entry.length > size)
                return fail(entries, error,
                            "truncated or damaged: entry " + number + " (" + entry.name +
                                ") ends past the end of the file");
            entries.push_back(std::move(entry));
        }
    }
    return true;
}

} // namespace maps
