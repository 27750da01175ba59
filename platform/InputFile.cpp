/*
 * Reads regular files through a plain descriptor that InputFile owns from open() until close() or
 * destruction, with -1 standing for closed. read() moves the descriptor's position and readAt()
 * does not, so the two can be mixed.
 */
#include "InputFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

int openRegularFile(const std::string& path)
{
    // Non-blocking only for the open itself: a named pipe would wait for a
    // writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& path)
{
    close();
    m_fd = openRegularFile(path);
    return m_fd >= 0;
}

bool InputFile::size(uint64_t& bytes) const
{
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    bytes = uint64_t(st.st_size);
    return true;
}

bool InputFile::read(void* buffer, size_t n, size_t& got)
{
    for (;;) {
        const ssize_t r = ::read(m_fd, buffer, n);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        got = size_t(r);
        return true;
    }
}

bool InputFile::readAt(uint64_t offset, void* buffer, size_t n)
{
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
        const ssize_t r = ::pread(m_fd, out, n, off_t(offset));
        if (r < 0 && errno == EINTR) continue;
        // Zero means the file ended: 10 bytes wanted at offset 95 of 100 get 5, then 0, and fail
        // with the buffer partly overwritten.
        if (r <= 0) return false;
        out += r;
        offset += uint64_t(r);
        n -= size_t(r);
    }
    return true;
}

bool InputFile::close()
{
    if (m_fd < 0) return true;
    const int fd = m_fd;
    // Cleared first, so that even after a failed close the number is not closed twice.
    m_fd = -1;
    return ::close(fd) == 0;
}

} // namespace platform
