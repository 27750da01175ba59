#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* Marker = ".trovelin-";
constexpr size_t RandomPart = 6; // mkostemp's XXXXXX: letters and digits

// What of the target's name goes into the temporary name: all of it, unless
// the whole would pass the longest name a folder holds (255 bytes): a dot, the
// marker, up to 10 digits of process number, a dash and the random part.
std::string stemOf(const std::string& base)
{
    const size_t room = 255 - 1 - 10 - 10 - 1 - RandomPart;
    return base.size() > room ? base.substr(0, room) : base;
}

void splitPath(const std::string& target, std::string& dir, std::string& base)
{
    const size_t slash = target.rfind('/');
    dir = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    base = slash == std::string::npos ? target : target.substr(slash + 1);
}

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
    std::string pattern = dir + "." + stemOf(base) + Marker + std::to_string(long(::getpid())) + "-XXXXXX";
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

bool isTempNameFor(const std::string& name, const std::string& base, long& pid)
{
    const std::string prefix = '.' + stemOf(base) + Marker;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t at = prefix.size();
    const size_t digits = at;
    while (at < name.size() && at - digits < 10 && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
    if (at == digits || at >= name.size() || name[at] != '-') return false;
    const std::string number = name.substr(digits, at - digits);
    ++at;
    if (name.size() - at != RandomPart) return false;
    for (; at < name.size(); ++at)
        if (!std::isalnum(static_cast<unsigned char>(name[at]))) return false;
    pid = std::strtol(number.c_str(), nullptr, 10);
    return pid > 0;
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

std::string replacedFileOf(const std::string& fileName)
{
    struct stat st {};
    char resolved[PATH_MAX];
    if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::realpath(fileName.c_str(), resolved))
        return resolved;
    return fileName;
}

} // namespace platform
