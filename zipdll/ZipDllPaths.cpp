#include "ZipDllPaths.h"

#include "platform/Text.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace zipdll {

namespace {

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string join(const std::string& dir, const std::string& name)
{
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The name in dir as written, else the first one that differs only in the
// case of ASCII letters; empty when there is none.
std::string findEntry(FolderCache& folders, const std::string& dir, const std::string& name)
{
    struct stat st {};
    if (::lstat(join(dir, name).c_str(), &st) == 0) return name;
    return folders.caseMatch(dir, name);
}

// path with every link resolved, when that lies inside realRoot; else empty.
std::string realPathInside(const std::string& path, const std::string& realRoot)
{
    if (realRoot.empty()) return {};
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string real = resolved;
    std::free(resolved);
    const bool inside = real == realRoot || realRoot == "/" || real.rfind(realRoot + "/", 0) == 0;
    return inside ? real : std::string();
}

int openChecked(const std::string& realPath, dev_t device, ino_t inode)
{
    // Without blocking: a FIFO put in the file's place must not hold the run.
    const int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != device || st.st_ino != inode) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool isReadableFile(const std::string& realPath, const struct stat& st)
{
    const int fd = openChecked(realPath, st.st_dev, st.st_ino);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool excluded(const std::string& entryName, const FindOptions& o)
{
    for (const std::string& pattern : o.exclusions) {
        std::string pat = pattern;
        std::replace(pat.begin(), pat.end(), '\\', '/');
        while (!pat.empty() && pat.front() == '/') pat.erase(pat.begin());
        if (::fnmatch(pat.c_str(), entryName.c_str(), FNM_CASEFOLD) == 0) return true;
        const std::string base = entryName.substr(entryName.rfind('/') + 1);
        if (::fnmatch(pat.c_str(), base.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

// A regular file that was checked: inside the root, readable.
void addFile(const std::string& fileSpec, const std::string& path, const std::string& realPath, const struct stat& st,
             const std::string& entryName, const FindOptions& o, std::vector<FoundFile>& out)
{
    FoundFile f;
    f.fileSpec = fileSpec;
    f.path = path;
    f.realPath = realPath;
    f.device = st.st_dev;
    f.inode = st.st_ino;
    f.entryName = o.junkDirNames ? entryName.substr(entryName.rfind('/') + 1) : entryName;
    if (excluded(f.entryName, o)) return;
    f.size = uint64_t(st.st_size);
    f.mtime = st.st_mtime;
    out.push_back(std::move(f));
}

// Files of dir whose names match pattern (all when empty), and with recurse
// those of its subdirectories too; what a link takes outside realRoot is
// left out.
void collect(FolderCache& folders, const std::string& realRoot, const std::string& fileSpec, const std::string& dir,
             const std::string& entryDir, const std::string& pattern, const FindOptions& o, std::vector<FoundFile>& out,
             int depth)
{
    if (depth > 64) return; // a loop of links
    for (const std::string& n : folders.names(dir)) {
        if (n[0] == '.' && !o.hiddenFiles) continue;
        const bool matches = pattern.empty() || ::fnmatch(pattern.c_str(), n.c_str(), FNM_CASEFOLD) == 0;
        if (!matches && !o.recurse) continue; // resolve only what can be taken
        const std::string path = join(dir, n);
        const std::string entry = entryDir.empty() ? n : entryDir + "/" + n;
        const std::string real = realPathInside(path, realRoot);
        struct stat st {};
        if (real.empty() || ::stat(real.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            if (o.recurse) collect(folders, realRoot, fileSpec, path, entry, pattern, o, out, depth + 1);
        } else if (S_ISREG(st.st_mode) && matches) {
            if (isReadableFile(real, st)) addFile(fileSpec, path, real, st, entry, o, out);
        }
    }
}

} // namespace

FolderCache::Listing& FolderCache::listing(const std::string& dir)
{
    const auto known = m_listings.find(dir);
    if (known != m_listings.end()) return known->second;
    Listing l;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") l.names.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(l.names.begin(), l.names.end());
    return m_listings.emplace(dir, std::move(l)).first->second;
}

const std::vector<std::string>& FolderCache::names(const std::string& dir) { return listing(dir).names; }

std::string FolderCache::caseMatch(const std::string& dir, const std::string& name)
{
    Listing& l = listing(dir);
    if (!l.folded) {
        for (const std::string& n : l.names) l.byFolded.emplace(platform::asciiLower(n), n);
        l.folded = true;
    }
    const auto match = l.byFolded.find(platform::asciiLower(name));
    return match == l.byFolded.end() ? std::string() : match->second;
}

const std::string& FolderCache::realRoot(const std::string& root)
{
    const auto known = m_realRoots.find(root);
    if (known != m_realRoots.end()) return known->second;
    std::string real;
    if (char* resolved = ::realpath(root.empty() ? "." : root.c_str(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    return m_realRoots.emplace(root, std::move(real)).first->second;
}

int openFound(const FoundFile& file) { return openChecked(file.realPath, file.device, file.inode); }

std::vector<std::string> splitSuffixes(const char* text)
{
    std::vector<std::string> out;
    if (!text) return out;
    std::string s = text, cur;
    for (char c : s) {
        if (c == ':') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

bool normaliseSpec(const std::string& root, const std::string& fileSpec, std::vector<std::string>& parts,
                   Problem& problem)
{
    std::string s = fileSpec;
    std::replace(s.begin(), s.end(), '\\', '/');
    const bool driveLetter = s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
    // With a root, one leading slash means "from the root" (the custom list's
    // "/main/..." lines); a drive or a "//server" name is absolute. Without a
    // root, any leading slash is.
    const bool absolute = driveLetter || s.rfind("//", 0) == 0 || (root.empty() && !s.empty() && s[0] == '/');
    if (absolute) {
        problem = {Problem::Kind::Refused, "Absolute path refused: " + fileSpec};
        return false;
    }
    parts.clear();
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) {
                problem = {Problem::Kind::Refused, "Outside the root directory, refused: " + fileSpec};
                return false;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    if (parts.empty()) {
        problem = {Problem::Kind::NotFound, "Not found: " + fileSpec};
        return false;
    }
    return true;
}

bool findFiles(const std::string& root, const std::string& fileSpec, const FindOptions& options, FolderCache& folders,
               std::vector<FoundFile>& out, Problem& problem)
{
    std::vector<std::string> parts;
    if (!normaliseSpec(root, fileSpec, parts, problem)) return false;

    std::string base = root;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    const std::string& realRoot = folders.realRoot(base);
    const Problem notFound{Problem::Kind::NotFound, "Not found: " + fileSpec};

    // Folder by folder, the exact name first, then one that differs in case.
    std::string dir = base, entryDir;
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
        const std::string real = findEntry(folders, dir, parts[k]);
        if (real.empty()) {
            problem = notFound;
            return false;
        }
        dir = join(dir, real);
        entryDir = entryDir.empty() ? parts[k] : entryDir + "/" + parts[k];
    }
    const std::string& last = parts.back();
    const size_t before = out.size();
    const bool pattern = !options.literal && hasWildcard(last);
    if (pattern) {
        collect(folders, realRoot, fileSpec, dir, entryDir, last, options, out, 0);
        if (out.size() == before) {
            problem = notFound;
            return false;
        }
        return true;
    }
    const std::string name = findEntry(folders, dir, last);
    const std::string path = join(dir, name);
    struct stat st {};
    if (name.empty() || ::stat(path.c_str(), &st) != 0) {
        problem = notFound;
        return false;
    }
    // The line's own spelling may pass through links; where they end counts.
    const std::string real = realPathInside(path, realRoot);
    if (real.empty()) {
        problem = {Problem::Kind::Refused, fileSpec + " is a link to a place outside the install folder: not packed"};
        return false;
    }
    if (::stat(real.c_str(), &st) != 0) {
        problem = notFound;
        return false;
    }
    const std::string entry = entryDir.empty() ? last : entryDir + "/" + last;
    if (S_ISDIR(st.st_mode)) {
        if (options.literal) {
            problem = notFound;
            return false;
        }
        collect(folders, realRoot, fileSpec, path, entry, {}, options, out, 0);
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = {Problem::Kind::Refused, fileSpec + " is not a regular file: not packed"};
        return false;
    }
    if (!isReadableFile(real, st)) {
        problem = {Problem::Kind::Unreadable, "Cannot read: " + fileSpec};
        return false;
    }
    addFile(fileSpec, path, real, st, entry, options, out);
    return true;
}

} // namespace zipdll
