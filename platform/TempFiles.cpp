#include "platform/TempFiles.h"

#include "TempNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// The process is gone for certain: kill answers "no such process". A process
// of another user (EPERM) is there.
bool processGone(long pid)
{
    if (pid <= 0 || pid != long(pid_t(pid))) return false;
    if (pid_t(pid) == ::getpid()) return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

int createTempBeside(const std::string& target, std::string& name)
{
    std::string dir, base;
    splitPath(target, dir, base);
    std::string pattern = dir + "." + stemOf(base) + TempMarker + std::to_string(long(::getpid())) + "-XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // mkostemp makes the file private; give it the mode a new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Where the file system keeps no locks, the process number alone tells.
    ::flock(fd, LOCK_EX | LOCK_NB);
    name = pattern;
    return fd;
}

int removeStaleTempsBeside(const std::string& target)
{
    std::string dir, base;
    splitPath(target, dir, base);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return 0;
    const int dirFd = ::dirfd(d);
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        long pid = 0;
        if (!isTempNameFor(entry->d_name, base, pid) || !processGone(pid)) continue;
        // A process of another PID namespace sharing this folder holds its
        // file locked: that one stays too. Where the file system keeps no
        // locks, the process number alone decides.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && !held && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(d);
    return removed;
}

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool renameOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string replacedFileOf(const std::string& fileName)
{
    struct stat st {};
    char resolved[PATH_MAX];
    if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(fileName.c_str(), resolved))
        return resolved;
    return fileName;
}

} // namespace platform
