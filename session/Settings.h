#pragma once
// What the main window keeps in trovelin.ini besides the settings the user
// types: the marks of the Setup menu ([Options]), the recent maps ([Recent
// Maps]), the last folders and the window's place ([Window]). Each window
// program reads and writes them here, so both keep the same file alike.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace session {

// The checkable items of the Setup menu that the settings keep.
enum class Mark { DeepScan, ReplaceArchive, VerifyAfterPacking, PackNotes, FollowNextMaps };
inline constexpr Mark AllMarks[] = {Mark::DeepScan, Mark::ReplaceArchive, Mark::VerifyAfterPacking, Mark::PackNotes,
                                    Mark::FollowNextMaps};

// Its key in [Options]: "DeepScan", "ReplaceArchive", ...
const char* markKey(Mark mark);
// Checked only when the settings say "1": absent or anything else leaves the
// documented behaviour, which each of them changes.
bool readMark(const std::string& settingsFile, Mark mark);
// Stores "1" or "0"; throws platform::Error when the file cannot be written.
void storeMark(const std::string& settingsFile, Mark mark, bool checked);

// Writes a convenience, only beside settings the user made (a trovelin.ini
// written for these alone would skip "Setup Path" at the next start) and
// only when it changed. A file that refuses it costs only the convenience:
// nothing is thrown.
void remember(const std::string& settingsFile, const std::string& section, const std::string& key,
              const std::string& value);

// The folder an open or save dialog starts in: [Window] windowKey while that
// folder exists, else [Path] pathKey, else appDir.
std::string lastFolder(const std::string& settingsFile, const std::string& appDir, const std::string& windowKey,
                       const std::string& pathKey);

// "Recent Maps", most recent first, as [Recent Maps] Map1-Map8 keep them.
class RecentMaps {
public:
    static constexpr size_t Kept = 8;

    // The paths the settings name, each once, in their order.
    void load(const std::string& settingsFile);
    // The maps given go to the front, the last one given first, each kept
    // whole (absolute, normalised) so that it still opens from another
    // working directory; then the list is cut to Kept and remembered.
    void add(const std::vector<std::string>& paths, const std::string& settingsFile);
    const std::vector<std::string>& paths() const { return m_paths; }

private:
    std::vector<std::string> m_paths;
};

// One item of the "Recent Maps" menu.
struct RecentItem {
    std::string text; // "&1 /maps/a.bsp", the path's ampersands doubled
    std::string path; // as the settings keep it, to add when chosen
    bool exists;      // a map that is gone stays in its place, disabled
};
// The items, the files' state read now (they come and go while the program
// runs, so a window asks each time its menu opens).
std::vector<RecentItem> recentItems(const RecentMaps& recent);

// A window's place on the desktop, in pixels.
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};
// The point a window is looked for on a screen by: its middle, between its
// first and last pixel, a half dropped towards zero.
int centreX(const Rect& r);
int centreY(const Rect& r);

// [Window] Left, Top, Width and Height, when all four are whole numbers and
// the size is not empty; else nothing (the window keeps its own place).
std::optional<Rect> readWindowPlace(const std::string& settingsFile);
// Stores them (remember()).
void rememberWindowPlace(const std::string& settingsFile, const Rect& place);
// The place moved and shrunk into the screen's work area, so that a smaller
// screen or a larger scale since cuts nothing off: at most the area's size,
// then moved just enough to lie inside it.
Rect fitIntoWorkArea(const Rect& wanted, const Rect& workArea);

} // namespace session
