#include "MapReader.h"

#include "platform/FileBytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace maps {

namespace {

constexpr char CtrlZ = 0x1A;

// "test/num_0" on a face stands for the whole set of number textures.
constexpr const char* NumberTextures[] = {
    "test/num_0.tga",     "test/num_1.tga",     "test/num_2.tga",    "test/num_3.tga", "test/num_4.tga",
    "test/num_5.tga",     "test/num_6.tga",     "test/num_7.tga",    "test/num_8.tga", "test/num_9.tga",
    "test/num_colon.tga", "test/num_minus.tga", "test/num_space.tga"};

// The first line end (CR or LF), end of text (Ctrl+Z) or double quote in
// [p, end), or end: the one pass over the bytes that finds them all.
// Written out here rather than calling the library once per line and byte:
// lines are short and many, and a call per line cost more than the search.
inline const char* findLineStop(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), ctrlZ = _mm_set1_epi8(CtrlZ),
                  quote = _mm_set1_epi8('"');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf));
        const __m128i any =
            _mm_or_si128(_mm_or_si128(ends, _mm_cmpeq_epi8(bytes, ctrlZ)), _mm_cmpeq_epi8(bytes, quote));
        if (const unsigned hits = unsigned(_mm_movemask_epi8(any))) return p + __builtin_ctz(hits);
    }
#endif
    while (p < end && *p != '\r' && *p != '\n' && *p != CtrlZ && *p != '"') ++p;
    return p;
}

// The last c in [begin, end), or null.
inline const char* findLastByte(const char* begin, const char* end, char c)
{
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(c);
    for (; end - begin >= 16; end -= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted))))
            return end - 16 + (31 - __builtin_clz(hits));
    }
#endif
    while (end > begin)
        if (*--end == c) return end;
    return nullptr;
}

class LineExaminer {
public:
    explicit LineExaminer(FoundAssets& found) : m_found(found) {}

    // hasQuote: whether the line holds a double quote, which both key lines
    // need; the caller knows it for many lines at once.
    void operator()(std::string_view line, bool hasQuote)
    {
        if (hasQuote) examineKeyLine(line, m_found);
        if (line.empty() || line.front() != '(') return;
        // The name starts one character after the last closing parenthesis.
        const char* last = findLastByte(line.data(), line.data() + line.size(), ')');
        const size_t close = last ? size_t(last - line.data()) : std::string_view::npos;
        const size_t start = close == std::string_view::npos ? 1 : close + 2;
        std::string_view name = start <= line.size() ? line.substr(start) : std::string_view{};
        name = name.substr(0, name.find(' '));
        if (name == m_previous) return; // a brush's faces mostly share a texture
        m_previous.assign(name);
        if (name == "test/num_0") {
            for (const char* number : NumberTextures) m_found.textures.add(number);
            return;
        }
        m_name.assign(name);
        m_name += ".tga";
        m_found.textures.add(m_name);
    }

private:
    FoundAssets& m_found;
    std::string m_previous{"\n"}; // no face name holds a line end
    std::string m_name;
};

// Splits the text into lines ended by CR, CR LF or LF alone, streaming: only
// the current line is kept beyond the stretch of the file at hand. Given
// entities, it also feeds them each stretch up to the Ctrl+Z. Returns false
// on a read failure.
bool forEachLine(platform::FileBytes& file, LineExaminer& examine, EntityParser* entities)
{
    std::string pending; // a line begun in an earlier stretch
    bool skipLf = false; // the previous stretch ended in CR
    for (bool stop = false; !stop;) {
        const char* p = nullptr;
        size_t got = 0;
        if (!file.next(p, got)) return false;
        const char* const stretch = p;
        const char* const end = p + got;
        const char* textEnd = end; // the Ctrl+Z, when this stretch holds it
        stop = got == 0;
        if (skipLf && p < end && *p == '\n') ++p;
        skipLf = false;
        const char* line = p; // the current line's bytes in this stretch
        bool quote = false;   // whether they hold a double quote, which key lines need
        for (;;) {
            const char* hit = findLineStop(p, end);
            if (hit < end && *hit == '"') {
                quote = true;
                p = hit + 1;
                continue;
            }
            if (hit == end || *hit == CtrlZ) {
                // The line goes on in the next stretch, or the text ends here.
                pending.append(line, size_t(hit - line));
                if (hit < end) stop = true;
                textEnd = hit;
                break;
            }
            if (pending.empty()) {
                examine(std::string_view(line, size_t(hit - line)), quote);
            } else {
                pending.append(line, size_t(hit - line));
                examine(pending, pending.find('"') != std::string::npos);
                pending.clear();
            }
            // An LF right after a CR belongs to that CR, even across stretches.
            const bool cr = *hit == '\r';
            p = hit + 1;
            if (cr && p == end) skipLf = true;
            else if (cr && *p == '\n') ++p;
            line = p;
            quote = false;
        }
        if (entities) entities->feed(std::string_view(stretch, size_t(textEnd - stretch)));
    }
    if (!pending.empty()) examine(pending, pending.find('"') != std::string::npos);
    return true;
}

} // namespace

Notices readMapFile(const std::string& path, FoundAssets& found, std::vector<Entity>* entities)
{
    if (entities) entities->clear();
    platform::FileBytes file;
    if (!file.open(path)) return {{NoticeKind::Error, "File I/O error.", path}};
    return readMapFile(file, path, found, entities);
}

Notices readMapFile(platform::FileBytes& file, const std::string& path, FoundAssets& found,
                    std::vector<Entity>* entities)
{
    found.clear();
    if (entities) entities->clear();
    LineExaminer examine(found);
    // The deep scan's entities come from the same reading, stretch by stretch.
    EntityParser parser;
    const bool read = forEachLine(file, examine, entities ? &parser : nullptr);
    const bool closed = file.close();
    if (!read || !closed) return {{NoticeKind::Error, "File I/O error.", path}};
    if (entities) *entities = parser.finish();
    return {};
}

} // namespace maps
