#pragma once
// The main window's own texts that are built from what happened, for the
// message boxes, the tips and the status bar, so that both window programs
// say the same.
#include "maps/MapIntake.h"
#include "packaging/PackRun.h"

#include <cstddef>
#include <string>
#include <vector>

namespace session {

// At the status bar's right while a map is selected: "street: 3 lines",
// "street: 1 line".
std::string mapLinesText(const std::string& mapName, size_t lines);

// The status bar's tip while lines are missing under the install folder:
// "Missing under /games/kingpin:" and one entry a line; empty for none.
std::string missingTipText(const std::string& install, const std::vector<std::string>& entries);

// Why a line of the custom list is there: its sources (maps, entities and
// keys) or "inserted", then whether it is missing under the install folder
// and whether it is left out.
std::string lineExplanationText(const std::vector<maps::EntrySource>* sources, bool missing, bool leftOut);

// The one warning of a batch about the maps that are not in the install's
// main/maps, which packing takes every file from; empty for none.
std::string unfoundMapsWarning(const std::vector<std::string>& maps, const std::string& install);

// The name a save dialog gives a name typed without extension: ".zip"
// appended unless the file name has an extension.
std::string withZipExtension(const std::string& name);
// The archive's name offered until one is chosen in this run: the first
// map's name with ".zip", or empty without a map.
std::string offeredArchiveName(const maps::MapIntake* lists);

// "These files could not be packed:" and a line for each, with why it is
// listed, so the user knows which map to fix; empty when all were packed.
std::string problemsText(const packaging::PackOutcome& outcome);

// The conversion's failure when the component said nothing itself: the
// result code, the system's reason when there is one, and that the ZIP
// archive is left in place.
std::string conversionFailureText(int result, const std::string& reason, const std::string& archive);

} // namespace session
