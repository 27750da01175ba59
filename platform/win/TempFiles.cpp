#include "platform/TempFiles.h"

#include "../TempNames.h"
#include "Wide.h"

#include <windows.h>

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <random>

namespace platform {

namespace {

// The process is gone for certain: no process has that number, or the one
// that had it has ended (another program may still hold it open). One that
// may not be looked at is there.
bool processGone(long pid)
{
    if (pid <= 0 || (unsigned long long)(pid) > 0xFFFFFFFFull) return false;
    if (DWORD(pid) == ::GetCurrentProcessId()) return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

bool failWith(DWORD error)
{
    errno = errnoOf(error);
    return false;
}

} // namespace

int createTempBeside(const std::string& target, std::string& name)
{
    std::string dir, base;
    splitPath(target, dir, base);
    const std::string prefix = dir + "." + stemOf(base) + TempMarker + std::to_string(::GetCurrentProcessId()) + "-";
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<size_t> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = prefix;
        for (size_t i = 0; i < TempRandomPart; ++i) candidate += letters[pick(random)];
        // Not shared for deleting: while its maker holds it open, no clean-up
        // of another process can remove it, whatever it makes of the number.
        HANDLE handle =
            ::CreateFileW(widen(candidate).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            errno = errnoOf(error);
            return -1;
        }
        const int fd = ::_open_osfhandle(intptr_t(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(handle);
            ::DeleteFileW(widen(candidate).c_str());
            return -1;
        }
        name = candidate;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int removeStaleTempsBeside(const std::string& target)
{
    std::string dir, base;
    splitPath(target, dir, base);
    WIN32_FIND_DATAW entry{};
    HANDLE find = ::FindFirstFileW(widen((dir.empty() ? std::string(".\\") : dir) + "*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return 0;
    int removed = 0;
    do {
        const std::string name = narrow(entry.cFileName);
        long pid = 0;
        if (!isTempNameFor(name, base, pid) || !processGone(pid)) continue;
        // Files only: never a folder, never a link (a reparse point) or what
        // it leads to. One held open without sharing its deletion stays.
        if (entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (::DeleteFileW(widen(dir + name).c_str())) ++removed;
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return removed;
}

bool syncFile(int fd)
{
    const auto handle = HANDLE(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    return ::FlushFileBuffers(handle) || failWith(::GetLastError());
}

bool renameOver(const std::string& from, const std::string& to)
{
    return ::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
           failWith(::GetLastError());
}

bool removeFile(const std::string& path) { return ::DeleteFileW(widen(path).c_str()) || failWith(::GetLastError()); }

std::string replacedFileOf(const std::string& fileName) { return fileName; }

} // namespace platform
