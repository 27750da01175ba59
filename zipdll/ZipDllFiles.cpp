/*
 * Answers the library's questions about files and processors with Linux and POSIX calls. A failed
 * lookup comes back as a plain value, such as a Missing status, an empty string, -1 or null, and
 * not as an exception. A FileStatus taken by path carries device and inode, which openIfSame
 * compares with the file it has really opened, so that an earlier check and a later read concern
 * the same file. The functions share no state.
 */
#include "ZipDllFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <cstdlib>

namespace zipdll {

namespace {

FileStatus statusFrom(const struct stat& st)
{
    FileStatus s;
    s.kind = S_ISREG(st.st_mode)   ? FileStatus::Kind::Regular
             : S_ISDIR(st.st_mode) ? FileStatus::Kind::Directory
                                   : FileStatus::Kind::Other;
    s.size = uint64_t(st.st_size);
    s.mtime = st.st_mtime;
    s.device = uint64_t(st.st_dev);
    s.inode = uint64_t(st.st_ino);
    // Drops the file type bits and keeps the permissions with setuid, setgid and sticky: 0100644
    // becomes 0644.
    s.mode = uint32_t(st.st_mode & 07777);
    return s;
}

} // namespace

FileStatus statusOf(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return statusFrom(st);
}

bool nameExists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool isLink(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string realPathOf(const std::string& path)
{
    // With a null buffer realpath allocates the result itself, hence the free below.
    char* resolved = ::realpath(path.empty() ? "." : path.c_str(), nullptr);
    if (!resolved) return {};
    std::string real = resolved;
    std::free(resolved);
    return real;
}

std::vector<std::string> folderNames(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

bool namesDevice(const std::string&) { return false; }

int openIfSame(const std::string& realPath, const FileStatus& expected)
{
    // Without blocking: a FIFO put in the file's place must not hold the run.
    const int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Asks the open descriptor and not the path, so a rename after the open cannot change the
    // answer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_dev) != expected.device ||
        uint64_t(st.st_ino) != expected.inode) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int64_t readFile(int fd, void* data, size_t size)
{
    for (;;) {
        const ssize_t n = ::read(fd, data, size);
        // A signal that arrives before any data is no error, so the read is repeated. A short
        // count is returned as it is.
        if (n >= 0 || errno != EINTR) return n;
    }
}

void closeFile(int fd) { ::close(fd); }

FILE* openStream(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

void setModificationTime(const std::string& path, time_t t)
{
    struct utimbuf times {
        t, t
    };
    ::utime(path.c_str(), &times);
}

bool isReadOnly(const std::string& path)
{
    // Asked for the user this process writes as.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

void writeBack(FILE* out, int64_t from, int64_t end, int64_t settledBefore)
{
    const int fd = fileno(out);
    ::sync_file_range(fd, from, end - from, SYNC_FILE_RANGE_WRITE);
    // To sync_file_range a length of 0 means up to the end of the file, so with nothing to settle
    // the call must be skipped.
    if (settledBefore > 0)
        ::sync_file_range(fd, 0, settledBefore,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

void keepMode(int fd, const FileStatus& old) { ::fchmod(fd, mode_t(old.mode)); }

void* allocatePages(size_t bytes)
{
    // mmap reports failure as MAP_FAILED, which is not null.
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void freePages(void* pages, size_t bytes) { ::munmap(pages, bytes); }

unsigned usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The call fails when the kernel's mask is larger than cpu_set_t; the count of online
    // processors then stands in.
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? unsigned(online) : 1u;
}

} // namespace zipdll
