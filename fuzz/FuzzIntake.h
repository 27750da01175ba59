#pragma once
// The check the map readers' targets share: whatever a reader found, the real
// intake lists only names under /main/ with no ".." part and no control
// character, the names a stranger's map could use to reach a file it does
// not own.
#include "maps/GameNames.h"
#include "maps/MapIntake.h"

inline void checkIntakeListsOnlySafeNames(const maps::FoundAssets& found)
{
    maps::MapIntake intake; // no stock lists: every name found is custom
    intake.readBsp = [&](const std::string&) {
        intake.found = found;
        return maps::Notices{};
    };
    maps::IntakeOptions all;
    all.map = true;
    maps::Notices notices;
    intake.addMap("x.bsp", all, notices);
    for (const std::string& entry : intake.custom)
        if (entry.rfind("/main/", 0) != 0 || !maps::unsafeNameReason(entry).empty()) __builtin_trap();
}
