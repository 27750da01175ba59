#include "StringLists.h"

#include <algorithm>

namespace platform {

bool SortedStringList::add(std::string_view s)
{
    if (m_known.find(s) != m_known.end()) return false;
    std::string exact(s);
    std::string key = m_collator->sortKey(s);
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    const bool present = at != m_keys.end() && *at == key;
    if (!present) {
        const auto index = at - m_keys.begin();
        m_keys.insert(at, std::move(key));
        m_items.insert(m_items.begin() + index, exact);
    }
    m_known.insert(std::move(exact));
    return !present;
}

bool SortedStringList::contains(std::string_view s) const
{
    if (m_known.find(s) != m_known.end()) return true;
    return std::binary_search(m_keys.begin(), m_keys.end(), m_collator->sortKey(s));
}

bool SortedStringList::remove(std::string_view s)
{
    const std::string key = m_collator->sortKey(s);
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), key);
    if (at == m_keys.end() || *at != key) return false;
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
