// The Recycle Bin, through the shell: what Explorer's "Delete" does, so the
// file can be restored from there.
#include "../Trash.h"

#include "Wide.h"

#include <windows.h>

#include <shellapi.h>

#include <cerrno>
#include <vector>

namespace platform {

int moveToTrash(const std::string& path)
{
    // The shell wants a full path (it records where to restore to) with
    // backslashes, in a list that ends in a second NUL.
    const std::wstring name = widen(path);
    const DWORD needed = ::GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return errnoOf(::GetLastError());
    std::vector<wchar_t> full(needed + 2, L'\0');
    const DWORD n = ::GetFullPathNameW(name.c_str(), needed, full.data(), nullptr);
    if (n == 0 || n >= needed) return EINVAL;
    full.resize(n + 2, L'\0');
    if (::GetFileAttributesW(full.data()) == INVALID_FILE_ATTRIBUTES) return errnoOf(::GetLastError());

    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = full.data();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    const int result = ::SHFileOperationW(&operation);
    if (operation.fAnyOperationsAborted) return ECANCELED;
    // Its codes are mostly those of GetLastError, a few its own.
    if (result != 0) return errnoOf(DWORD(result));
    return 0;
}

} // namespace platform
