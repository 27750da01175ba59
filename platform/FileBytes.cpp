#include "FileBytes.h"

#include <algorithm>

namespace platform {

namespace {
// How much next() reads at once: a stretch, or what is left of a smaller
// file and one byte more (to see its end, or that it grew), at least
// MinStretch. Filling and touching a whole stretch's buffer for a file of a
// few kilobytes cost more than reading it.
constexpr size_t Stretch = 1 << 20;
constexpr size_t MinStretch = 4 << 10;
} // namespace

bool FileBytes::open(const std::string& path)
{
    m_position = 0;
    m_endedEarly = false;
    if (!m_file.open(path)) return false;
    if (!m_file.size(m_openedSize)) m_openedSize = 0;
    return true;
}

bool FileBytes::at(uint64_t offset, size_t n, const char*& bytes)
{
    if (n == 0) {
        bytes = ""; // never null: the readers hand it to memchr and the like
        return true;
    }
    char* const into = buffer(n);
    if (!m_file.readAt(offset, into, n)) return false;
    bytes = into;
    return true;
}

bool FileBytes::next(const char*& bytes, size_t& n)
{
    const uint64_t left = m_openedSize > m_position ? m_openedSize - m_position : 0;
    const size_t want = size_t(std::clamp<uint64_t>(left + 1, MinStretch, Stretch));
    char* const into = buffer(want);
    bytes = into;
    if (!m_file.read(into, want, n)) return false;
    m_position += n;
    // Some files the system sizes as empty have bytes all the same (those of
    // /proc): only a file that had a size counts as ended early.
    if (n == 0 && m_position < m_openedSize) m_endedEarly = true;
    return true;
}

bool FileBytes::close()
{
    uint64_t now = 0;
    const bool shrank = m_endedEarly || (m_file.size(now) && now < m_openedSize);
    const bool closed = m_file.close();
    m_buffer.reset();
    m_capacity = 0;
    return !shrank && closed;
}

char* FileBytes::buffer(size_t n)
{
    if (n > m_capacity) {
        m_buffer.reset(); // before the new one: the two need not both be held
        m_buffer.reset(new (PageAlignment) char[n]);
        m_capacity = n;
    }
    return m_buffer.get();
}

} // namespace platform
