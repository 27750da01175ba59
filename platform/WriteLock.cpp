// An exclusive flock on the lock file. A writer that gets the lock of a file
// already removed (its holder was done) tries again on the new one.
#include "WriteLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

WriteLock::WriteLock(const std::string& target) : m_name(target + ".lock")
{
    for (;;) {
        const int fd = ::open(m_name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return;
        int locked;
        while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
        struct stat held {};
        struct stat named {};
        if (locked != 0 || (::fstat(fd, &held) == 0 && ::stat(m_name.c_str(), &named) == 0 &&
                            held.st_dev == named.st_dev && held.st_ino == named.st_ino)) {
            m_lock = fd;
            return; // locked, or on a file system that keeps no locks
        }
        ::close(fd);
    }
}

WriteLock::~WriteLock()
{
    if (m_lock < 0) return;
    ::unlink(m_name.c_str());
    ::close(int(m_lock));
}

} // namespace platform
