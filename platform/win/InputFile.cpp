#include "../InputFile.h"

#include "Wide.h"

#include <windows.h>

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace platform {

int openRegularFile(const std::string& path)
{
    // CreateFileW opens no folder without FILE_FLAG_BACKUP_SEMANTICS and never
    // waits on a pipe; a device ("CON", a pipe, a printer) opens but is no disk
    // file. Others may go on writing, renaming or removing the file meanwhile,
    // as on POSIX.
    HANDLE handle =
        ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        return -1;
    }
    const int fd = ::_open_osfhandle(intptr_t(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) ::CloseHandle(handle);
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
    struct _stat64 st {};
    if (m_fd < 0 || ::_fstat64(m_fd, &st) != 0 || !(st.st_mode & _S_IFREG)) return false;
    bytes = uint64_t(st.st_size);
    return true;
}

bool InputFile::read(void* buffer, size_t n, size_t& got)
{
    // _read takes an unsigned int count: a larger request reads less, which
    // a caller takes as the short read it may always get.
    const int r = ::_read(m_fd, buffer, unsigned(std::min<size_t>(n, 1u << 30)));
    if (r < 0) return false;
    got = size_t(r);
    return true;
}

bool InputFile::readAt(uint64_t offset, void* buffer, size_t n)
{
    // ReadFile at an offset moves the position of a handle opened for
    // synchronous reads too: it is put back, so that read() goes on from
    // where it was, as after pread.
    HANDLE handle = HANDLE(::_get_osfhandle(m_fd));
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
        OVERLAPPED at{};
        at.Offset = DWORD(offset);
        at.OffsetHigh = DWORD(offset >> 32);
        DWORD got = 0;
        const DWORD want = DWORD(std::min<size_t>(n, 1u << 30));
        const __int64 position = ::_lseeki64(m_fd, 0, SEEK_CUR);
        const bool ok = ::ReadFile(handle, out, want, &got, &at) != 0;
        ::_lseeki64(m_fd, position, SEEK_SET);
        if (!ok || got == 0) return false;
        out += got;
        offset += got;
        n -= got;
    }
    return true;
}

bool InputFile::close()
{
    if (m_fd < 0) return true;
    const int fd = m_fd;
    m_fd = -1;
    return ::_close(fd) == 0;
}

} // namespace platform
