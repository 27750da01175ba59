/*
 * Answers questions about paths through the wide Windows calls, with UTF-8 going in and coming
 * out. The size, folder and missing checks share one attribute query and differ in how they read
 * its result or its error. The data and library folders are all the folder the running program
 * lies in. Nothing is cached, so each call asks the system again.
 */
#include "../Paths.h"

#include "Wide.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

bool attributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return ::GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

} // namespace

std::string currentDirectory()
{
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD n = ::GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
    // A length that does not fit means the folder changed to a longer one between the two calls;
    // "." still names it.
    if (n == 0 || n >= buffer.size()) return ".";
    std::string out = narrow(std::wstring_view(buffer.data(), n));
    // "C:\" keeps its separator: without it, it would name that drive's current folder.
    if (out.size() > 3 && isSeparator(out.back())) out.pop_back();
    return out;
}

std::optional<uint64_t> fileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!attributesOf(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
    // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes.
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool directoryExists(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return attributesOf(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// True only when the system reports the name or its path as not found. Another failure, such as
// denied access, gives false, so false does not prove that the file can be reached.
bool isMissing(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (attributesOf(path, data)) return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

std::string programDirectory()
{
    // A path longer than MAX_PATH comes back cut, saying so: grow and ask again.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (n == 0) return {};
        // A cut name fills the whole buffer, so only a smaller count proves it complete; otherwise
        // the buffer grows from 260 to 520, 1040 and so on.
        if (n < buffer.size()) {
            const std::string path = narrow(std::wstring_view(buffer.data(), n));
            const size_t slash = path.find_last_of("\\/");
            if (slash == std::string::npos) return {};
            return path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash); // "C:\", not "C:"
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string installedDataDirectory() { return programDirectory(); }

std::string systemDataDirectory() { return programDirectory(); }

std::string installedLibraryDirectory() { return programDirectory(); }

std::string resolveCaseInsensitive(const std::string& path) { return path; }

} // namespace platform
