// The library's file system on Windows: the wide calls, names converted from
// UTF-8 at this edge. A file's identity is its volume's serial number and its
// file index; a link is a reparse point.
#include "../ZipDllFiles.h"

#include "platform/win/Wide.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/utime.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zipdll {

namespace {

using platform::narrow;
using platform::widen;

// FILETIME counts 100 ns from 1601; time_t seconds from 1970.
time_t toTime(const FILETIME& ft)
{
    const uint64_t ticks = (uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    return time_t((int64_t(ticks) - 116444736000000000LL) / 10000000LL);
}

// Whether some component of path names a device: such a path is never
// handed to CreateFileW, which would open the device.
bool leadsToDevice(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (end > start && namesDevice(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

// path opened for its attributes (a folder too); flags add to the backup
// semantics that folders need. INVALID_HANDLE_VALUE when it cannot be.
HANDLE openForInfo(const std::string& path, DWORD access, DWORD flags)
{
    if (leadsToDevice(path)) {
        errno = ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    const HANDLE h = ::CreateFileW(widen(path.empty() ? "." : path).c_str(), access,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) errno = platform::errnoOf(::GetLastError());
    return h;
}

FileStatus statusFrom(HANDLE h)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(h, &info)) return {};
    FileStatus s;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) s.kind = FileStatus::Kind::Directory;
    else if (::GetFileType(h) == FILE_TYPE_DISK) s.kind = FileStatus::Kind::Regular;
    else s.kind = FileStatus::Kind::Other;
    s.size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.mtime = toTime(info.ftLastWriteTime);
    s.device = info.dwVolumeSerialNumber;
    s.inode = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.mode = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    return s;
}

} // namespace

FileStatus statusOf(const std::string& path)
{
    const HANDLE h = openForInfo(path, FILE_READ_ATTRIBUTES, 0);
    if (h == INVALID_HANDLE_VALUE) return {};
    const FileStatus s = statusFrom(h);
    ::CloseHandle(h);
    return s;
}

bool nameExists(const std::string& path)
{
    return !leadsToDevice(path) && ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isLink(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

std::string realPathOf(const std::string& path)
{
    const HANDLE h = openForInfo(path, FILE_READ_ATTRIBUTES, 0);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::wstring buf(MAX_PATH, L'\0');
    DWORD n = ::GetFinalPathNameByHandleW(h, buf.data(), DWORD(buf.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n >= buf.size()) {
        buf.resize(n + 1);
        n = ::GetFinalPathNameByHandleW(h, buf.data(), DWORD(buf.size()), FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(h);
    if (n == 0 || n >= buf.size()) return {};
    buf.resize(n);
    // "\\?\C:\..." or "\\?\UNC\server\share\...": the names as a user writes them.
    if (buf.rfind(L"\\\\?\\UNC\\", 0) == 0) buf = L"\\\\" + buf.substr(8);
    else if (buf.rfind(L"\\\\?\\", 0) == 0) buf.erase(0, 4);
    std::string real = narrow(buf);
    std::replace(real.begin(), real.end(), '\\', '/');
    return real;
}

std::vector<std::string> folderNames(const std::string& dir)
{
    std::vector<std::string> names;
    std::string pattern = dir.empty() ? "." : dir;
    if (pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
    WIN32_FIND_DATAW data;
    const HANDLE h = ::FindFirstFileW(widen(pattern + "*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string n = narrow(data.cFileName);
        if (n != "." && n != "..") names.push_back(n);
    } while (::FindNextFileW(h, &data));
    ::FindClose(h);
    return names;
}

bool namesDevice(const std::string& component)
{
    // The system's own answer: the full path of a device name is the
    // device's ("\\.\CON"), wherever it is asked.
    wchar_t full[MAX_PATH];
    const DWORD n = ::GetFullPathNameW(widen(component).c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH && std::wstring_view(full, n).rfind(L"\\\\.\\", 0) == 0;
}

int openIfSame(const std::string& realPath, const FileStatus& expected)
{
    if (leadsToDevice(realPath)) return -1;
    // A link put in the file's place is opened as itself, and so refused.
    const HANDLE h =
        ::CreateFileW(widen(realPath).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    BY_HANDLE_FILE_INFORMATION info{};
    const FileStatus s = statusFrom(h);
    const bool link = ::GetFileInformationByHandle(h, &info) && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
    if (link || s.kind != FileStatus::Kind::Regular || s.device != expected.device || s.inode != expected.inode) {
        ::CloseHandle(h);
        return -1;
    }
    const int fd = ::_open_osfhandle(intptr_t(h), _O_RDONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(h);
    return fd;
}

int64_t readFile(int fd, void* data, size_t size)
{
    return ::_read(fd, data, unsigned(std::min<size_t>(size, INT_MAX)));
}

void closeFile(int fd) { ::_close(fd); }

FILE* openStream(const std::string& path, const char* mode)
{
    if (leadsToDevice(path)) {
        errno = ENOENT;
        return nullptr;
    }
    return ::_wfopen(widen(path).c_str(), widen(mode).c_str());
}

void setModificationTime(const std::string& path, time_t t)
{
    struct _utimbuf times {
        t, t
    };
    ::_wutime(widen(path).c_str(), &times);
}

bool isReadOnly(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

// Windows has no call that starts a write-back without waiting for it: the
// final flush hands over everything at once.
void writeBack(FILE*, int64_t, int64_t, int64_t) {}

// The new file's rights are the folder's, which it inherits as the old
// one did; a read-only archive is never replaced.
void keepMode(int, const FileStatus&) {}

void* allocatePages(size_t bytes) { return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void freePages(void* pages, size_t) { ::VirtualFree(pages, 0, MEM_RELEASE); }

unsigned usableProcessors()
{
    DWORD_PTR process = 0, system = 0;
    unsigned n = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system))
        for (; process; process &= process - 1) ++n;
    return std::max(n, 1u);
}

} // namespace zipdll
