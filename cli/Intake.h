#pragma once
// What list and pack share before they differ: the install folder and the
// maps read into an intake as the window adds them.
#include "maps/MapIntake.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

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

// Reads the maps in order into intake with the stock lists of appDir, as
// "Open/Add Map..." adds them one after the other.
inline void addMaps(maps::MapIntake& intake, const std::string& appDir, const std::string& install,
                    const std::vector<std::string>& files, const maps::IntakeOptions& options)
{
    maps::loadStockLists(appDir, intake.stock);
    intake.installPath = install;
    for (const std::string& file : files) intake.addMap(file, options);
}

} // namespace cli
