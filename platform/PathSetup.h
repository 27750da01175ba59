#pragma once
// What "Setup Path" and its folder chooser do, whichever window shows them:
// the three folders of the settings' [Path] section, where each "..."
// chooser starts, the question for a folder that is not the game's, and
// the making of a folder. Messages go through prompts().
#include <string>

namespace platform {

struct PathSettings {
    std::string install; // [Path] KingpinInstallPath
    std::string extract; // DefaultExtractPath
    std::string map;     // DefaultMapPath
};

// The three keys, each "" when missing.
PathSettings readPathSettings(const std::string& settingsFile);

// The form's OK: the notice for the first empty field ("Please input ..."),
// then, for an install folder without main/pak0.pak, whether to keep it
// (a warning asked Yes or No). Writes the three keys in order, as typed,
// and says true (the form closes) when all went so; false leaves the form
// open. A refused write throws as IniFile::writeString does.
bool savePathSettings(const std::string& settingsFile, const PathSettings& paths);

// Whether install holds the game's first archive, main/pak0.pak, each of
// the two names in any letter case (the game was made for Windows).
bool holdsPak0(const std::string& install);

// The three "..." choosers of the form.
enum class PathChooser { Install, Extract, Map };

// Its caption ("Select Kingpin Install Path", ...).
std::string chooserCaption(PathChooser chooser);
// Where it starts, given the fields as they are: the field's folder when it
// names one; with the field empty and the install field a folder, the map
// chooser starts in <install>/main/maps (else the install folder) and the
// extract chooser in the install folder's parent. Empty: the working
// directory.
std::string chooserStart(PathChooser chooser, const PathSettings& fields);

// The chooser's "Create": makes the folder name in dir. An empty name does
// nothing; a name with one of \ / : * ? " < > | is refused with a notice;
// a folder already there is what the user wanted. True when a folder was
// made (the list shows it). Throws Error("Cannot create directory") when
// the system refuses; the caller then keeps the name for correcting.
bool createFolder(const std::string& dir, const std::string& name);

} // namespace platform
