#include "StringLists.h"

#include <algorithm>
#include <cstdint>

namespace platform {

bool SortedStringList::add(std::string_view s)
{
    if (m_known.find(s) != m_known.end()) return false;
    std::string key = m_collator->sortKey(s);
    // A spelling is kept for look-ups once it comes again: most names of a
    // list come once, and keeping each of them cost as much as the list.
    if (!m_present.insert(key).second) {
        m_known.emplace(s);
        return false;
    }
    m_added.push_back({std::move(key), std::string(s)});
    return true;
}

void SortedStringList::merge() const
{
    // Sort keys are unique in the list, so no two entries tie. The places
    // are sorted, not the entries: moving two strings at every step of the
    // sort cost more than the comparisons.
    std::vector<uint32_t> order(m_added.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return m_added[a].key < m_added[b].key; });
    std::vector<std::string> items, keys;
    items.reserve(m_items.size() + m_added.size());
    keys.reserve(items.capacity());
    size_t old = 0;
    for (const uint32_t i : order) {
        Added& a = m_added[i];
        for (; old < m_keys.size() && m_keys[old] < a.key; ++old) {
            items.push_back(std::move(m_items[old]));
            keys.push_back(std::move(m_keys[old]));
        }
        items.push_back(std::move(a.item));
        keys.push_back(std::move(a.key));
    }
    for (; old < m_keys.size(); ++old) {
        items.push_back(std::move(m_items[old]));
        keys.push_back(std::move(m_keys[old]));
    }
    m_items = std::move(items);
    m_keys = std::move(keys);
    m_added.clear();
}

bool SortedStringList::contains(std::string_view s) const
{
    if (m_known.find(s) != m_known.end()) return true;
    return m_present.find(m_collator->sortKey(s)) != m_present.end();
}

bool SortedStringList::remove(std::string_view s)
{
    const std::string key = m_collator->sortKey(s);
    if (m_present.erase(key) == 0) return false;
    items(); // the entry may be among those not merged yet
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    m_items.erase(m_items.begin() + (at - m_keys.begin()));
    m_keys.erase(at);
    // Every spelling known to be present was one of this entry's.
    std::erase_if(m_known, [&](const std::string& known) { return m_collator->sortKey(known) == key; });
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
        for (const std::string& item : m_items) m_index.insert(m_collator->sortKey(item));
        m_indexed = true;
    }
    return m_index.find(m_collator->sortKey(s)) != m_index.end();
}

} // namespace platform
