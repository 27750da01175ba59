#pragma once
// The component's progress events turned into what "Packing into ZIP" shows:
// the file being packed, its bar, the batch's bar and the status bar's two
// panels. Each window program applies the change to its own progress window.
#include "packaging/PackProgress.h"
#include "zipmaster/ZipMstr.h"

#include <cstdint>
#include <optional>
#include <string>

namespace session {

// What one event changes; the parts left unset stay as they are shown.
struct ProgressChange {
    std::optional<std::string> file = {};   // FileBeingZipped
    std::optional<int32_t> bar1 = {};       // ProgressBar1, the file (packaging::BarMin..BarMax, maybe outside)
    std::optional<int32_t> bar2 = {};       // ProgressBar2, the batch
    std::optional<std::string> panel0 = {}; // "Total size: N Kb"
    std::optional<std::string> panel1 = {}; // "N files"
    bool operator==(const ProgressChange&) const = default;
};

// Counts the event into counters (a file's start and the total reset theirs;
// the sizes widened to 64 bits, so a large batch does not wrap) and says
// what the window shows for it. An event of another kind changes nothing.
ProgressChange progressChange(packaging::PackCounters& counters, zipmaster::ProgressType type,
                              const std::string& fileName, int32_t size);

} // namespace session
