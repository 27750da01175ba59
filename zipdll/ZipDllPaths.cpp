/*
 * Turns one line of a file list into the regular files it names, each paired with an entry name.
 * findFiles has normaliseSpec split the line into parts, then walks down from the root one part at
 * a time, building the disk path from the names found there and the entry name from the names as
 * asked. A wildcard or folder at the end goes through collect, a single file straight on; both
 * reach addFile, which applies the exclusions and appends to the caller's vector. No state is kept
 * between calls.
 */
#include "ZipDllPaths.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zipdll {

namespace {

// Folds ASCII letters whatever the locale, so the bytes of UTF-8 names pass unchanged and must
// match exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Brackets do not count: a[1].tga is looked up as a plain name, although fnmatch would read a set
// there.
bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::vector<std::string> listDir(const std::string& dir)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    // readdir promises no order. Sorting by bytes makes the results repeatable, and also
    // findEntry's choice between several spellings.
    std::sort(names.begin(), names.end());
    return names;
}

std::string join(const std::string& dir, const std::string& name)
{
    // An empty dir means the current directory; adding a slash would turn the name into an
    // absolute path.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The name in dir as written, else the first one that differs only in the
// case of ASCII letters; empty when there is none.
std::string findEntry(const std::string& dir, const std::string& name)
{
    struct stat st {};
    // lstat sees the link itself, so a dangling link still counts as the exact name and no other
    // spelling is tried.
    if (::lstat(join(dir, name).c_str(), &st) == 0) return name;
    for (const std::string& n : listDir(dir))
        if (equalsIgnoreCase(n, name)) return n;
    return {};
}

bool isReadableFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

bool excluded(const std::string& entryName, const FindOptions& o)
{
    for (const std::string& pattern : o.exclusions) {
        std::string pat = pattern;
        // Entry names use forward slashes, and fnmatch would take a backslash as an escape.
        std::replace(pat.begin(), pat.end(), '\\', '/');
        while (!pat.empty() && pat.front() == '/') pat.erase(pat.begin());
        if (::fnmatch(pat.c_str(), entryName.c_str(), FNM_CASEFOLD) == 0) return true;
        // With no slash rfind gives npos, and npos + 1 wraps to 0, the whole name. Trying the base
        // name lets a plain "thumbs.db" exclude that file in every folder.
        const std::string base = entryName.substr(entryName.rfind('/') + 1);
        if (::fnmatch(pat.c_str(), base.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}

void addFile(const std::string& fileSpec, const std::string& path, const std::string& entryName, const FindOptions& o,
             std::vector<FoundFile>& out)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    FoundFile f;
    f.fileSpec = fileSpec;
    f.path = path;
    f.entryName = o.junkDirNames ? entryName.substr(entryName.rfind('/') + 1) : entryName;
    if (excluded(f.entryName, o)) return;
    f.size = uint64_t(st.st_size);
    f.mtime = st.st_mtime;
    out.push_back(std::move(f));
}

// Files of dir whose names match pattern (all when empty), and with recurse
// those of its subdirectories too.
void collect(const std::string& fileSpec, const std::string& dir, const std::string& entryDir,
             const std::string& pattern, const FindOptions& o, std::vector<FoundFile>& out, int depth)
{
    if (depth > 64) return; // a loop of links
    for (const std::string& n : listDir(dir)) {
        // This skips dot folders as well, with everything below them.
        if (n[0] == '.' && !o.hiddenFiles) continue;
        const std::string path = join(dir, n);
        const std::string entry = entryDir.empty() ? n : entryDir + "/" + n;
        struct stat st {};
        // stat follows links, so linked folders are entered too; a dangling link is passed over
        // without failing the line.
        if (::stat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The pattern goes down unchanged and is tested on file names only, so "*.tga" reaches
            // sub/deep.tga although "sub" does not match it.
            if (o.recurse) collect(fileSpec, path, entry, pattern, o, out, depth + 1);
        } else if (pattern.empty() || ::fnmatch(pattern.c_str(), n.c_str(), FNM_CASEFOLD) == 0) {
            // An unreadable file is left out silently here, whereas findFiles reports one that the
            // line names directly.
            if (isReadableFile(path)) addFile(fileSpec, path, entry, o, out);
        }
    }
}

} // namespace

bool equalsIgnoreCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::vector<std::string> splitSuffixes(const char* text)
{
    std::vector<std::string> out;
    if (!text) return out;
    std::string s = text, cur;
    for (char c : s) {
        if (c == ':') {
            // Empty pieces are dropped, so ".gif::.png" gives two suffixes.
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
    // "C:x" counts as well as "C:\x". The cast matters because isalpha is undefined for negative
    // char values.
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
    // With a trailing slash i reaches s.size() for one more round, whose empty part is skipped; i
    // then passes the end.
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // Tested at each "..", so "a/../../b" is refused at the second one, whatever follows.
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

bool findFiles(const std::string& root, const std::string& fileSpec, const FindOptions& options,
               std::vector<FoundFile>& out, Problem& problem)
{
    std::vector<std::string> parts;
    if (!normaliseSpec(root, fileSpec, parts, problem)) return false;

    std::string base = root;
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();

    // Folder by folder, the exact name first, then one that differs in case.
    std::string dir = base, entryDir;
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
        const std::string real = findEntry(dir, parts[k]);
        if (real.empty()) {
            problem = {Problem::Kind::NotFound, "Not found: " + fileSpec};
            return false;
        }
        dir = join(dir, real);
        // The entry keeps the spelling asked for: "main/a.bsp" with Main on disk reads Main/a.bsp
        // but is stored under main/.
        entryDir = entryDir.empty() ? parts[k] : entryDir + "/" + parts[k];
    }
    const std::string& last = parts.back();
    // out may already hold files of earlier lines, so only its growth tells whether this line
    // found something.
    const size_t before = out.size();
    if (hasWildcard(last)) {
        collect(fileSpec, dir, entryDir, last, options, out, 0);
    } else {
        const std::string real = findEntry(dir, last);
        if (real.empty()) {
            problem = {Problem::Kind::NotFound, "Not found: " + fileSpec};
            return false;
        }
        const std::string path = join(dir, real);
        const std::string entry = entryDir.empty() ? last : entryDir + "/" + last;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            problem = {Problem::Kind::NotFound, "Not found: " + fileSpec};
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            collect(fileSpec, path, entry, {}, options, out, 0);
        } else {
            // Must come before addFile, which drops files without giving a reason.
            if (!isReadableFile(path)) {
                problem = {Problem::Kind::Unreadable, "Cannot read: " + fileSpec};
                return false;
            }
            addFile(fileSpec, path, entry, options, out);
            if (out.size() == before) return true; // excluded
        }
    }
    // A wildcard that yields nothing is an error, even if exclusions removed every match; a named
    // folder that yields nothing still succeeds.
    if (out.size() == before && hasWildcard(last)) {
        problem = {Problem::Kind::NotFound, "Not found: " + fileSpec};
        return false;
    }
    return true;
}

} // namespace zipdll
