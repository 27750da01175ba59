#include "EntityReader.h"

#include "platform/Text.h"

namespace maps {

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

} // namespace maps
