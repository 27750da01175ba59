#include "MappedFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// The live mappings, where the SIGBUS handler looks an address up. A fixed
// table of atomics: the handler may run at any moment, in any thread, so it
// neither allocates nor locks.
enum SlotState : int { Free, Filling, Live };

struct Slot {
    std::atomic<int> state{Free};
    std::atomic<uintptr_t> begin{0}, end{0};
    std::atomic<bool> faulted{false};
};
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);

constexpr size_t SlotCount = 64;
Slot slots[SlotCount];
uintptr_t pageSize = 4096;
struct sigaction previous {};
bool guarded = false;

// What would have happened without us.
void passOn(int signal, siginfo_t* info, void* context)
{
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction) previous.sa_sigaction(signal, info, context);
        return;
    }
    const bool fault = info && info->si_code > 0; // raised by the processor, not sent
    if (previous.sa_handler == SIG_IGN && !fault) return;
    if (previous.sa_handler == SIG_DFL || previous.sa_handler == SIG_IGN) {
        // Back to the default; a fault then repeats on return and kills as
        // it would have, a sent signal is sent again.
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(signal, &fallback, nullptr);
        if (!fault) ::raise(signal);
        return;
    }
    previous.sa_handler(signal);
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    if (info && info->si_code == BUS_ADRERR) {
        const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
        for (Slot& slot : slots) {
            if (slot.state.load(std::memory_order_acquire) != Live) continue;
            if (address < slot.begin.load(std::memory_order_relaxed) ||
                address >= slot.end.load(std::memory_order_relaxed))
                continue;
            // Past the end of a file that shrank: zeros from here on, through
            // the system call itself (the library's mmap may be wrapped).
            const uintptr_t page = address & ~(pageSize - 1);
            const long placed = ::syscall(SYS_mmap, page, pageSize, PROT_READ,
                                          MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0L);
            if (placed == long(page)) {
                slot.faulted.store(true, std::memory_order_relaxed);
                errno = savedErrno;
                return;
            }
            break;
        }
    }
    errno = savedErrno;
    passOn(signal, info, context);
}

void installHandler()
{
    pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
    if (::sigaction(SIGBUS, nullptr, &previous) != 0) return;
    struct sigaction action {};
    action.sa_sigaction = onBusError;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    guarded = ::sigaction(SIGBUS, &action, nullptr) == 0;
}

int claimSlot(const char* data, uint64_t size)
{
    static std::once_flag installed;
    std::call_once(installed, installHandler);
    if (!guarded) return -1;
    for (size_t i = 0; i < SlotCount; ++i) {
        int expected = Free;
        if (!slots[i].state.compare_exchange_strong(expected, Filling, std::memory_order_acq_rel)) continue;
        slots[i].begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_relaxed);
        slots[i].end.store(reinterpret_cast<uintptr_t>(data) + size, std::memory_order_relaxed);
        slots[i].faulted.store(false, std::memory_order_relaxed);
        slots[i].state.store(Live, std::memory_order_release);
        return int(i);
    }
    return -1;
}

} // namespace

MappedFile::~MappedFile() { unmap(); }

bool MappedFile::map(int fd)
{
    unmap();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    m_fd = fd;
    if (st.st_size == 0) return true; // nothing to map: an empty text
    if (uint64_t(st.st_size) > SIZE_MAX) return false;
    void* data = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (data == MAP_FAILED) {
        m_fd = -1;
        return false;
    }
    m_data = static_cast<char*>(data);
    m_size = uint64_t(st.st_size);
    m_slot = claimSlot(m_data, m_size);
    if (m_slot < 0) {
        // Unguarded, a shrinking file would kill the process: not mapped.
        unmap();
        return false;
    }
    m_faulted = &slots[m_slot].faulted;
    ::madvise(data, size_t(m_size), MADV_SEQUENTIAL);
    return true;
}

void MappedFile::unmap()
{
    if (m_slot >= 0) slots[m_slot].state.store(Free, std::memory_order_release);
    m_slot = -1;
    m_faulted = nullptr;
    if (m_data) ::munmap(m_data, size_t(m_size));
    m_data = nullptr;
    m_size = 0;
    m_released = 0;
    m_fd = -1;
}

void MappedFile::release(uint64_t offset)
{
    // In steps of 32 MB: each step changes the page tables, which cost more
    // than the memory was worth in steps of 4 MB.
    constexpr uint64_t Step = 32 << 20;
    const uint64_t end = std::min(offset, m_size) & ~uint64_t(pageSize - 1);
    if (end < m_released + Step) return;
    ::madvise(m_data + m_released, size_t(end - m_released), MADV_DONTNEED);
    m_released = end;
}

bool MappedFile::intact() const
{
    if (faulted()) return false;
    if (m_size == 0) return true;
    // A file cut within its last page reads as zeros there without a fault.
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 && uint64_t(st.st_size) >= m_size;
}

namespace {
// How much of a mapping next() hands out at once: the pages behind it may
// leave memory as the reader goes on.
constexpr size_t MappedStretch = 4 << 20;
// The buffer of an unmapped file.
constexpr size_t ReadStretch = 1 << 20;
} // namespace

bool FileBytes::open(const std::string& path)
{
    m_map.unmap();
    m_position = 0;
    if (!m_file.open(path)) return false;
    // A file the system gives as empty is read all the same: some (those of
    // /proc) have bytes all the same, and an empty one costs one read.
    m_mapped = m_map.map(m_file.descriptor()) && m_map.size() > 0;
    return true;
}

bool FileBytes::size(uint64_t& bytes) const
{
    if (!m_mapped) return m_file.size(bytes);
    bytes = m_map.size();
    return true;
}

bool FileBytes::at(uint64_t offset, size_t n, const char*& bytes)
{
    if (n == 0) {
        bytes = ""; // never null: the readers hand it to memchr and the like
        return true;
    }
    if (m_mapped) {
        if (offset > m_map.size() || n > m_map.size() - offset) return false;
        bytes = m_map.data() + offset;
        return true;
    }
    m_buffer.resize(n);
    if (!m_file.readAt(offset, m_buffer.data(), n)) return false;
    bytes = m_buffer.data();
    return true;
}

bool FileBytes::next(const char*& bytes, size_t& n)
{
    if (m_mapped) {
        if (m_map.faulted()) return false;
        m_map.release(m_position);
        n = size_t(std::min<uint64_t>(MappedStretch, m_map.size() - m_position));
        bytes = n > 0 ? m_map.data() + m_position : "";
        m_position += n;
        return true;
    }
    m_buffer.resize(ReadStretch);
    bytes = m_buffer.data();
    return m_file.read(m_buffer.data(), m_buffer.size(), n);
}

bool FileBytes::close()
{
    const bool intact = !m_mapped || m_map.intact();
    m_map.unmap();
    m_mapped = false;
    const bool closed = m_file.close();
    return intact && closed;
}

} // namespace platform
