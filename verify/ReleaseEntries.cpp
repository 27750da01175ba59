/*
 * Reads an archive in two steps: the zip component lists the directory, then each entry's bytes
 * are read straight from the file and unpacked with zlib. readRelease drives this and stops at the
 * first entry that fails. readEntry finds the data, unpacks it and checks its size and CRC-32; its
 * short reason is wrapped with the names of archive and entry on the way up.
 */
#include "ReleaseEntries.h"

#include "maps/Utf8Path.h"
#include "platform/Bytes.h"
#include "platform/Paths.h"
#include "zipmaster/ZipMstr.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>

namespace verify {

namespace {

constexpr size_t LocalHeaderSize = 30;

bool readAt(std::ifstream& in, uint64_t offset, size_t n, std::string& bytes)
{
    bytes.assign(n, '\0');
    // A read that ran into the end leaves the stream failed, and later ones would fail with it;
    // readEntry counts on being able to try a second offset.
    in.clear();
    in.seekg(std::streamoff(offset));
    return in.read(bytes.data(), std::streamsize(n)) && size_t(in.gcount()) == n;
}

// The output grows with what the data gives, never to a size the directory
// merely claims; more than that size, or less, is damage.
bool inflateRaw(const std::string& packed, size_t unpackedSize, std::string& out)
{
    constexpr size_t Step = 1 << 16;
    out.clear();
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    int result = Z_OK;
    // Cut data cannot keep this going: with no input left inflate makes no progress and returns
    // Z_BUF_ERROR.
    while (result == Z_OK && out.size() <= unpackedSize) {
        const size_t done = out.size();
        out.resize(done + Step);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + done);
        z.avail_out = uInt(Step);
        result = inflate(&z, Z_NO_FLUSH);
        // Drops what inflate did not fill: with 65000 of the 65536 bytes left over, 536 stay.
        out.resize(done + Step - z.avail_out);
    }
    inflateEnd(&z);
    return result == Z_STREAM_END && out.size() == unpackedSize;
}

// The entry's data, found from its local header: a self-extractor's offsets
// may count from the archive's start rather than the file's, so the prefix
// List found is tried as well.
bool readEntry(std::ifstream& in, uint64_t size, const zipmaster::ZipDirEntry& e, uint32_t prefix, std::string& bytes,
               std::string& why)
{
    if (e.IsEncrypted) return why = "it is encrypted", false;
    if (e.Method != 0 && e.Method != 8) return why = "method " + std::to_string(e.Method) + " is not read", false;
    std::string header;
    uint64_t at = e.LocalHeaderOffset;
    if (!readAt(in, at, LocalHeaderSize, header) || header.compare(0, 4, "PK\3\4") != 0) {
        at += prefix;
        if (!readAt(in, at, LocalHeaderSize, header) || header.compare(0, 4, "PK\3\4") != 0)
            return why = "no local header where the directory points", false;
    }
    const auto* h = reinterpret_cast<const unsigned char*>(header.data());
    // The lengths of name and extra field come from the local header, since its extra field may
    // differ from the directory's. A name of 8 bytes without extra field puts the data at + 38.
    const uint64_t data = at + LocalHeaderSize + platform::le16(h + 26) + platform::le16(h + 28);
    std::string packed;
    // The test against the file's size must come first: readAt takes memory for the whole length
    // before it reads.
    if (data + e.PackedSize > size || !readAt(in, data, e.PackedSize, packed))
        return why = "its data runs past the end", false;
    if (e.Method == 0) bytes = std::move(packed);
    else if (!inflateRaw(packed, e.UnpackedSize, bytes)) return why = "its data is damaged", false;
    if (bytes.size() != e.UnpackedSize ||
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())) != e.Crc32)
        return why = "its CRC-32 is wrong", false;
    return true;
}

} // namespace

std::string storedName(std::string entryName)
{
    std::replace(entryName.begin(), entryName.end(), platform::NativeSeparator, '/');
    return entryName;
}

bool readRelease(const std::string& path, std::vector<ReleaseEntry>& entries, std::string& error)
{
    entries.clear();
    if (!zipmaster::TZipMaster::IsExistingFile(path)) return error = path + ": no such file", false;
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    std::string said;
    zm.OnMessage = [&](zipmaster::TZipMaster*, int32_t, const std::string& text) {
        // Only the first message is kept, for the error text below.
        if (said.empty()) said = text;
    };
    zm.SetZipFileName(path); // runs List
    // An empty name after the call is the sign that the archive could not be listed.
    if (zm.ZipFileName().empty())
        return error = path + ": not a readable archive" + (said.empty() ? "" : " (" + said + ")"), false;
    // Opened at its end, so that tellg gives the size.
    std::ifstream in(maps::utf8Path(path), std::ios::binary | std::ios::ate);
    if (!in) return error = path + ": cannot be opened", false;
    // Nothing is read, nor memory taken, past what the file holds.
    const uint64_t size = uint64_t(in.tellg());
    for (const auto& e : zm.DirEntries()) {
        ReleaseEntry entry{storedName(e->EntryName), {}};
        std::string why;
        // Entries read before this one stay in the list, so a caller must go by the result and not
        // by what entries holds.
        if (!readEntry(in, size, *e, zm.PrefixSize(), entry.bytes, why))
            return error = path + ": the entry " + e->EntryName + " cannot be read: " + why, false;
        entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace verify
