#include "ZipOem.h"

#include <array>

#ifdef _WIN32
#include <windows.h>
#else
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif

namespace zipmaster {

namespace {

std::string& encodingOverride()
{
    static std::string encoding;
    return encoding;
}

#ifdef _WIN32
// The program's text is UTF-8 inside on Windows too: the ANSI code page
// matters only at the system's edge, where the wide calls take over.
std::string localeEncoding() { return "UTF-8"; }

// The code page of an encoding name as iconv spells it ("UTF-8",
// "ISO-8859-1", "CP850", "WINDOWS-1252"); 0 when there is none.
unsigned codePageOf(const std::string& name)
{
    const auto number = [&name](size_t at, unsigned base) {
        if (at >= name.size()) return 0u;
        unsigned n = 0;
        for (size_t i = at; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return 0u;
            n = n * 10 + unsigned(name[i] - '0');
        }
        return n ? base + n : 0u;
    };
    const std::string upper = [&name] {
        std::string u = name;
        for (char& c : u)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        return u;
    }();
    if (upper == "UTF-8" || upper == "UTF8") return CP_UTF8;
    if (upper.rfind("ISO-8859-", 0) == 0) return number(9, 28590);
    if (upper.rfind("WINDOWS-", 0) == 0) return number(8, 0);
    if (upper.rfind("CP", 0) == 0 || upper.rfind("IBM", 0) == 0) return number(upper[0] == 'C' ? 2 : 3, 0);
    return 0;
}

// One character at a time from one code page to another, through UTF-16.
class Converter {
public:
    Converter(const std::string& to, const std::string& from) : m_to(codePageOf(to)), m_from(codePageOf(from)) {}
    bool valid() const { return m_to != 0 && m_from != 0; }
    // in (one character of the source) converted; false when the target has
    // no such character.
    bool convert(const char* in, size_t n, std::string& out)
    {
        wchar_t wide[4];
        const int w = ::MultiByteToWideChar(m_from, MB_ERR_INVALID_CHARS, in, int(n), wide, 4);
        if (w <= 0) return false;
        char buffer[16];
        BOOL usedDefault = FALSE;
        // UTF-8 takes no default character; every other target says when
        // it had to use one.
        const bool utf8 = m_to == CP_UTF8;
        const int got = ::WideCharToMultiByte(m_to, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, wide, w, buffer, sizeof buffer,
                                              nullptr, utf8 ? nullptr : &usedDefault);
        if (got <= 0 || usedDefault) return false;
        out.assign(buffer, size_t(got));
        return true;
    }

private:
    unsigned m_to, m_from;
};
#else
std::string localeEncoding()
{
    // The user's locale as the environment names it, without touching the
    // process's own locale.
    locale_t loc = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!loc) return "UTF-8";
    // Copied into a string before freelocale, since the returned pointer may not outlive the
    // locale.
    std::string codeset = ::nl_langinfo_l(CODESET, loc);
    ::freelocale(loc);
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return "UTF-8";
    return codeset;
}

// One character at a time from one encoding to another, through iconv;
// transliterated where the target allows it.
class Converter {
public:
    Converter(const std::string& to, const std::string& from, bool transliterate = false)
    {
        if (transliterate) m_cd = ::iconv_open((to + "//TRANSLIT").c_str(), from.c_str());
        if (m_cd == iconv_t(-1)) m_cd = ::iconv_open(to.c_str(), from.c_str());
    }
    ~Converter()
    {
        if (m_cd != iconv_t(-1)) ::iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return m_cd != iconv_t(-1); }
    // in (one character of the source) converted; false when the target has
    // no such character.
    bool convert(const char* in, size_t n, std::string& out)
    {
        char buffer[16];
        char* inPtr = const_cast<char*>(in);
        size_t inLeft = n;
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        ::iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0 || outPtr == buffer)
            return false;
        out.assign(buffer, size_t(outPtr - buffer));
        return true;
    }

private:
    iconv_t m_cd = iconv_t(-1);
};
#endif

struct Table {
    std::string encoding;
    std::array<std::string, 128> chars; // for the bytes 0x80 to 0xFF
};

Table build(const std::string& encoding)
{
    Table t;
    t.encoding = encoding;
#ifdef _WIN32
    Converter converter(encoding, "CP437");
#else
    Converter converter(encoding, "CP437", true);
#endif
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string& out = t.chars[size_t(b - 0x80)];
        const char in = char(b);
        // A character of its own rather than out = "?", which GCC 12 at -O3
        // takes for an overlapping copy.
        if (!converter.valid() || !converter.convert(&in, 1, out)) out = std::string(1, '?');
    }
    return t;
}

// The bytes of the UTF-8 sequence that starts at p, or 1 when p starts none.
size_t utf8SequenceLength(const unsigned char* p, size_t left)
{
    const unsigned char lead = p[0];
    const size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
                     : lead >= 0xE0 && lead <= 0xEF ? 3
                     : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                    : 1;
    // A sequence cut off by the end of the text counts byte by byte: a final E2 82 gives two "?".
    if (n > left) return 1;
    for (size_t i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 1;
    return n;
}

Table& table()
{
    static Table t = build(SystemEncoding());
    return t;
}

} // namespace

std::string SystemEncoding()
{
    if (!encodingOverride().empty()) return encodingOverride();
    // Worked out once, so later changes to the environment have no effect.
    static const std::string encoding = localeEncoding();
    return encoding;
}

void SetSystemEncoding(const std::string& encoding)
{
    encodingOverride() = encoding;
    // The override must be stored first, because SystemEncoding reads it. References handed out
    // earlier by OemCharToSystem then show the new strings.
    table() = build(SystemEncoding());
}

const std::string& OemCharToSystem(unsigned char b)
{
    static const std::array<std::string, 128> ascii = [] {
        std::array<std::string, 128> a;
        for (size_t i = 0; i < a.size(); ++i) a[i] = std::string(1, char(i));
        return a;
    }();
    if (b < 0x80) return ascii[b];
    return table().chars[size_t(b - 0x80)];
}

std::string Utf8ToWindows1252(const std::string& text, bool& replaced)
{
    Converter converter("WINDOWS-1252", "UTF-8");
    std::string out, converted;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t at = 0; at < text.size();) {
        if (bytes[at] < 0x80) {
            out += char(bytes[at++]);
            continue;
        }
        // One character at a time, so that the one the code page lacks (or
        // a byte that is no UTF-8) costs one "?" and nothing more.
        const size_t n = utf8SequenceLength(bytes + at, text.size() - at);
        const bool ok =
            n > 1 && converter.valid() && converter.convert(text.data() + at, n, converted) && converted.size() == 1;
        out += ok ? converted[0] : '?';
        replaced = replaced || !ok;
        at += n;
    }
    return out;
}

} // namespace zipmaster
