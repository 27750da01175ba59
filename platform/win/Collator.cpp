// The user's locale through CompareStringEx and LCMapStringEx, letter case
// ignored and accents not (NORM_IGNORECASE), as the ICU collator of the
// POSIX side does at secondary strength.
#include "../Collator.h"

#include "../Text.h"
#include "Wide.h"

#include <windows.h>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// A locale the environment names wins, as on POSIX (a test, a user who
// wants another order); otherwise the user's own.
std::string localeFromEnvironment()
{
    for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(var);
        if (value && *value) return value;
    }
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0) return narrow(name);
    return {};
}

// "de_DE.UTF-8@euro" -> "de-DE"; "", "C", "C.UTF-8" and "POSIX" -> "".
std::wstring windowsLocaleName(std::string_view name)
{
    std::string base(name.substr(0, name.find_first_of(".@")));
    if (base == "C" || base == "POSIX") return {};
    for (char& c : base)
        if (c == '_') c = '-';
    return widen(base);
}

// Not UTF-8: one character per byte keeps different names different.
std::wstring toUtf16(std::string_view s)
{
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), int(s.size()), nullptr, 0);
    if (n > 0) return widen(s);
    std::wstring out(s.size(), L'\0');
    for (size_t i = 0; i < s.size(); ++i) out[i] = wchar_t(static_cast<unsigned char>(s[i]));
    return out;
}

constexpr DWORD Flags = NORM_IGNORECASE;

} // namespace

struct Collator::System {
    std::wstring locale;
};

const Collator& Collator::system()
{
    static const Collator instance(localeFromEnvironment());
    return instance;
}

Collator::Collator(std::string_view localeName) : m_locale(localeName)
{
    std::wstring name = windowsLocaleName(localeName);
    if (name.empty() || !::IsValidLocaleName(name.c_str())) return; // unknown locale: folded byte order
    m_system = std::make_unique<System>();
    m_system->locale = std::move(name);
}

Collator::~Collator() = default;

int Collator::compare(std::string_view a, std::string_view b) const
{
    if (!m_system) return compareIgnoringCase(a, b);
    const std::wstring wa = toUtf16(a), wb = toUtf16(b);
    const int r = ::CompareStringEx(m_system->locale.c_str(), Flags, wa.data(), int(wa.size()), wb.data(),
                                    int(wb.size()), nullptr, nullptr, 0);
    return r == CSTR_LESS_THAN ? -1 : (r == CSTR_GREATER_THAN ? 1 : 0);
}

void Collator::sortKey(std::string_view s, std::string& key) const
{
    if (!m_system) {
        asciiLower(s, key);
        return;
    }
    key.clear();
    const std::wstring w = toUtf16(s);
    if (w.empty()) return;
    // With LCMAP_SORTKEY the "characters" are bytes.
    const int needed = ::LCMapStringEx(m_system->locale.c_str(), LCMAP_SORTKEY | Flags, w.data(), int(w.size()),
                                       nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) return;
    key.resize(size_t(needed));
    ::LCMapStringEx(m_system->locale.c_str(), LCMAP_SORTKEY | Flags, w.data(), int(w.size()),
                    reinterpret_cast<LPWSTR>(key.data()), needed, nullptr, nullptr, 0);
    // The key ends in a NUL that carries no order.
    if (!key.empty() && key.back() == '\0') key.pop_back();
}

} // namespace platform
