#pragma once
// A release checked as a player's game loads it: the install's pak0.pak ...
// pak9.pak first (later ones searched first, letter case ignored), then the
// release's entries under main/ as loose files (letter case kept, as Linux
// opens them). Every map of the release is read from the release itself
// with the readers and the deep scan's rules, and every file it loads is
// resolved: in the release, in a pak, or nowhere. Qt-free, for the
// command-line tool and the window alike.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace verify {

// Worst first: the order findings are shown in. The last three are notes of
// the comparison with an older release, never findings.
enum class Kind { NotAMap, ChangedMap, Missing, Case, TooLong, Shadowed, Outside, Unused, Added, Removed, Changed };
const char* kindName(Kind kind);

struct Finding {
    Kind kind;
    std::string path; // game-relative, "main/textures/x.tga"
    std::string map;  // the release's map it is about; empty for outside and unused
    std::string why;
};

struct Report {
    std::string install;
    std::vector<std::string> paks;            // the paks taken, in load order ("pak0.pak")
    std::map<std::string, size_t> reliedOn;   // for each pak beyond pak0.pak: needed files found there
    std::map<std::string, size_t> foundInPak; // needed files found in each pak
    size_t foundInRelease = 0;                // needed files found in the release
    std::vector<std::string> maps;            // the release's maps, "main/maps/x.bsp"
    std::vector<Finding> findings;            // worst first, then by path
    std::vector<Finding> notes;               // added, removed, changed since the older release, by path
    std::string error;                        // not empty: the release or the game could not be read
};

// The paks a player has: chosen (names such as "pak1.pak") or, when empty,
// every pak0.pak ... pak9.pak in install's main folder. With against (an
// older release of the same maps), a map whose bytes differ from the old
// one's of the same name is the finding changed-map, and the other entries
// that came, went or changed are notes.
Report verifyRelease(const std::string& release, const std::string& install, const std::vector<std::string>& chosenPaks,
                     const std::string& against = {});

// "12 files found in the release, 30 in pak0.pak, 2 missing".
std::string summary(const Report& report);

// What the game was: "game: pak0.pak pak1.pak", then for each pak beyond
// pak0.pak "pak1.pak: 3 files the release's maps load rely on it".
std::vector<std::string> gameLines(const Report& report);

// What the report's window shows above its table: the release checked, "No
// finding: ..." when there is none, the game lines and the summary, a line
// each (joined by "\n", none after the last).
std::string heading(const Report& report, const std::string& release);

// One line of the report: kind, path, map, why, each printable (a name from
// the release may hold control bytes).
using Row = std::array<std::string, 4>;
// The findings, worst first, then the notes: the lines trovelin-cli verify
// prints and the window's table shows.
std::vector<Row> rows(const Report& report);
// The rows chosen (indices into rows, any order; every row when none is), a
// line each ended by "\n", the cells tab-separated: what the window copies
// and the command-line tool prints.
std::string rowsText(const std::vector<Row>& rows, std::vector<size_t> chosen = {});

} // namespace verify
