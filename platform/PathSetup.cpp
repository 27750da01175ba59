/*
 * Loads, checks and stores the three folder settings, and serves the choosing of those folders
 * with captions, start folders and the making of a new folder. The settings travel as one
 * PathSettings: read from the settings file, passed as the current fields to chooserStart, and
 * written back only once savePathSettings has accepted them. Refusals the user can correct are
 * shown through prompts() and end in false, while a failure of the system to write or create is
 * thrown as Error.
 */
#include "PathSetup.h"

#include "Error.h"
#include "Folders.h"
#include "IniFile.h"
#include "Paths.h"
#include "Prompts.h"
#include "Text.h"

namespace platform {

namespace {

// Both keys are kept in InstallPathSection, beside the install path.
constexpr std::string_view ExtractKey = "DefaultExtractPath";
constexpr std::string_view MapKey = "DefaultMapPath";

void plainNotice(const std::string& text) { prompts().message(text, applicationTitle(), Icon::None, Buttons::Ok); }

bool namesDirectory(const std::string& field) { return !field.empty() && directoryExists(field); }

} // namespace

// A missing file or key gives an empty field, which savePathSettings would refuse.
PathSettings readPathSettings(const std::string& settingsFile)
{
    const IniFile ini(settingsFile);
    return {ini.readString(InstallPathSection, InstallPathKey, ""), ini.readString(InstallPathSection, ExtractKey, ""),
            ini.readString(InstallPathSection, MapKey, "")};
}

// The checks run in order and stop at the first that fails, so one notice is shown at a time and
// nothing has been written when false comes back.
bool savePathSettings(const std::string& settingsFile, const PathSettings& paths)
{
    // Only an empty field is refused: blanks and folders that do not exist
    // (yet) are the user's business.
    if (paths.install.empty()) return plainNotice("Please input Kingpin path."), false;
    if (paths.extract.empty()) return plainNotice("Please input Zip/SFX path."), false;
    if (paths.map.empty()) return plainNotice("Please input map path."), false;
    // A folder that is not the game's gives stock lists of nothing and packs
    // nothing; but it may be one still to be filled, so it is asked.
    if (!holdsPak0(paths.install) &&
        prompts().message("The Kingpin folder " + paths.install +
                              " has no main/pak0.pak: it does not look like the game's folder, where the stock lists "
                              "and the packing look for the game's files.\n\nKeep this folder anyway?",
                          applicationTitle(), Icon::Warning, Buttons::YesNo) != Answer::Yes)
        return false;
    IniFile ini(settingsFile);
    // Each call rewrites the file by itself and may throw; values written before the throw stay
    // stored.
    ini.writeString(InstallPathSection, InstallPathKey, paths.install);
    ini.writeString(InstallPathSection, ExtractKey, paths.extract);
    ini.writeString(InstallPathSection, MapKey, paths.map);
    return true;
}

// Goes through every folder that matches "main" in any case, since a case-sensitive system can
// hold both "main" and "Main" and the pak may be in the second. An install folder that cannot be
// read gives false.
bool holdsPak0(const std::string& install)
{
    for (const FolderEntry& entry : readFolder(install))
        if (entry.folder && equalIgnoringCase(entry.name, "main") &&
            findEntryIgnoringCase(joinPath(install, entry.name), "pak0.pak", false))
            return true;
    return false;
}

std::string chooserCaption(PathChooser chooser)
{
    switch (chooser) {
    case PathChooser::Install:
        return "Select Kingpin Install Path";
    case PathChooser::Extract:
        return "Select Extract Path";
    case PathChooser::Map:
        return "Select Map Path";
    }
    return {};
}

std::string chooserStart(PathChooser chooser, const PathSettings& fields)
{
    const std::string& own = chooser == PathChooser::Install   ? fields.install
                             : chooser == PathChooser::Extract ? fields.extract
                                                               : fields.map;
    // The install folder stands in only for an empty field. A filled one that names no existing
    // folder gives an empty start instead.
    if (chooser != PathChooser::Install && own.empty() && namesDirectory(fields.install)) {
        // Releases are mostly kept beside the game, maps in its map folder:
        // start there when nothing better is known.
        if (chooser == PathChooser::Extract) return absoluteFolder(joinPath(fields.install, ".."));
        const std::string maps = joinPath(joinPath(fields.install, "main"), "maps");
        return directoryExists(maps) ? maps : fields.install;
    }
    return namesDirectory(own) ? own : std::string();
}

// False means that nothing was created: the name was empty, held a forbidden character, or is a
// folder already. Only the forbidden characters bring a notice.
bool createFolder(const std::string& dir, const std::string& name)
{
    if (name.empty()) return false;
    if (name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
        plainNotice("Can't contain \\ / : * ? \" < > |");
        return false;
    }
    // With separators refused above, name is a single step below dir, which suits makeFolder: it
    // does not create parents.
    const std::string path = joinPath(dir, name);
    if (directoryExists(path)) return false;
    if (!makeFolder(path)) throw Error("Cannot create directory");
    return true;
}

} // namespace platform
