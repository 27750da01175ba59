#pragma once
// What the library asks of the file system, with UTF-8 names: one header,
// the POSIX answers in ZipDllFiles.cpp and the Windows ones (the wide calls)
// in win/ZipDllFiles.cpp, chosen by the build. Removing, renaming over and
// flushing a file are platform/TempFiles.h's.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace zipdll {

struct FileStatus {
    enum class Kind { Missing, Regular, Directory, Other };
    Kind kind = Kind::Missing;
    uint64_t size = 0;
    time_t mtime = 0;
    // Which file this is (device and inode; volume and file index on
    // Windows), so that the one read later can be told from another.
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t mode = 0; // the permission bits, where the system has them
};

// The file path leads to, every link followed; Missing with errno set when
// it cannot be reached (ENOENT: there is none; ENOTDIR: a file stands where
// a folder should).
FileStatus statusOf(const std::string& path);

// Whether a directory entry of that name exists, a dangling link too.
bool nameExists(const std::string& path);

// Whether the directory entry path is a link itself (a symbolic link; on
// Windows any reparse point, junctions too).
bool isLink(const std::string& path);

// path with every link resolved, as an absolute path with forward slashes;
// empty when it does not exist.
std::string realPathOf(const std::string& path);

// The names in dir, "." and ".." left out, in no order; none when it cannot
// be read.
std::vector<std::string> folderNames(const std::string& dir);

// Whether the system takes the name component for a device wherever it
// stands (Windows' "CON", "nul.tga", as the system itself says; nothing
// elsewhere). Such a name is never opened: it is no file of the install.
bool namesDevice(const std::string& component);

// realPath opened for reading (binary, without blocking, a last link not
// followed), when it is still the regular file expected describes; else -1.
int openIfSame(const std::string& realPath, const FileStatus& expected);

// Reads up to size bytes from fd into data: the bytes read, 0 at the end,
// -1 on an error. Closes with closeFile.
int64_t readFile(int fd, void* data, size_t size);
void closeFile(int fd);

// fopen with a UTF-8 name; mode always binary ("rb", "w+b").
FILE* openStream(const std::string& path, const char* mode);

// Gives path the modification (and access) time t.
void setModificationTime(const std::string& path, time_t t);

// Whether the user this process runs as may not write path, as the
// system's permission check says (a missing file is writable).
bool isReadOnly(const std::string& path);

// Starts the bytes of out from `from` to end on their way to the disk and
// waits for those before settledBefore, so that the final flush is short.
void writeBack(FILE* out, int64_t from, int64_t end, int64_t settledBefore);

// Gives the new file fd the permission bits the file it replaces had.
void keepMode(int fd, const FileStatus& old);

// Memory for a large buffer straight from the system (mmap; VirtualAlloc on
// Windows), untouched until written, which goes back to the system as soon
// as it is freed instead of staying in the heap of the thread that used it;
// null when there is none.
void* allocatePages(size_t bytes);
void freePages(void* pages, size_t bytes);

// How many processors this process may run on: its affinity, which taskset,
// a container or the user may have narrowed to fewer than the machine has.
// At least 1.
unsigned usableProcessors();

} // namespace zipdll
