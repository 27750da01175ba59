#pragma once
// What list and pack share before they differ: the install folder and the
// maps read into an intake as the window adds them.
#include "maps/MapIntake.h"
#include "maps/MapPlace.h"
#include "platform/Collator.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Printable.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// The install folder a command works with: the one given on the command
// line, else [Path] KingpinInstallPath of trovelin.ini in appDir; empty
// when neither names one.
inline std::string installFolder(const std::string& given, const std::string& appDir)
{
    if (!given.empty()) return given;
    return platform::readInstallPath(platform::besideProgram(appDir, "trovelin.ini"));
}

// Reads the maps in order into intake with the stock lists of appDir (read
// only when there are maps), as "Open/Add Map..." adds them one after the
// other, each followed by its next maps with options.follow; what the stock
// lists and the maps had to tell, in that order, with a warning after each
// map whose name the install's main/maps holds with other bytes (packing
// takes those). A map whose reading failed gives way to a later one of its
// name.
inline maps::Notices addMaps(maps::MapIntake& intake, const std::string& appDir, const std::string& install,
                             const std::vector<std::string>& files, const maps::IntakeOptions& options)
{
    maps::Notices notices = files.empty() ? maps::Notices{} : maps::loadStockLists(appDir, intake.stock);
    intake.installPath = install;
    // The maps whose reading failed, by name: unlike the window, the tool
    // offers no way to take one out, so a later map of that name (the
    // right path, say) takes its place instead of being refused.
    std::vector<std::string> unread;
    for (const std::string& file : files) {
        const std::string name = maps::mapNameOf(file);
        const auto it = std::find_if(unread.begin(), unread.end(), [&name](const std::string& held) {
            return platform::Collator::system().equal(held, name);
        });
        if (it != unread.end()) {
            intake.removeMap(name);
            unread.erase(it);
        }
        const auto read = static_cast<std::ptrdiff_t>(notices.size());
        const size_t given = intake.addedMaps().size();
        if (intake.addMapFollowing(file, options, notices).empty()) continue;
        if (std::any_of(notices.begin() + read, notices.end(), [&file](const maps::Notice& n) {
                return n.kind == maps::NoticeKind::Error && n.about == file;
            }))
            unread.push_back(name);
        // Said at once: packing would take another file than the one given
        // (the next maps it followed are the install's own).
        const std::string copy = maps::differingInstallCopy(intake.addedMaps()[given], install);
        if (!copy.empty()) notices.push_back({maps::NoticeKind::Warning, maps::differingCopyWarning(file, copy), file});
    }
    return notices;
}

// Each notice a line naming its file: "maps/x.bsp: File I/O error."; a text
// that names it already ("The deep scan of maps/x.bsp found ...") as it is.
// Both parts may hold a map's bytes: escaped, a warning's own line breaks kept.
inline std::string noticeLine(const maps::Notice& n)
{
    std::string line;
    if (n.text.find(platform::printable(n.about)) == std::string::npos) line = platform::printable(n.about) + ": ";
    return line + platform::escapedText(n.text, true, "\n\t");
}

inline void printNotices(const maps::Notices& notices, std::ostream& out)
{
    for (const maps::Notice& n : notices) out << noticeLine(n) << '\n';
}

} // namespace cli
