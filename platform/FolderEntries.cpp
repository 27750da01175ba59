// Folders on POSIX systems: a leading dot hides a name; stat follows links.
#include "Folders.h"

#include "Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace platform {

// A folder that can't be opened gives an empty list, just like an empty folder. Entries keep the
// order readdir gives, which is not sorted.
std::vector<FolderEntry> readFolder(const std::string& dir)
{
    std::vector<FolderEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(dir.c_str()), &::closedir);
    if (!folder) return entries;
    while (const dirent* entry = ::readdir(folder.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::stat(joinPath(dir, name).c_str(), &info) != 0) continue; // a dangling link
        // Leaves out pipes, sockets and devices.
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) continue;
        entries.push_back({name, S_ISDIR(info.st_mode), name.front() == '.'});
    }
    return entries;
}

// Makes one level only; false also when the path already exists.
bool makeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0777) == 0; }

size_t rootLength(std::string_view) { return 1; }

// Works on the text alone, so links aren't resolved and the folder needn't exist: "/a/b/../c/."
// gives "/a/c".
std::string absoluteFolder(const std::string& dir)
{
    const std::string full = !dir.empty() && dir.front() == '/' ? dir : joinPath(currentDirectory(), dir);
    // These views point into full, which must stay unchanged until out is built.
    std::vector<std::string_view> parts;
    const std::string_view rest(full);
    for (size_t begin = 0; begin <= rest.size();) {
        size_t end = rest.find('/', begin);
        if (end == std::string_view::npos) end = rest.size();
        const std::string_view part = rest.substr(begin, end - begin);
        if (part == "..") {
            // A ".." at the root is dropped, so "/../a" gives "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        begin = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) (out += '/') += part;
    return out.empty() ? "/" : out;
}

std::vector<std::string> fileSystemRoots() { return {"/"}; }

} // namespace platform
