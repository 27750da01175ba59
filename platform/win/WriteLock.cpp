// No flock on Windows: the lock file is opened sharing nothing, so a second
// writer's open fails with a sharing violation until the first closes it, and
// it is deleted on close, so the system removes it even when its holder is
// killed.
#include "../WriteLock.h"

#include "Wide.h"

#include <windows.h>

namespace platform {

WriteLock::WriteLock(const std::string& target) : m_name(target + ".lock")
{
    const std::wstring name = widen(m_name);
    for (;;) {
        HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_lock = intptr_t(handle);
            return;
        }
        if (::GetLastError() != ERROR_SHARING_VIOLATION) return;
        ::Sleep(5);
    }
}

WriteLock::~WriteLock()
{
    if (m_lock != intptr_t(INVALID_HANDLE_VALUE)) ::CloseHandle(HANDLE(m_lock));
}

} // namespace platform
