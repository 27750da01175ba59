#pragma once
// The text file a Kingpin map release carries beside its maps, in the
// community's "level information" form: what the maps and the custom list
// know filled in, the rest as the mapper wrote it. Qt-free; the window and
// trovelin-cli both call it.
#include "maps/EntityReader.h"
#include "maps/MapIntake.h"
#include "platform/IniFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace readme {

// What only the mapper can say. From [Readme] of trovelin.ini (keys Author,
// Contact, Description, Credits, KnownBugs, Permissions) and, in the window,
// from the "Release Notes" dialog.
struct FreeFields {
    std::string author, contact, description, credits, knownBugs, permissions;
    bool operator==(const FreeFields&) const = default;
};

inline constexpr std::string_view ReadmeSection = "Readme";

FreeFields readFreeFields(const platform::IniFile& ini);
// Stores the two fields that stay the same from one release to the next:
// Author and Contact.
void rememberAuthor(platform::IniFile& ini, const FreeFields& fields);

// What one map says of itself, read as the game reads its entities.
struct MapFacts {
    std::string file;  // the map's file name without its folder
    std::string title; // worldspawn's "message", its "\n" lines joined by blanks; empty: none
    bool read = false; // false: no entities could be read (an invalid or unreadable map)
    int singleStarts = 0, coopStarts = 0, deathmatchSpawns = 0;
    int teamSpawns[2] = {0, 0}; // deathmatch spawns of team 1 and 2 ("style")
    int cdTrack = 0;            // worldspawn's "sounds"; 0: none
    std::string sky;            // worldspawn's "sky"; empty: the game's default
};

// The facts of the map at path from its entities.
MapFacts factsOf(const std::string& path, const std::vector<maps::Entity>& entities);
// The map at path read again with the reader of its extension.
MapFacts readFacts(const std::string& path);

// "Deathmatch, team play", from the spawn points; empty when there is none.
std::string gameTypeText(const MapFacts& facts);
// "up to 16 (16 deathmatch spawn points, team 1: 8, team 2: 8)", "1", or empty.
std::string playersText(const MapFacts& facts);

// The notes for the maps intake holds, in the order added, and its custom
// list, with the sizes of the files under intake.installPath. UTF-8 with LF
// line ends; every value that came from a map or the settings with control
// characters and bytes that are not UTF-8 written as \xNN.
std::string releaseNotes(maps::MapIntake& intake, const FreeFields& fields);
// The same from the maps' facts read before (factsOfMaps), so that the
// window fills the notes anew at each edit without reading the maps again.
std::string releaseNotes(const std::vector<MapFacts>& facts, maps::MapIntake& intake, const FreeFields& fields);
// readFacts of each map the intake holds, in the order added.
std::vector<MapFacts> factsOfMaps(const maps::MapIntake& intake);

// The notes as the archive carries them: CR LF line ends and Windows-1252,
// the code page of the installer's own texts; a character that code page
// has no place for becomes "?", and replaced is then set.
std::string archiveText(const std::string& notes, bool& replaced);

// Where the archive carries them: "/main/maps/<first map's name>.txt"; empty
// when the intake holds no map.
std::string notesEntry(const maps::MapIntake& intake);

} // namespace readme
