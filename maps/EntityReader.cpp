#include "EntityReader.h"

#include "platform/Bytes.h"
#include "platform/FileBytes.h"
#include "platform/Text.h"

#include <cstring>

namespace maps {

namespace {

constexpr size_t BspHeaderSize = 160;

bool readBspEntities(platform::FileBytes& file, std::string_view& text, std::string& error)
{
    uint64_t size = 0;
    const char* bytes = nullptr;
    if (!file.size(size) || size < BspHeaderSize || !file.at(0, BspHeaderSize, bytes)) {
        error = "too short for a compiled map's header, or unreadable";
        return false;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes);
    if (std::memcmp(header, "IBSP", 4) != 0) {
        error = "not a compiled map (it does not begin with IBSP)";
        return false;
    }
    const uint64_t offset = platform::le32(header + 8), length = platform::le32(header + 12);
    if (offset + length > size) {
        error = "its entities run past the end of the file";
        return false;
    }
    if (!file.at(offset, size_t(length), bytes)) {
        error = "its entities cannot be read";
        return false;
    }
    text = std::string_view(bytes, size_t(length));
    return true;
}

} // namespace

const std::string* Entity::value(std::string_view name) const
{
    const std::string* found = nullptr;
    for (const EntityKey& k : keys)
        if (platform::equalIgnoringCase(k.key, name)) found = &k.value;
    return found;
}

std::string Entity::classname() const
{
    const std::string* name = value("classname");
    return name ? *name : std::string();
}

std::vector<Entity> parseEntities(std::string_view text)
{
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) text = text.substr(0, nul);
    std::vector<Entity> entities;
    size_t depth = 0;
    bool haveKey = false;
    std::string key;
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            const size_t end = text.find_first_of("\r\n", i);
            i = end == std::string_view::npos ? text.size() : end;
            continue;
        }
        if (c == '{') {
            if (++depth == 1) entities.emplace_back();
            haveKey = false;
            ++i;
            continue;
        }
        if (c == '}') {
            if (depth > 0) --depth;
            haveKey = false;
            ++i;
            continue;
        }
        std::string_view token;
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? text.size() : close;
            token = text.substr(i + 1, end - i - 1);
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !isBlank(text[end])) ++end;
            token = text.substr(i, end - i);
            i = end;
        }
        if (depth != 1) continue; // outside any entity, or in a brush
        if (!haveKey) {
            key.assign(token);
            haveKey = true;
        } else {
            entities.back().keys.push_back({key, std::string(token)});
            haveKey = false;
        }
    }
    return entities;
}

bool readEntities(const std::string& path, std::vector<Entity>& entities, std::string& error)
{
    entities.clear();
    platform::FileBytes file;
    if (!file.open(path)) {
        error = "it cannot be opened";
        return false;
    }
    std::string_view text;
    const bool bsp = platform::endsWithIgnoringCase(path, ".bsp");
    if (bsp) {
        if (!readBspEntities(file, text, error)) return false;
    } else {
        uint64_t size = 0;
        const char* bytes = nullptr;
        if (!file.size(size) || !file.at(0, size_t(size), bytes)) {
            error = "it cannot be read";
            return false;
        }
        text = std::string_view(bytes, size_t(size));
        if (const size_t z = text.find('\x1A'); z != std::string_view::npos) text = text.substr(0, z);
    }
    entities = parseEntities(text);
    if (!file.close()) {
        // It shrank while read: what was read may not be its text.
        entities.clear();
        error = bsp ? "its entities cannot be read" : "it cannot be read";
        return false;
    }
    return true;
}

} // namespace maps
