#pragma once
// The files of a game installation as the deep scan sees them: every name
// inside the ".pak" archives of its game folder (the game's stock), and the
// loose files under the install folder (what a mapper ships).
#include "StockListBuilder.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maps {

class InstallFiles {
public:
    InstallFiles() = default;
    // Reads the directories of every ".pak" in install's "main" folder; a
    // damaged one is noted in paksSkipped. An empty install has no files.
    explicit InstallFiles(const std::string& install);

    const std::string& install() const { return m_install; }
    std::vector<PakProblem> paksSkipped;

    // Whether an archive holds the game-relative name ("models/x/tris.md2"),
    // ignoring ASCII letter case and the kind of slash.
    bool inPak(std::string_view name) const;
    // The file name of the archive the game takes that name from (the last
    // that holds it), or null when none does.
    const std::string* pakHolding(std::string_view name) const;
    // The stored bytes of that name from the archive the game reads last.
    bool readFromPak(std::string_view name, std::string& bytes) const;
    // The loose file install/main/name, found as packing finds it (folder by
    // folder, ignoring case); empty when there is none.
    std::string onDisk(std::string_view name) const;
    // Whether a custom list line ("/main/...") has no file under the install
    // folder, as packing resolves it.
    bool missingOnDisk(std::string_view entry) const { return !sizeOnDisk(entry); }
    // The size of that file; none when it is missing.
    std::optional<uint64_t> sizeOnDisk(std::string_view entry) const;

private:
    struct Stored {
        std::string pak, pakName; // its path, and its file name
        uint32_t offset = 0, length = 0;
    };
    std::string m_install;                // without trailing separators
    std::map<std::string, Stored> m_paks; // by lower-case name
};

// A game-relative name in the form the archives are searched by: lower case,
// forward slashes, no leading slash.
std::string pakKey(std::string_view name);

} // namespace maps
