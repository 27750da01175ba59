#include "ZipOem.h"

#include <array>
#include <clocale>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace zipmaster {

namespace {

std::string& encodingOverride()
{
    static std::string encoding;
    return encoding;
}

std::string localeEncoding()
{
    // The user's locale as the environment names it, without touching the
    // process's own locale.
    locale_t loc = ::newlocale(LC_CTYPE_MASK, "", locale_t(nullptr));
    if (!loc) return "UTF-8";
    std::string codeset = ::nl_langinfo_l(CODESET, loc);
    ::freelocale(loc);
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") return "UTF-8";
    return codeset;
}

struct Table {
    std::string encoding;
    std::array<std::string, 128> chars; // for the bytes 0x80 to 0xFF
};

Table build(const std::string& encoding)
{
    Table t;
    t.encoding = encoding;
    iconv_t cd = ::iconv_open((encoding + "//TRANSLIT").c_str(), "CP437");
    if (cd == iconv_t(-1)) cd = ::iconv_open(encoding.c_str(), "CP437");
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string& out = t.chars[size_t(b - 0x80)];
        out = '?';
        if (cd == iconv_t(-1)) continue;
        char in = char(b);
        char buffer[16];
        char* inPtr = &in;
        size_t inLeft = 1;
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && inLeft == 0 && outPtr != buffer)
            out.assign(buffer, size_t(outPtr - buffer));
    }
    if (cd != iconv_t(-1)) ::iconv_close(cd);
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
    static const std::string encoding = localeEncoding();
    return encoding;
}

void SetSystemEncoding(const std::string& encoding)
{
    encodingOverride() = encoding;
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
    iconv_t cd = ::iconv_open("WINDOWS-1252", "UTF-8");
    std::string out;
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
        char* in = const_cast<char*>(text.data() + at);
        size_t inLeft = n;
        char converted = '?';
        char* to = &converted;
        size_t toLeft = 1;
        const bool ok = n > 1 && cd != iconv_t(-1) && ::iconv(cd, nullptr, nullptr, nullptr, nullptr) == 0 &&
                        ::iconv(cd, &in, &inLeft, &to, &toLeft) != size_t(-1) && inLeft == 0 && toLeft == 0;
        out += ok ? converted : '?';
        replaced = replaced || !ok;
        at += n;
    }
    if (cd != iconv_t(-1)) ::iconv_close(cd);
    return out;
}

} // namespace zipmaster
