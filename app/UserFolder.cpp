/*
 * Finds the per-user application folder, makes it, puts the icons in and moves the process there.
 * enter() throws when the folder cannot be made or opened, while copyIcons() drops the errors of
 * its copying, so a failed copy does not stop the start.
 */
#include "UserFolder.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace userfolder {

std::string path()
{
    // A relative XDG_DATA_HOME is to be ignored, as if it were not set.
    const char* data = std::getenv("XDG_DATA_HOME");
    // The test for a slash also turns down an empty value, whose first character is the
    // terminator. Both "data" and "" fall through to HOME.
    if (data && data[0] == '/') return platform::joinPath(data, "trovelin");
    const char* home = std::getenv("HOME");
    if (!home || !*home) throw platform::Error("Neither XDG_DATA_HOME nor HOME is set: no place for Trovelin's folder");
    return platform::joinPath(home, ".local/share/trovelin");
}

void copyIcons(const std::string& folder, const std::vector<std::string>& dataFolders)
{
    std::error_code error;
    for (const char* icon : {"trovelin.ico", "sfx.ico"}) {
        if (platform::fileExists(platform::besideProgram(folder, icon))) continue;
        for (const std::string& data : dataFolders) {
            const std::string source = platform::besideProgram(data, icon);
            if (!platform::fileExists(source)) continue;
            // Copied under a passing name and renamed: an interrupted copy
            // leaves no half icon behind.
            const std::string target = platform::joinPath(folder, icon);
            const std::string passing = target + ".part";
            // A ".part" left by an interrupted run is overwritten; without that option it would
            // make each later copy fail.
            fs::copy_file(source, passing, fs::copy_options::overwrite_existing, error);
            if (!error) fs::rename(passing, target, error);
            if (error) fs::remove(passing, error);
            // The first data folder that holds the icon settles it, even when the copy failed.
            break;
        }
    }
}

void enter(const std::string& folder, const std::vector<std::string>& dataFolders)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !platform::directoryExists(folder))
        throw platform::Error("Cannot make the folder " + folder + (error ? ": " + error.message() : std::string()));
    // Done before the working directory changes: a relative folder or data folder would name
    // another place afterwards.
    copyIcons(folder, dataFolders);
    if (::chdir(folder.c_str()) != 0)
        throw platform::Error("Cannot open the folder " + folder + ": " +
                              std::error_code(errno, std::generic_category()).message());
}

} // namespace userfolder
