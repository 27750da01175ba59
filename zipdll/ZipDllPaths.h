#pragma once
// How the library turns one line of the file list into files on disk and
// entry names: lexical normalisation, the root boundary, the letter-case
// fallback, wildcards and recursion.
#include "ZipDllFiles.h"

#include <ctime>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zipdll {

struct FoundFile {
    std::string fileSpec;  // the line as given, for messages
    int32_t line = 0;      // its number in the list, from 1 (messages carry it)
    std::string path;      // where it was found on disk (what MoveFiles removes)
    std::string realPath;  // path with every link resolved: what is read
    FileStatus status;     // the file that was checked, so that the one read is that file
    std::string entryName; // forward slashes, no leading slash
    uint64_t size = 0;
    time_t mtime = 0;
    std::string password;
    bool encrypt = false;
};

struct FindOptions {
    bool junkDirNames = false;
    bool recurse = false;
    bool hiddenFiles = false;
    bool literal = false;                // the line names one file: no wildcards, no folder
    std::vector<std::string> exclusions; // wildcard patterns on entry names
};

// Why a line names nothing that can be packed, and the message that says so.
struct Problem {
    enum class Kind { NotFound, Unreadable, Refused };
    Kind kind = Kind::NotFound;
    std::string text;
};

// The folders one run looks into, each read once: the letter-case fallback
// of thousands of missing names in one folder would otherwise read that
// folder once for each of them.
class FolderCache {
public:
    // The names in dir, sorted; none when it cannot be read.
    const std::vector<std::string>& names(const std::string& dir);
    // The first of those names that equals name but for the case of ASCII
    // letters; empty when there is none.
    std::string caseMatch(const std::string& dir, const std::string& name);
    // The name in dir as written, else the first one that differs only in
    // the case of ASCII letters; empty when there is none.
    std::string entry(const std::string& dir, const std::string& name);
    // dir with every link resolved; empty when it does not exist.
    const std::string& realPath(const std::string& dir);

private:
    struct Listing {
        std::vector<std::string> names;
        // lower-case name to the first name, made when the fallback first asks
        std::unordered_map<std::string, std::string> byFolded;
        bool folded = false;
    };
    Listing& listing(const std::string& dir);
    std::unordered_map<std::string, Listing> m_listings;
    std::unordered_map<std::string, std::string> m_entries;   // path to entry()
    std::unordered_map<std::string, std::string> m_realPaths; // dir to realPath()
};

// Normalises fileSpec lexically against root. False with the problem when
// the line leaves the root, is absolute, or names nothing.
bool normaliseSpec(const std::string& root, const std::string& fileSpec, std::vector<std::string>& parts,
                   Problem& problem);

// Finds the files one line names. False with the problem ("Not found: ...",
// "Cannot read: ...", or a refusal) when it names nothing that can be packed.
// A file or folder whose real path lies outside the real path of the root,
// and anything but a regular file, is never taken.
bool findFiles(const std::string& root, const std::string& fileSpec, const FindOptions& options, FolderCache& folders,
               std::vector<FoundFile>& out, Problem& problem);

// The found file opened for reading without blocking and without following
// a last link, or -1 when it is no longer the regular file that was found
// (a link or another file swapped in since).
int openFound(const FoundFile& file);

// Whether name matches pattern, Windows' wildcards: '*' any run of
// characters, '?' one character (of UTF-8), ASCII letters of either case
// alike; every other character stands for itself.
bool wildcardMatch(std::string_view pattern, std::string_view name);

// ".gif:.png" to {".gif", ".png"}; null gives none.
std::vector<std::string> splitSuffixes(const char* text);

} // namespace zipdll
