#pragma once
// How the library turns one line of the file list into files on disk and
// entry names: lexical normalisation, the root boundary, the letter-case
// fallback, wildcards and recursion.
#include <ctime>
#include <cstdint>
#include <string>
#include <vector>

namespace zipdll {

struct FoundFile {
    std::string fileSpec;  // the line as given, for messages
    int32_t line = 0;      // its number in the list, from 1 (messages carry it)
    std::string path;      // where it was read on disk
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
    std::vector<std::string> exclusions; // wildcard patterns on entry names
};

// Why a line names nothing that can be packed, and the message that says so.
struct Problem {
    enum class Kind { NotFound, Unreadable, Refused };
    Kind kind = Kind::NotFound;
    std::string text;
};

// Normalises fileSpec lexically against root. False with the problem when
// the line leaves the root, is absolute, or names nothing.
bool normaliseSpec(const std::string& root, const std::string& fileSpec, std::vector<std::string>& parts,
                   Problem& problem);

// Finds the files one line names. False with the problem ("Not found: ...",
// "Cannot read: ...", or a refusal) when it names nothing that can be packed.
bool findFiles(const std::string& root, const std::string& fileSpec, const FindOptions& options,
               std::vector<FoundFile>& out, Problem& problem);

// ".gif:.png" to {".gif", ".png"}; null gives none.
std::vector<std::string> splitSuffixes(const char* text);

bool equalsIgnoreCase(const std::string& a, const std::string& b);

} // namespace zipdll
