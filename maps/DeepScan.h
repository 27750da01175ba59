#pragma once
// The deep scan: every further file a map's entities make the game load
// (items' models and the skins or frames inside them, characters' skins,
// cut-scene files, the next maps and films, the sky's window reflection, the
// route file), by the rules of the game's own source, and the values the
// game would fail on, each warned about and nothing listed for it. Qt-free;
// the intake runs it only when asked.
#include "EntityReader.h"
#include "InstallFiles.h"

#include <string>
#include <vector>

namespace maps {

// The stock that decides for a finding: the sound list (and the archives)
// for sounds, the archives alone for every other file.
enum class FindingKind { Sound, Other };

struct DeepFinding {
    std::string name; // game-relative, below main/ ("models/x/tris.md2")
    FindingKind kind = FindingKind::Other;
    std::string classname; // of the entity that named it; empty for a model's skin or the route file
    std::string key;       // the key that named it
    std::string model;     // for a skin: the model file that names it
};

struct DeepScanResult {
    std::vector<DeepFinding> findings; // in the order found, repeats included
    std::vector<std::string> warnings; // one line each, in words a mapper knows
};

// The game-relative path of value below folder ("sound/", "" for main/),
// with backslashes made slashes and "." parts dropped (empty when nothing is
// left); false when the value has a ".." part or a control character, which
// no name the game needs has (unsafeNameReason says which).
bool gamePath(std::string_view folder, std::string_view value, std::string& path);

// Applies the rules to the entities of the map named mapName, reading the
// models it names from files (loose files first, then the archives).
void deepScan(const std::vector<Entity>& entities, const std::string& mapName, const InstallFiles& files,
              DeepScanResult& result);

// The one warning of a map: its name and the lines, or empty when none.
std::string deepScanWarning(const std::string& mapPath, const std::vector<std::string>& lines);

// What the window's status bar says after a deep scan: "3 files missing on
// disk", "1 file missing on disk".
std::string missingOnDiskText(size_t count);

} // namespace maps
