#include "EntityReader.h"

#include "platform/Text.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first brace, double quote or slash in text from i on, or its size: in
// a brush, the only bytes that may change what is read. Written out rather
// than find_first_of, which tests every byte against each of the four in
// turn, and a map source is mostly brushes.
size_t findBlockStop(std::string_view text, size_t i)
{
    const char* const begin = text.data();
    const char* p = begin + i;
    const char* const end = begin + text.size();
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi8('{'), close = _mm_set1_epi8('}'), quote = _mm_set1_epi8('"'),
                  slash = _mm_set1_epi8('/');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, open), _mm_cmpeq_epi8(bytes, close)),
                                         _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, slash)));
        if (const unsigned hits = unsigned(_mm_movemask_epi8(any))) return size_t(p - begin) + __builtin_ctz(hits);
    }
#endif
    while (p < end && *p != '{' && *p != '}' && *p != '"' && *p != '/') ++p;
    return size_t(p - begin);
}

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
            m_token.assign(1, '/'); // not = "/", which GCC 12 at -O3 takes for an overlapping copy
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
        if (m_depth >= 2) {
            // In a brush no token is kept: skip to the next byte that may
            // open or close a block, a quoted string or a comment.
            const size_t stop = findBlockStop(text, i);
            if (stop > i && !isBlank(text[stop - 1])) {
                // It goes on a word (or the piece ends in one), which runs to a blank.
                size_t end = stop;
                while (end < text.size() && !isBlank(text[end])) ++end;
                if (end == text.size()) {
                    m_cut = Cut::Word; // a word in a brush, which nothing reads
                    m_token.clear();
                    return;
                }
                i = end;
                continue;
            }
            if (stop == text.size()) return;
            i = stop;
        }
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
