// Folders on Windows: the hidden and system marks hide an entry; the
// drives are the roots.
#include "platform/Folders.h"

#include "Wide.h"
#include "platform/Paths.h"

#include <windows.h>

#include <algorithm>

namespace platform {

// Entries come in the order the system finds them, unsorted. A folder that cannot be searched
// gives the same empty list as one with nothing in it, so the caller cannot tell the two apart.
std::vector<FolderEntry> readFolder(const std::string& dir)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileExW(widen(joinPath(dir, "*")).c_str(), FindExInfoBasic, &found,
                                       FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::wstring_view name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const DWORD attributes = found.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_DEVICE) continue;
        entries.push_back({narrow(name), (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                           (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0});
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

bool makeFolder(const std::string& path) { return ::CreateDirectoryW(widen(path).c_str(), nullptr) != 0; }

// Counts the leading characters that cutting a path must leave alone: 3 for "C:\maps", 2 for
// "C:maps", 1 for "\maps", 0 for "maps".
size_t rootLength(std::string_view dir)
{
    if (dir.size() >= 2 && dir[1] == ':') return dir.size() >= 3 && isSeparator(dir[2]) ? 3 : 2;
    if (dir.size() >= 2 && isSeparator(dir[0]) && isSeparator(dir[1])) {
        // \\server\share\: the server's and the share's names belong to it.
        size_t end = 2;
        // For "\\srv\share\x" the first pass moves end from 2 to 6, past "srv\", the second to 12,
        // past "share\". A path that stops early is root as a whole.
        for (int part = 0; part < 2 && end < dir.size(); ++part) {
            while (end < dir.size() && !isSeparator(dir[end])) ++end;
            if (end < dir.size()) ++end;
        }
        return end;
    }
    return dir.empty() || !isSeparator(dir[0]) ? 0 : 1;
}

std::string absoluteFolder(const std::string& dir)
{
    // GetFullPathNameW fails on an empty name, so "." stands in for the current folder.
    const std::wstring wide = widen(dir.empty() ? "." : dir);
    const DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(needed + 1, L'\0');
    full.resize(::GetFullPathNameW(wide.c_str(), DWORD(full.size()), full.data(), nullptr));
    std::string out = narrow(full);
    // Trailing separators go only down to the root: "C:\maps\" becomes "C:\maps", but "C:\" stays
    // whole.
    for (char& c : out)
        if (c == '/') c = '\\';
    while (out.size() > rootLength(out) && isSeparator(out.back())) out.pop_back();
    return out;
}

std::vector<std::string> fileSystemRoots()
{
    // The names come as one run, each closed by a NUL: "C:\" and "D:\" fill 8 characters, which
    // the loop cuts at 0 to 3 and 4 to 7.
    std::wstring drives(::GetLogicalDriveStringsW(0, nullptr) + 1, L'\0');
    drives.resize(::GetLogicalDriveStringsW(DWORD(drives.size()), drives.data()));
    std::vector<std::string> roots;
    for (size_t begin = 0; begin < drives.size();) {
        const size_t end = std::min(drives.find(L'\0', begin), drives.size());
        if (end == begin) break;
        roots.push_back(narrow(std::wstring_view(drives).substr(begin, end - begin)));
        begin = end + 1;
    }
    return roots;
}

} // namespace platform
