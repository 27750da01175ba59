/*
 * Compares strings through an ICU collator for the locale, or by bytes with ASCII letters folded
 * when the locale is C, POSIX or empty, or ICU opens no collator. The constructor settles this
 * once by setting m_system or leaving it null. compare() and sortKey() both branch on it and share
 * the UTF-16 conversion, so a change to one has to be matched in the other to keep their orders
 * equal.
 */
#include "Collator.h"

#include "Text.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <stdexcept>

namespace platform {

namespace {

std::string localeFromEnvironment()
{
    // The first variable that is set and not empty wins, so an empty LC_ALL falls through to
    // LC_COLLATE.
    for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    return {};
}

// "de_DE.UTF-8@euro" -> "de_DE"; "", "C", "C.UTF-8" and "POSIX" -> "".
std::string icuLocaleName(std::string_view name)
{
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    if (base == "C" || base == "POSIX") return {};
    return std::string(base);
}

std::u16string toUtf16(std::string_view s)
{
    // UTF-16 never needs more units than UTF-8 has bytes: two bytes for "é" become one unit, a
    // four-byte character becomes two. Plain ASCII fills the buffer exactly, leaving no room for a
    // terminator; ICU reports that as a warning, which still counts as success.
    std::u16string out(s.size(), u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), int32_t(out.size()), &length, s.data(), int32_t(s.size()),
                  &status);
    if (U_SUCCESS(status)) {
        out.resize(size_t(length));
        return out;
    }
    // Not UTF-8: one character per byte keeps different names different.
    for (size_t i = 0; i < s.size(); ++i) out[i] = char16_t(static_cast<unsigned char>(s[i]));
    return out;
}

} // namespace

struct Collator::System {
    UCollator* collator = nullptr;
    ~System() { ucol_close(collator); }
};

const Collator& Collator::system()
{
    // The environment is read on the first call only; later changes to it have no effect.
    static const Collator instance(localeFromEnvironment());
    return instance;
}

Collator::Collator(std::string_view localeName) : m_locale(localeName)
{
    const std::string icuName = icuLocaleName(localeName);
    if (icuName.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(icuName.c_str(), &status);
    if (U_FAILURE(status) || !collator) return; // unknown locale: folded byte order
    // Secondary strength: letter case is ignored, accents are not.
    ucol_setStrength(collator, UCOL_SECONDARY);
    m_system = std::make_unique<System>();
    m_system->collator = collator;
}

// Defined here because unique_ptr can delete System only where the type is complete.
Collator::~Collator() = default;

int Collator::compare(std::string_view a, std::string_view b) const
{
    if (!m_system) return compareIgnoringCase(a, b);
    const std::u16string ua = toUtf16(a), ub = toUtf16(b);
    const UCollationResult r =
        ucol_strcoll(m_system->collator, reinterpret_cast<const UChar*>(ua.data()), int32_t(ua.size()),
                     reinterpret_cast<const UChar*>(ub.data()), int32_t(ub.size()));
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

void Collator::sortKey(std::string_view s, std::string& key) const
{
    if (!m_system) {
        asciiLower(s, key);
        return;
    }
    const std::u16string u = toUtf16(s);
    key.resize(u.size() * 4 + 16);
    for (;;) {
        const int32_t needed =
            ucol_getSortKey(m_system->collator, reinterpret_cast<const UChar*>(u.data()), int32_t(u.size()),
                            reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
        // ICU returns the full length needed even when the buffer is too small, so growing to that
        // size lets the next pass succeed.
        if (needed <= int32_t(key.size())) {
            // The key ends in a NUL that carries no order.
            key.resize(size_t(needed > 0 ? needed - 1 : 0));
            return;
        }
        key.resize(size_t(needed));
    }
}

} // namespace platform
