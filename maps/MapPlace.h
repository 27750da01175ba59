#pragma once
// Where packing takes a map from. Packing reads every listed file, a map's
// own "/main/maps/NAME.bsp" too, from the install folder's main/ tree, so a
// map added from anywhere else is not the file that gets packed.
#include "MapIntake.h"

#include <string>

namespace maps {

// Whether the path names a map: ".bsp" or ".map", in any letter case.
bool isMapFile(const std::string& path);

// Whether packing misses a map the intake holds: added from outside
// installPath/main/maps (real paths compared, the folders "main" and "maps"
// in any letter case), one of its own entries has no file there either.
// False when the install path has no main/maps folder (none set, no such
// folder, or a game where no map was made yet): that path, not the map's
// place, is what to mend first, and there is nowhere to copy the map to.
bool packingMissesMap(const AddedMap& map, const std::string& installPath);

// The install's copy that packing takes in place of a map added from
// outside installPath/main/maps: the file of the map's own entry of its
// extension there (found as packing finds it), when it differs from the map
// (size, then bytes). Empty when the map is inside, its entry not listed,
// no copy is there, or the copy holds the same bytes.
std::string differingInstallCopy(const AddedMap& map, const std::string& installPath);

// The warning about such a copy, naming both files and which one is packed.
std::string differingCopyWarning(const std::string& mapPath, const std::string& copy);

} // namespace maps
