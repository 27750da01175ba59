/*
 * Answers questions about paths with POSIX calls. A failed system call comes back as a value such
 * as false, nullopt or an empty string, not as an exception. The installed data and library
 * folders both start from programDirectory(), so an empty answer there passes through to them.
 * resolveCaseInsensitive() tries the exact name first and reads folders only for the components
 * that need it.
 */
#include "Paths.h"

#include "Text.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

std::string currentDirectory()
{
    std::vector<char> buffer(4096);
    // ERANGE means the path did not fit, so the buffer doubles, 4096 to 8192 and so on; any other
    // failure falls back to ".".
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

std::optional<uint64_t> fileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
    return uint64_t(st.st_size);
}

bool directoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isMissing(const std::string& path)
{
    struct stat st {};
    // errno counts only after stat has failed. stat follows links, so a link to nothing is missing
    // too.
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string programDirectory()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return {};
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    // "/usr/bin/x" gives "/usr/bin", while "/x" keeps its slash and gives "/".
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string installedDataDirectory()
{
    const std::string program = programDirectory();
    if (program.empty()) return {};
    // TROVELIN_BIN_TO_DATA: the data folder seen from the programs' folder
    // ("../share" for the usual layout).
    return (std::filesystem::path(program) / TROVELIN_BIN_TO_DATA / "trovelin").lexically_normal().string();
}

std::string systemDataDirectory() { return "/usr/share/trovelin"; }

std::string installedLibraryDirectory()
{
    const std::string program = programDirectory();
    if (program.empty()) return {};
    return (std::filesystem::path(program) / TROVELIN_BIN_TO_LIB).lexically_normal().string();
}

namespace {

bool exists(const std::string& path)
{
    struct stat st {};
    // lstat looks at the link itself, so a dangling link still exists here, unlike in isMissing().
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case, if any.
bool matchInFolder(const std::string& dir, const std::string& name, std::string& found)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    const std::string wanted = asciiLower(name);
    bool ok = false;
    while (const dirent* e = ::readdir(d)) {
        // Among names differing only in case, the first that readdir returns wins.
        if (asciiLower(e->d_name) == wanted) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

} // namespace

std::string resolveCaseInsensitive(const std::string& path)
{
    if (path.empty() || exists(path)) return path;
    std::string out;
    size_t start = 0;
    if (path.front() == NativeSeparator) {
        out = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t end = path.find(NativeSeparator, start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = out.empty() || out.back() == '/' ? out + part : out + '/' + part;
            std::string match;
            // With main/pak0.pak on disk, "/Main/PAK0.pak" grows from "/" to "/main" to
            // "/main/pak0.pak". A component matching nothing returns the original path, never a
            // half-corrected one.
            if (!exists(candidate) && part != "." && part != ".." &&
                matchInFolder(out.empty() ? "." : out, part, match))
                candidate = (out.empty() || out.back() == '/') ? out + match : out + '/' + match;
            else if (!exists(candidate)) return path;
            out = candidate;
        }
        start = end + 1;
    }
    return out;
}

} // namespace platform
