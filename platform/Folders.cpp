// What of Folders is the same on every system.
#include "Folders.h"

#include "Collator.h"
#include "Paths.h"
#include "Text.h"

#include <algorithm>

namespace platform {

namespace {

std::vector<std::string> sortedNames(const std::string& dir, bool folders)
{
    std::vector<std::string> names;
    // The entries are taken by non-const reference because their names are moved out; the list
    // that readFolder returned is dropped after the loop.
    for (FolderEntry& entry : readFolder(dir))
        if (entry.folder == folders && !entry.hidden) names.push_back(std::move(entry.name));
    const Collator& collator = Collator::system();
    // Equal under the comparison (letter case only): byte order, so the
    // order is the same on every run.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

} // namespace

std::vector<FolderListEntry> folderListEntries(const std::string& dir)
{
    const std::string open = absoluteFolder(dir);
    std::vector<FolderListEntry> entries;
    // For "/usr/share" the root length is 1: the list starts with "/" at depth 0, then gets "/usr"
    // at 1 and "/usr/share" at 2. When the open folder is itself a root, the loop below does not
    // run.
    const size_t root = rootLength(open);
    entries.push_back({open.substr(0, root), open.substr(0, root), 0, true});
    for (size_t begin = root; begin < open.size();) {
        size_t end = begin;
        while (end < open.size() && !isSeparator(open[end])) ++end;
        // The depth is the number of entries already in the list, read before this one is added.
        // The path runs from the start of open, the name only from the last separator.
        entries.push_back({open.substr(0, end), open.substr(begin, end - begin), int(entries.size()), true});
        begin = end + 1;
    }
    const int depth = int(entries.size());
    for (std::string& name : subfolderNames(open)) {
        // Built before the push, which moves name away.
        std::string path = joinPath(open, name);
        entries.push_back({std::move(path), std::move(name), depth, false});
    }
    return entries;
}

std::vector<std::string> subfolderNames(const std::string& dir) { return sortedNames(dir, true); }

std::vector<std::string> fileNames(const std::string& dir) { return sortedNames(dir, false); }

std::optional<std::string> findEntryIgnoringCase(const std::string& dir, std::string_view name, bool folder)
{
    // Where several names differ only in case, the first one in readFolder's unsorted order is
    // returned, in the spelling the folder has.
    for (const FolderEntry& entry : readFolder(dir))
        // ASCII letters only, whatever the user's locale folds.
        if (entry.folder == folder && equalIgnoringCase(entry.name, name)) return joinPath(dir, entry.name);
    return std::nullopt;
}

std::optional<size_t> rootHolding(const std::vector<std::string>& roots, std::string_view dir)
{
    std::optional<size_t> best;
    size_t bestLength = 0;
    for (size_t i = 0; i < roots.size(); ++i) {
        std::string_view root = roots[i];
        // "C:\mnt\x\" holds "C:\mnt\x" itself; "/" and "C:\" keep their separator.
        if (root.size() > rootLength(root)) root = root.substr(0, root.size() - (isSeparator(root.back()) ? 1 : 0));
        // The character after the root must be a separator: "C:\mnt\x" (8 characters) holds
        // "C:\mnt\x\maps" but not "C:\mnt\xy". A dir shorter than the root already fails the
        // comparison, so dir[root.size()] is not reached.
        const bool holds = equalIgnoringCase(dir.substr(0, root.size()), root) &&
                           (dir.size() == root.size() || isSeparator(root.back()) || isSeparator(dir[root.size()]));
        // Strictly longer, so of two equal roots the earlier index stays.
        if (holds && (!best || root.size() > bestLength)) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

} // namespace platform
