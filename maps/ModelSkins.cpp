/*
 * Pulls the image names out of a model already held in memory. The kinds differ just in magic,
 * version and where their name table lies, so one constant Layout per kind feeds a single checked
 * path. The order of checks matters: magic, header length, version and then table extent, each
 * proving the reads that follow it stay inside the bytes.
 */
#include "ModelSkins.h"

#include "platform/Bytes.h"

#include <cstring>

namespace maps {

namespace {

struct Layout {
    const char* magic;
    uint32_t version;
    size_t headerSize;
    size_t countAt;
    size_t offsetAt;  // where the names' offset is stored; 0: they follow the header
    size_t entrySize; // bytes from one name's entry to the next
    size_t nameAt;    // the name's place in its entry
};

constexpr Layout Md2{"IDP2", 8, 68, 20, 44, 64, 0};
constexpr Layout Mdx{"IDPX", 4, 92, 20, 52, 64, 0};
constexpr Layout Sp2{"IDS2", 2, 12, 8, 0, 80, 16};
constexpr size_t NameSize = 64;

bool fail(std::vector<std::string>& skins, std::string& error, std::string reason)
{
    skins.clear();
    error = std::move(reason);
    return false;
}

} // namespace

bool readModelSkins(std::string_view bytes, ModelKind kind, std::vector<std::string>& skins, std::string& error)
{
    skins.clear();
    const Layout& layout = kind == ModelKind::Md2 ? Md2 : kind == ModelKind::Mdx ? Mdx : Sp2;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    // Judged before the length, so a short file of another kind gets the more telling reason; one
    // under four bytes falls through to the length check.
    if (bytes.size() >= 4 && std::memcmp(data, layout.magic, 4) != 0)
        return fail(skins, error, std::string("not a model of its kind (it does not begin with ") + layout.magic + ")");
    if (bytes.size() < layout.headerSize)
        return fail(skins, error,
                    "too short for a model header (" + std::to_string(bytes.size()) + " of " +
                        std::to_string(layout.headerSize) + " bytes)");
    const uint32_t version = platform::le32(data + 4);
    if (version != layout.version)
        return fail(skins, error, "version " + std::to_string(version) + ", not " + std::to_string(layout.version));
    // Read as the signed numbers they are: a negative count or offset is as
    // damaged as one past the end.
    const int32_t count = int32_t(platform::le32(data + layout.countAt));
    const int32_t offset =
        layout.offsetAt ? int32_t(platform::le32(data + layout.offsetAt)) : int32_t(layout.headerSize);
    // Summed in 64 bits, so no count and offset can wrap back under the file size. Two ".md2"
    // names at offset 68 need 68 + 2 * 64 = 196 bytes.
    if (count < 0 || offset < 0 || uint64_t(offset) + uint64_t(count) * layout.entrySize > bytes.size())
        return fail(skins, error,
                    "damaged: its " + std::to_string(count) + " skin names at byte " + std::to_string(offset) +
                        " run past its end (" + std::to_string(bytes.size()) + " bytes)");
    for (int32_t i = 0; i < count; ++i) {
        // The second sprite frame (i = 1) has its name at 12 + 80 + 16 = 108.
        const char* name = bytes.data() + size_t(offset) + size_t(i) * layout.entrySize + layout.nameAt;
        const void* nul = std::memchr(name, '\0', NameSize);
        // A name filling all 64 bytes without a NUL is taken whole.
        const size_t length = nul ? size_t(static_cast<const char*>(nul) - name) : NameSize;
        if (length > 0) skins.emplace_back(name, length);
    }
    return true;
}

} // namespace maps
