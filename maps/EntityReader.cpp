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

namespace {
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
} // namespace

std::vector<Entity> parseEntities(std::string_view text)
{
    EntityParser parser;
    parser.feed(text);
    return parser.finish();
}

void EntityParser::token(std::string_view token)
{
    if (m_depth != 1) return; // outside any entity, or in a brush
    if (!m_haveKey) {
        m_key.assign(token);
        m_haveKey = true;
    } else {
        m_entities.back().keys.push_back({m_key, std::string(token)});
        m_haveKey = false;
    }
}

void EntityParser::feed(std::string_view text)
{
    if (m_ended) return;
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
        m_ended = true;
    }
    size_t i = 0;
    // First the end of what the last piece cut.
    if (m_cut == Cut::Slash && !text.empty()) {
        if (text[0] == '/') {
            m_cut = Cut::Comment;
            i = 1;
        } else {
            m_cut = Cut::Word;
            m_token = "/";
        }
    }
    if (m_cut == Cut::Comment) {
        i = text.find_first_of("\r\n", i);
        if (i == std::string_view::npos) return;
        m_cut = Cut::None;
    } else if (m_cut == Cut::Quoted) {
        const size_t close = text.find('"');
        m_token.append(text.substr(0, close));
        if (close == std::string_view::npos) return;
        i = close + 1;
        m_cut = Cut::None;
        token(m_token);
    } else if (m_cut == Cut::Word) {
        while (i < text.size() && !isBlank(text[i])) ++i;
        m_token.append(text.substr(0, i));
        if (i == text.size()) return;
        m_cut = Cut::None;
        token(m_token);
    }
    while (i < text.size()) {
        const char c = text[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 == text.size()) {
            m_cut = Cut::Slash; // a comment, or a word, by what comes next
            return;
        }
        if (c == '/' && text[i + 1] == '/') {
            i = text.find_first_of("\r\n", i);
            if (i == std::string_view::npos) {
                m_cut = Cut::Comment;
                return;
            }
            continue;
        }
        if (c == '{') {
            if (++m_depth == 1) m_entities.emplace_back();
            m_haveKey = false;
            ++i;
            continue;
        }
        if (c == '}') {
            if (m_depth > 0) --m_depth;
            m_haveKey = false;
            ++i;
            continue;
        }
        if (c == '"') {
            const size_t close = text.find('"', i + 1);
            if (close == std::string_view::npos) {
                m_cut = Cut::Quoted;
                m_token.assign(text.substr(i + 1));
                return;
            }
            token(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && !isBlank(text[end])) ++end;
            if (end == text.size()) {
                m_cut = Cut::Word;
                m_token.assign(text.substr(i));
                return;
            }
            token(text.substr(i, end - i));
            i = end;
        }
    }
}

std::vector<Entity> EntityParser::finish()
{
    // The text's end ends a cut word or quoted string; a lone slash is a word.
    if (m_cut == Cut::Slash) token("/");
    else if (m_cut == Cut::Quoted || m_cut == Cut::Word) token(m_token);
    std::vector<Entity> entities = std::move(m_entities);
    *this = EntityParser();
    return entities;
}

} // namespace maps
