#pragma once
// What a release weighs before it is packed: each line of the custom list
// with the size of its file under the install folder, found as packing finds
// it. 'trovelin-cli pack --dry-run' prints it line by line, the window's
// status bar sums it up after every change of the list. Qt-free.
#include "maps/InstallFiles.h"
#include "platform/StringLists.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packaging {

struct ListedFile {
    std::string entry;            // the custom list's line
    std::optional<uint64_t> size; // none when it is missing on disk
};

struct ReleaseSize {
    std::vector<ListedFile> files; // in the list's order
    size_t found = 0;              // the files on disk
    uint64_t bytes = 0;            // their sizes added up
    size_t missing() const { return files.size() - found; }
};

ReleaseSize measureRelease(const std::vector<std::string>& entries, const maps::InstallFiles& install);

// The files on disk and what they weigh: "143 files, 12.4 MB".
std::string releaseSizeText(const ReleaseSize& size);

} // namespace packaging
