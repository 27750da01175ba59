#include "StringLists.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace platform {

SortedStringList::SortedStringList(const SortedStringList& other)
    : m_collator(other.m_collator), m_items(other.items()), m_present(other.m_present), m_known(other.m_known)
{
    // The copy's keys are its own set's.
    m_keys.reserve(other.m_keys.size());
    for (const std::string* key : other.m_keys) m_keys.push_back(&*m_present.find(*key));
}

SortedStringList& SortedStringList::operator=(const SortedStringList& other)
{
    if (this != &other) *this = SortedStringList(other);
    return *this;
}

bool SortedStringList::add(std::string_view s)
{
    if (m_known.find(s) != m_known.end()) return false;
    // A spelling is kept for look-ups once it comes again: most names of a
    // list come once, and keeping each of them cost as much as the list.
    const auto [at, fresh] = m_present.insert(m_collator->lookUpKey(s));
    if (!fresh) {
        m_known.emplace(s);
        return false;
    }
    m_added.push_back({&*at, std::string(s)});
    return true;
}

void SortedStringList::merge() const
{
    // Sort keys are unique in the list, so no two entries tie. The places
    // are sorted, not the entries: moving two strings at every step of the
    // sort cost more than the comparisons. Additions mostly come in runs
    // already in order (the intake lists a map's sorted textures, then its
    // sorted sounds), so the runs are merged rather than sorted anew.
    const auto less = [&](uint32_t a, uint32_t b) { return *m_added[a].key < *m_added[b].key; };
    std::vector<uint32_t> order(m_added.size());
    std::vector<size_t> runs{0}; // where each run in order starts, then the end
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        if (i > 0 && less(i, i - 1)) runs.push_back(i);
    }
    runs.push_back(order.size());
    while (runs.size() > 2) {
        std::vector<size_t> merged;
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            merged.push_back(runs[r]);
            if (r + 2 < runs.size())
                std::inplace_merge(order.begin() + std::ptrdiff_t(runs[r]), order.begin() + std::ptrdiff_t(runs[r + 1]),
                                   order.begin() + std::ptrdiff_t(runs[r + 2]), less);
        }
        merged.push_back(order.size());
        runs = std::move(merged);
    }
    std::vector<std::string> items;
    std::vector<const std::string*> keys;
    items.reserve(m_items.size() + m_added.size());
    keys.reserve(items.capacity());
    size_t old = 0;
    for (const uint32_t i : order) {
        Added& a = m_added[i];
        for (; old < m_keys.size() && *m_keys[old] < *a.key; ++old) {
            items.push_back(std::move(m_items[old]));
            keys.push_back(m_keys[old]);
        }
        items.push_back(std::move(a.item));
        keys.push_back(a.key);
    }
    for (; old < m_keys.size(); ++old) {
        items.push_back(std::move(m_items[old]));
        keys.push_back(m_keys[old]);
    }
    m_items = std::move(items);
    m_keys = std::move(keys);
    m_added.clear();
}

bool SortedStringList::contains(std::string_view s) const
{
    if (m_known.find(s) != m_known.end()) return true;
    return m_present.find(m_collator->lookUpKey(s)) != m_present.end();
}

bool SortedStringList::remove(std::string_view s)
{
    const auto present = m_present.find(m_collator->lookUpKey(s));
    if (present == m_present.end()) return false;
    items(); // the entry may be among those not merged yet
    const std::string& key = *present;
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key,
                                     [](const std::string* a, const std::string& b) { return *a < b; });
    m_items.erase(m_items.begin() + (at - m_keys.begin()));
    m_keys.erase(at);
    // Every spelling known to be present was one of this entry's.
    std::erase_if(m_known, [&](const std::string& known) { return m_collator->sortKey(known) == key; });
    m_present.erase(present);
    return true;
}

void SortedStringList::clear()
{
    m_items.clear();
    m_keys.clear();
    m_added.clear();
    m_present.clear();
    m_known.clear();
}

void PlainStringList::add(std::string s)
{
    // contains() fills the index only once, so later additions must enter it here, before s is
    // moved from.
    if (m_indexed) m_index.insert(m_collator->sortKey(s));
    m_items.push_back(std::move(s));
}

void PlainStringList::clear()
{
    m_items.clear();
    m_index.clear();
    m_indexed = false;
}

bool PlainStringList::contains(std::string_view s) const
{
    if (!m_indexed) {
        m_index.reserve(m_items.size());
        for (const std::string& item : m_items) m_index.insert(m_collator->lookUpKey(item));
        m_indexed = true;
    }
    return m_index.find(m_collator->lookUpKey(s)) != m_index.end();
}

} // namespace platform
