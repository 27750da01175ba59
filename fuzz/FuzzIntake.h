#pragma once
// The check the map readers' targets share: whatever a reader finds in the
// input at path, the real intake, reading it, lists only names under /main/
// with no ".." part and no control character, the names a stranger's map
// could use to reach a file it does not own.
#include "maps/GameNames.h"
#include "maps/MapIntake.h"

inline void checkIntakeListsOnlySafeNames(const std::string& path)
{
    maps::MapIntake intake; // no stock lists: every name found is custom
    maps::IntakeOptions all;
    all.map = true;
    maps::Notices notices;
    intake.addMap(path, all, notices);
    for (const std::string& entry : intake.custom)
        if (entry.rfind("/main/", 0) != 0 || !maps::unsafeNameReason(entry).empty()) __builtin_trap();
}
