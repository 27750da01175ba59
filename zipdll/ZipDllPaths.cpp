/*
 * Turns a file spec, taken relative to a root folder, into a list of checked files, and refuses
 * what leads outside that root. findFiles splits the spec into parts and walks them folder by
 * folder, then either takes a single file or lets collect gather a folder or a wildcard. A
 * candidate is judged by its real path and must pass a trial open before addFile records it.
 * FolderCache is shared by these steps and keeps listings, real paths and name lookups, so later
 * changes on disk to what it has already looked up go unseen.
 */
#include "ZipDllPaths.h"
#include "ZipDllFiles.h"

#include "platform/Text.h"

#include <algorithm>

namespace zipdll {

namespace {

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

std::string join(const std::string& dir, const std::string& name)
{
    // An empty dir gives the bare name, which stays relative to the working folder.
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The entry name of dir with every link resolved, when that lies inside
// realRoot; else empty. The folder's real path is resolved once for all its
// files: only a name that is itself a link is resolved on its own.
std::string realPathInside(FolderCache& folders, const std::string& dir, const std::string& name,
                           const std::string& realRoot)
{
    // A root that could not be resolved lets nothing through.
    if (realRoot.empty()) return {};
    const std::string path = join(dir, name);
    const std::string& realDir = folders.realPath(dir);
    const std::string real = isLink(path) ? realPathOf(path) : realDir.empty() ? std::string() : join(realDir, name);
    if (real.empty()) return {};
    // A root that ends in a separator ("/", "C:/") holds what begins with it.
    const std::string folder = realRoot.back() == '/' ? realRoot : realRoot + "/";
    // The slash at the end keeps siblings out: for the root /srv/app the prefix is /srv/app/, so
    // /srv/app/x passes and /srv/app2/x does not. The root itself lacks that slash and passes by
    // equality.
    const bool inside = real == realRoot || real.rfind(folder, 0) == 0;
    return inside ? real : std::string();
}

// A trial open, which tests the permission to read and also that the path still leads to the file
// st describes.
bool isReadableFile(const std::string& realPath, const FileStatus& st)
{
    const int fd = openIfSame(realPath, st);
    if (fd < 0) return false;
    closeFile(fd);
    return true;
}

bool excluded(const std::string& entryName, const FindOptions& o)
{
    for (const std::string& pattern : o.exclusions) {
        std::string pat = pattern;
        std::replace(pat.begin(), pat.end(), '\\', '/');
        while (!pat.empty() && pat.front() == '/') pat.erase(pat.begin());
        // Tried on the whole entry name first, then on its last component, so "a.txt" excludes
        // "docs/a.txt" too. Leading slashes were removed because entry names are built without
        // them.
        if (wildcardMatch(pat, entryName)) return true;
        const std::string base = entryName.substr(entryName.rfind('/') + 1);
        if (wildcardMatch(pat, base)) return true;
    }
    return false;
}

// A regular file that was checked: inside the root, readable.
void addFile(const std::string& fileSpec, const std::string& path, const std::string& realPath, const FileStatus& st,
             const std::string& entryName, const FindOptions& o, std::vector<FoundFile>& out)
{
    FoundFile f;
    f.fileSpec = fileSpec;
    f.path = path;
    f.realPath = realPath;
    f.status = st;
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    f.entryName = o.junkDirNames ? entryName.substr(entryName.rfind('/') + 1) : entryName;
    if (excluded(f.entryName, o)) return;
    f.size = st.size;
    f.mtime = st.mtime;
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
    // The recursion below adds listings to the same cache while this loop holds a reference into
    // it, so the cache's container must keep its elements in place.
    for (const std::string& n : folders.names(dir)) {
        // Skips hidden folders as well, and with them whatever they hold.
        if (n[0] == '.' && !o.hiddenFiles) continue;
        if (namesDevice(n)) continue; // a name on disk that the system would open as a device
        const bool matches = pattern.empty() || wildcardMatch(pattern, n);
        // With recurse a name that fails the pattern goes on, since it may be a folder: for
        // "*.txt" the folder "docs" must still be entered.
        if (!matches && !o.recurse) continue; // resolve only what can be taken
        const std::string path = join(dir, n);
        const std::string entry = entryDir.empty() ? n : entryDir + "/" + n;
        // path and entry keep a link's own name, while real is where it ends; the checks and the
        // later open use real.
        const std::string real = realPathInside(folders, dir, n, realRoot);
        if (real.empty()) continue;
        const FileStatus st = statusOf(real);
        if (st.kind == FileStatus::Kind::Directory) {
            if (o.recurse) collect(folders, realRoot, fileSpec, path, entry, pattern, o, out, depth + 1);
        } else if (st.kind == FileStatus::Kind::Regular && matches) {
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
    l.names = folderNames(dir);
    // folderNames promises no order; sorting makes the results come in the same order on each run.
    std::sort(l.names.begin(), l.names.end());
    return m_listings.emplace(dir, std::move(l)).first->second;
}

const std::vector<std::string>& FolderCache::names(const std::string& dir) { return listing(dir).names; }

std::string FolderCache::caseMatch(const std::string& dir, const std::string& name)
{
    Listing& l = listing(dir);
    // The folded index is built on the first call for a folder, so folders whose names are found
    // exactly never pay for it.
    if (!l.folded) {
        for (const std::string& n : l.names) l.byFolded.emplace(platform::asciiLower(n), n);
        l.folded = true;
    }
    const auto match = l.byFolded.find(platform::asciiLower(name));
    return match == l.byFolded.end() ? std::string() : match->second;
}

const std::string& FolderCache::realPath(const std::string& dir)
{
    const auto known = m_realPaths.find(dir);
    if (known != m_realPaths.end()) return known->second;
    // A failure is remembered too, as an empty string.
    return m_realPaths.emplace(dir, realPathOf(dir)).first->second;
}

// Gives the name to use on disk for the one asked for, or an empty string when there is none. The
// answer is kept under the spelling asked for, so two spellings of one file make two entries.
std::string FolderCache::entry(const std::string& dir, const std::string& name)
{
    const std::string path = join(dir, name);
    const auto known = m_entries.find(path);
    if (known != m_entries.end()) return known->second;
    // The exact name is tried first and needs no listing of the folder. A dangling link counts as
    // found here.
    const std::string found = nameExists(path) ? name : caseMatch(dir, name);
    return m_entries.emplace(path, found).first->second;
}

// Repeats the identity check at the time of reading: a file replaced since the search gives -1.
// The caller owns the descriptor and closes it with closeFile.
int openFound(const FoundFile& file) { return openIfSame(file.realPath, file.status); }

bool wildcardMatch(std::string_view pattern, std::string_view name)
{
    // Backtracking over the last '*' only: linear enough for file names.
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    const auto charEnd = [&name](size_t at) { // one UTF-8 character
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so one '?' takes a
        // two-byte letter whole.
        ++at;
        while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
        return at;
    };
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // A later '*' replaces the earlier one as the place to return to.
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n = charEnd(n);
        } else if (p < pattern.size() && platform::asciiLower(pattern[p]) == platform::asciiLower(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last '*' takes one more character and the rest is tried again. For
            // "*.txt" and "a.b.txt" the dot at index 1 fits, 'b' fails against 't', and the search
            // resumes at index 2, until the dot at index 3 leads to the end.
            p = starP;
            n = starN = charEnd(starN);
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left over match nothing, so "a*" accepts "a"; other characters left over mean no
    // match.
    return p == pattern.size();
}

// Splits at colons and drops empty pieces: ".zip::.gz:" gives ".zip" and ".gz". Null gives an
// empty list.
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
    // The last piece has no colon after it to store it.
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
    // i steps past each slash and ends at size + 1. For "a/" there is one more pass with i equal
    // to the size, which yields an empty part and is skipped.
    while (i <= s.size()) {
        size_t j = s.find('/', i);
        if (j == std::string::npos) j = s.size();
        std::string part = s.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // ".." may only undo parts already taken: "main/../a.txt" becomes "a.txt", while
            // "main/../../a.txt" is refused. This works on the text alone, before the disk is
            // asked.
            if (parts.empty()) {
                problem = {Problem::Kind::Refused, "Outside the root directory, refused: " + fileSpec};
                return false;
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    // Specs such as "", "." or "main/.." leave nothing. Failing here lets findFiles rely on
    // parts.back().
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
    // "C:\\" stays the drive's root: without the separator it is the drive's
    // working folder.
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    // Other trailing separators go, so "/srv/app/" and "/srv/app" share one cache key; the size
    // test in the loop leaves a lone "/" standing.
    const auto driveRoot = [&base] { return base.size() == 3 && base[1] == ':'; };
    while (base.size() > 1 && separator(base.back()) && !driveRoot()) base.pop_back();
    const std::string& realRoot = folders.realPath(base);
    const Problem notFound{Problem::Kind::NotFound, "Not found: " + fileSpec};

    // Folder by folder, the exact name first, then one that differs in case.
    std::string dir = base, entryDir;
    for (const std::string& part : parts)
        if (namesDevice(part)) {
            problem = {Problem::Kind::Refused, fileSpec + " is not a regular file: not packed"};
            return false;
        }
    // Stops before the last part, which may be a pattern and is handled below.
    for (size_t k = 0; k + 1 < parts.size(); ++k) {
        const std::string real = folders.entry(dir, parts[k]);
        if (real.empty()) {
            problem = notFound;
            return false;
        }
        dir = join(dir, real);
        // The entry name keeps the spec's spelling while dir follows the disk: "Main/a.txt" with a
        // folder "main" is read from "main" and stored under "Main".
        entryDir = entryDir.empty() ? parts[k] : entryDir + "/" + parts[k];
    }
    const std::string& last = parts.back();
    // out may already hold the files of earlier specs, so only growth shows that this pattern
    // found something.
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
    const std::string name = folders.entry(dir, last);
    const std::string path = join(dir, name);
    // statusOf follows links, so a dangling link that entry accepted is reported as not found, and
    // not as leading outside.
    if (name.empty() || statusOf(path).kind == FileStatus::Kind::Missing) {
        problem = notFound;
        return false;
    }
    // The line's own spelling may pass through links; where they end counts.
    const std::string real = realPathInside(folders, dir, name, realRoot);
    if (real.empty()) {
        problem = {Problem::Kind::Refused, fileSpec + " is a link to a place outside the install folder: not packed"};
        return false;
    }
    const FileStatus st = statusOf(real);
    if (st.kind == FileStatus::Kind::Missing) {
        problem = notFound;
        return false;
    }
    const std::string entry = entryDir.empty() ? last : entryDir + "/" + last;
    if (st.kind == FileStatus::Kind::Directory) {
        if (options.literal) {
            problem = notFound;
            return false;
        }
        // An empty pattern takes every name, and subfolders are entered only with recurse. Unlike
        // a wildcard, a folder that yields no files is still a success.
        collect(folders, realRoot, fileSpec, path, entry, {}, options, out, 0);
        return true;
    }
    if (st.kind != FileStatus::Kind::Regular) {
        problem = {Problem::Kind::Refused, fileSpec + " is not a regular file: not packed"};
        return false;
    }
    if (!isReadableFile(real, st)) {
        problem = {Problem::Kind::Unreadable, "Cannot read: " + fileSpec};
        return false;
    }
    // An excluded file is dropped inside addFile, so true does not promise that out has grown.
    addFile(fileSpec, path, real, st, entry, options, out);
    return true;
}

} // namespace zipdll
