#pragma once
// The one string comparison of the program: locale-aware and blind to letter
// case. Sorted lists, stock lookups and the duplicate-map test all use it, in
// the window and in the command-line tool alike, so both always agree.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Collator {
public:
    // The collator of the user's locale (LC_ALL, LC_COLLATE, LANG; on Windows,
    // when none of them is set, the user's own locale), made once.
    static const Collator& system();

    // A collator for a named locale such as "en_US" or "de_DE.UTF-8". The C
    // and POSIX locales (and an empty name) compare bytes with ASCII letters
    // folded, as Qt does for its C locale.
    explicit Collator(std::string_view localeName);
    ~Collator();
    Collator(const Collator&) = delete;
    Collator& operator=(const Collator&) = delete;

    // <0, 0, >0. Bytes are read as UTF-8 where they are valid, else one
    // character each (Latin-1), so no two different names fold into one.
    int compare(std::string_view a, std::string_view b) const;
    bool equal(std::string_view a, std::string_view b) const { return compare(a, b) == 0; }

    // A byte string whose order (unsigned, bytewise) is the order of compare(),
    // and which is equal for two strings exactly when compare() says equal.
    std::string sortKey(std::string_view s) const
    {
        std::string key;
        sortKey(s, key);
        return key;
    }
    // The same key into a buffer the caller keeps, reusing its room.
    void sortKey(std::string_view s, std::string& key) const;
    // The key in a buffer of the calling thread, good until the thread's
    // next call: for look-ups, which then allocate nothing (a key built anew
    // for each of a map's names cost an allocation every time).
    const std::string& lookUpKey(std::string_view s) const
    {
        thread_local std::string key;
        sortKey(s, key);
        return key;
    }

    const std::string& localeName() const { return m_locale; }

private:
    struct System; // the system collator: ICU's, or the locale name for Windows' calls
    std::string m_locale;
    std::unique_ptr<System> m_system; // null: the C locale's folded byte order
};

} // namespace platform
