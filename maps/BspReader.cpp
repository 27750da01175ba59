#include "BspReader.h"
#include "platform/Bytes.h"

#include "platform/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace maps {

namespace {

using platform::le32;

constexpr size_t HeaderSize = 160;
constexpr size_t RecordSize = 76;
constexpr size_t NameOffset = 40;
constexpr size_t NameSize = 32;
constexpr size_t EntitiesEntry = 0;
constexpr size_t TexInfoEntry = 5;
constexpr size_t RecordsPerRead = 4096;

struct Lump {
    uint64_t offset, length;
};

Lump lumpAt(const unsigned char* header, size_t entry)
{
    return {le32(header + 8 + entry * 8), le32(header + 12 + entry * 8)};
}

enum class Outcome { Read, IoError, Invalid, OtherVersion };

Outcome readTextures(platform::FileBytes& file, Lump lump, FoundAssets& found)
{
    const uint64_t count = lump.length / RecordSize;
    std::string name, previous;
    bool havePrevious = false;
    for (uint64_t done = 0; done < count;) {
        const size_t n = size_t(std::min<uint64_t>(RecordsPerRead, count - done));
        const char* block = nullptr;
        if (!file.at(lump.offset + done * RecordSize, n * RecordSize, block)) return Outcome::IoError;
        for (size_t i = 0; i < n; ++i) {
            const char* field = block + i * RecordSize + NameOffset;
            const void* nul = std::memchr(field, '\0', NameSize);
            const size_t length = nul ? size_t(static_cast<const char*>(nul) - field) : NameSize;
            // Neighbouring faces mostly share a texture: skip the repeat early.
            if (havePrevious && previous.size() == length + 4 && std::memcmp(previous.data(), field, length) == 0)
                continue;
            name.assign(field, length);
            name += ".tga";
            found.textures.add(name);
            previous.swap(name);
            havePrevious = true;
        }
        done += n;
    }
    return Outcome::Read;
}

Outcome readEntityLump(platform::FileBytes& file, Lump lump, FoundAssets& found, std::vector<Entity>* entities)
{
    const char* begin = nullptr;
    if (!file.at(lump.offset, size_t(lump.length), begin)) return Outcome::IoError;
    // The deep scan's entities come from these same bytes, read once.
    if (entities) *entities = parseEntities(std::string_view(begin, size_t(lump.length)));
    // Lines end at LF; CR stays part of the line. What follows the last LF
    // (in a sound lump, only the closing NUL) is never looked at. Only lines
    // holding one of the two keys matter, so jump from key to key instead of
    // walking every line.
    const char* end = begin + lump.length;
    using Searcher = std::boyer_moore_horspool_searcher<const char*>;
    static constexpr std::string_view SkyKey = "\"sky\"", NoiseKey = "\"noise\"";
    static const Searcher skyKey(SkyKey.begin(), SkyKey.end()), noiseKey(NoiseKey.begin(), NoiseKey.end());
    const auto next = [end](const char* from, const Searcher& key) { return key(from, end).first; };
    const char* cursor = begin;
    const char* sky = next(cursor, skyKey);
    const char* noise = next(cursor, noiseKey);
    while (std::min(sky, noise) < end) {
        const char* hit = std::min(sky, noise);
        const void* lf = std::memchr(hit, '\n', size_t(end - hit));
        if (!lf) break;
        const char* lineStart = hit;
        while (lineStart > cursor && lineStart[-1] != '\n') --lineStart;
        const char* lineEnd = static_cast<const char*>(lf);
        examineKeyLine(std::string_view(lineStart, size_t(lineEnd - lineStart)), found);
        cursor = lineEnd + 1;
        if (sky < cursor) sky = next(cursor, skyKey);
        if (noise < cursor) noise = next(cursor, noiseKey);
    }
    return Outcome::Read;
}

Outcome read(platform::FileBytes& file, FoundAssets& found, std::vector<Entity>* entities, bool kingpinOnly,
             uint32_t& version)
{
    uint64_t size = 0;
    if (!file.size(size)) return Outcome::IoError;
    // A file shorter than its header, or whose lumps reach past its end, is
    // not a map we can read: nothing of it is used.
    if (size < HeaderSize) return Outcome::Invalid;
    const char* bytes = nullptr;
    if (!file.at(0, HeaderSize, bytes)) return Outcome::IoError;
    const auto* header = reinterpret_cast<const unsigned char*>(bytes);
    if (std::memcmp(header, "IBSP", 4) != 0) return Outcome::Invalid;
    // Another game's map (Quake III's is IBSP 46) lays its lumps out
    // otherwise: read as Kingpin's, its bytes give garbage names.
    version = le32(header + 4);
    if (kingpinOnly && version != KingpinBspVersion) return Outcome::OtherVersion;
    const Lump texinfo = lumpAt(header, TexInfoEntry);
    const Lump entitiesLump = lumpAt(header, EntitiesEntry);
    if (texinfo.offset + texinfo.length / RecordSize * RecordSize > size) return Outcome::Invalid;
    if (entitiesLump.offset + entitiesLump.length > size) return Outcome::Invalid;

    const Outcome textures = readTextures(file, texinfo, found);
    if (textures != Outcome::Read) return textures;
    return readEntityLump(file, entitiesLump, found, entities);
}

} // namespace

Notices readBspFile(const std::string& path, FoundAssets& found, std::vector<Entity>* entities, bool kingpinOnly)
{
    if (entities) entities->clear();
    platform::FileBytes file;
    if (!file.open(path)) return {{NoticeKind::Error, "File I/O error.", path}};
    return readBspFile(file, path, found, entities, kingpinOnly);
}

Notices readBspFile(platform::FileBytes& file, const std::string& path, FoundAssets& found,
                    std::vector<Entity>* entities, bool kingpinOnly)
{
    found.clear();
    if (entities) entities->clear();
    uint32_t version = 0;
    Outcome outcome = read(file, found, entities, kingpinOnly, version);
    // Not closed cleanly, or shorter now than when opened: what was read of
    // it may not be the file, so no verdict on it stands.
    if (!file.close()) outcome = Outcome::IoError;
    if (outcome != Outcome::Read && entities) entities->clear();
    if (outcome == Outcome::Invalid) {
        found.clear();
        return {{NoticeKind::Error, "Invalid BSP file.", path}};
    }
    if (outcome == Outcome::IoError) return {{NoticeKind::Error, "File I/O error.", path}};
    if (outcome == Outcome::OtherVersion) return {{NoticeKind::Error, notKingpinMapText(version), path}};
    return {};
}

} // namespace maps
