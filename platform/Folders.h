#pragma once
// What the folder and file lists of the window programs hold: the open
// folder under its ancestors, its subfolders, its files, and the roots of
// the file systems, in one order for every window. Names are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// dir made absolute (from the working directory), "." and ".." and doubled
// separators resolved, without a trailing separator but at a root ("/",
// "C:\"). On Windows with backslashes.
std::string absoluteFolder(const std::string& dir);

// One line of a folder list.
struct FolderListEntry {
    std::string path; // absolute, as absoluteFolder gives it
    std::string name; // the root as its path, else the folder's own name
    int depth;        // steps in from the root
    bool open;        // the open folder or one of its ancestors
};

// A folder list with dir open: the root, each ancestor a step further in
// and dir itself, then dir's subfolders one step further still, sorted.
std::vector<FolderListEntry> folderListEntries(const std::string& dir);

// The names of dir's subfolders and of its ordinary files, each sorted by
// the program's one comparison (Collator). Hidden entries (a leading dot;
// on Windows the hidden or system mark) and anything neither a folder nor
// a file (devices, pipes, sockets, dangling links) are left out; links
// count as what they lead to. A folder that cannot be read holds nothing.
std::vector<std::string> subfolderNames(const std::string& dir);
std::vector<std::string> fileNames(const std::string& dir);

// Whether dir holds an entry named name, of any letter case, that is a
// folder (or a file), hidden or not: the game's names, as Windows matches them.
std::optional<std::string> findEntryIgnoringCase(const std::string& dir, std::string_view name, bool folder);

// The roots of the file systems, as paths: on Windows the drives ("C:\",
// "Z:\"), elsewhere "/".
std::vector<std::string> fileSystemRoots();

// The index of the root of roots that holds dir (absolute): the longest
// one, letter case ignored, so that "C:\mnt\x\" wins over "C:\" for a
// folder under it. None when no root holds it.
std::optional<size_t> rootHolding(const std::vector<std::string>& roots, std::string_view dir);

// What the system-specific sources give (FolderEntries.cpp, win/).
struct FolderEntry {
    std::string name;
    bool folder; // else an ordinary file
    bool hidden;
};
// dir's folders and ordinary files, unsorted, "." and ".." left out.
std::vector<FolderEntry> readFolder(const std::string& dir);
// Makes the one folder path (not its parents); false when the system refuses.
bool makeFolder(const std::string& path);
// The length of dir's root ("/" 1, "C:\" 3, "\\server\share\" to the end
// of the share); dir is absolute as absoluteFolder gives it.
size_t rootLength(std::string_view dir);

} // namespace platform
