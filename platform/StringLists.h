#pragma once
// The two kinds of string list the program keeps. Both compare with the
// program's collator (Collator::system() unless another is given).
#include "Collator.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace platform {

// Hashing that looks up a std::string_view without building a std::string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

// Kept in collation order; an entry equal to one already present (ignoring
// case) is not added, and the present one keeps its spelling.
//
// add() only notes a new entry (a hash look-up of its sort key decides
// whether it is one); the entries noted since the last read are sorted and
// merged in once, by the first call that reads the order. A map names tens
// of thousands of textures, and inserting each into a sorted vector moved
// half the vector every time. Reading the order from several threads at
// once therefore needs a lock, as writing does.
class SortedStringList {
public:
    SortedStringList() : SortedStringList(Collator::system()) {}
    explicit SortedStringList(const Collator& collator) : m_collator(&collator) {}
    SortedStringList(const SortedStringList& other);
    SortedStringList& operator=(const SortedStringList& other);
    SortedStringList(SortedStringList&&) = default;
    SortedStringList& operator=(SortedStringList&&) = default;

    // True when the string was added, false when an equal entry was present.
    bool add(std::string_view s);
    bool contains(std::string_view s) const;
    // True when an entry equal to the string was there and is gone.
    bool remove(std::string_view s);
    void clear();

    size_t size() const { return m_present.size(); }
    bool empty() const { return m_present.empty(); }
    const std::string& operator[](size_t i) const { return items()[i]; }
    const std::vector<std::string>& items() const
    {
        if (!m_added.empty()) merge();
        return m_items;
    }
    auto begin() const { return items().begin(); }
    auto end() const { return items().end(); }

private:
    // An entry's sort key is kept once, in m_present, whose elements stay
    // where they are until erased; the lists of the order point at it.
    struct Added {
        const std::string* key;
        std::string item;
    };
    // Sorts the entries added since and merges them into m_items and m_keys.
    void merge() const;

    const Collator* m_collator;
    mutable std::vector<std::string> m_items;
    mutable std::vector<const std::string*> m_keys; // sort keys, parallel to m_items
    mutable std::vector<Added> m_added;             // not yet in m_items, in the order added
    StringSet m_present;                            // the sort keys of every entry
    // Spellings added more than once, known to be present: a map names the
    // same texture many times, and this spares the collator for every repeat.
    StringSet m_known;
};

// Kept in the order given, duplicates and empty strings included. contains()
// answers as a search from first to last entry with the collator would; an
// index built on first use makes that a hash look-up.
class PlainStringList {
public:
    PlainStringList() : PlainStringList(Collator::system()) {}
    explicit PlainStringList(const Collator& collator) : m_collator(&collator) {}

    void add(std::string s);
    void clear();
    bool contains(std::string_view s) const;

    size_t size() const { return m_items.size(); }
    const std::string& operator[](size_t i) const { return m_items[i]; }
    const std::vector<std::string>& items() const { return m_items; }

private:
    const Collator* m_collator;
    std::vector<std::string> m_items;
    mutable StringSet m_index; // sort keys of m_items
    mutable bool m_indexed = false;
};

} // namespace platform
