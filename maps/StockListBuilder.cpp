/*
 * Collects the names stored in a game's ".pak" directories and writes them out as the three stock
 * lists. buildStockNames finds the game folder and its archives and hands each entry to
 * addPakName, which only appends, so the lists hold repeats and no order until finishStockNames
 * runs at the end. writeStockNames is a separate step that writes the lists as it gets them.
 * Failures come back as false with a message in error.
 */
#include "StockListBuilder.h"

#include "PakReader.h"

#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace maps {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool endsWith(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

void sortUnique(std::vector<std::string>& list)
{
    // std::unique drops only neighbouring repeats, so the sort has to come first.
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool writeAll(int fd, const std::string& text)
{
    // write may take fewer bytes than it was given, so the loop goes on from done until all are
    // out. A call interrupted by a signal is repeated; a return of 0 counts as failure, so the
    // loop cannot spin without progress.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

} // namespace

void addPakName(std::string_view stored, StockNames& names)
{
    // The prefix and suffix tests below are exact, so case and slashes are evened out first:
    // "\Textures\Walls\A.TGA" becomes "textures/walls/a.tga" and is listed as "walls/a.tga".
    std::string name = platform::asciiLower(std::string(stored));
    std::replace(name.begin(), name.end(), '\\', '/');
    while (startsWith(name, "/")) name.erase(0, 1);
    // A view into name, so name must not change from here on; emplace_back copies the part that is
    // kept.
    std::string_view n = name;
    if (startsWith(n, "textures/") && endsWith(n, ".tga")) {
        n.remove_prefix(9);
        // Four characters are the bare extension: "textures/.tga" names no texture.
        if (n.size() > 4) names.textures.emplace_back(n);
    } else if (startsWith(n, "sound/") && endsWith(n, ".wav")) {
        n.remove_prefix(6);
        if (n.size() > 4) names.sounds.emplace_back(n);
    } else if (startsWith(n, "env/")) {
        n.remove_prefix(4);
        const size_t dot = n.rfind('.');
        const size_t slash = n.rfind('/');
        // A dot before the last slash belongs to a folder, not to an extension: "env/a.b/c" is
        // skipped.
        if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return;
        const std::string_view stem = n.substr(0, dot);
        if (stem.size() <= 2) return; // a face without a sky name
        const std::string_view face = stem.substr(stem.size() - 2);
        // "env/srbk.tga" has the stem "srbk" and gives the sky "sr". The other five faces give
        // "sr" again, which finishStockNames reduces to one.
        for (const char* f : {"bk", "dn", "ft", "lf", "rt", "up"}) {
            if (face == f) {
                names.skys.emplace_back(stem.substr(0, stem.size() - 2));
                return;
            }
        }
    }
}

void finishStockNames(StockNames& names)
{
    sortUnique(names.textures);
    sortUnique(names.sounds);
    sortUnique(names.skys);
}

bool findGameFolder(const std::string& install, std::string& gameFolder, std::string& error)
{
    if (!platform::directoryExists(install)) {
        error = "no such folder: " + install;
        return false;
    }
    gameFolder = platform::resolveCaseInsensitive(platform::joinPath(install, "main"));
    if (!platform::directoryExists(gameFolder)) {
        error = "no game folder \"main\" in " + install;
        return false;
    }
    return true;
}

std::vector<std::string> findPakFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::vector<std::string> paks;
    // Names as UTF-8 on every system: Windows keeps them as UTF-16.
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty list here instead of
    // an exception.
    for (const fs::directory_entry& e : fs::directory_iterator(std::u8string(folder.begin(), folder.end()), error)) {
        const std::u8string stored = e.path().filename().u8string();
        const std::string name(stored.begin(), stored.end());
        // More than four characters, so a file named just ".pak" is not taken.
        if (name.size() > 4 && platform::asciiLower(name.substr(name.size() - 4)) == ".pak")
            paks.push_back(platform::joinPath(folder, name));
    }
    // Directory iteration has no defined order; sorting keeps the order of the archives the same
    // from run to run.
    std::sort(paks.begin(), paks.end());
    return paks;
}

bool buildStockNames(const std::string& install, StockBuild& build, std::string& error)
{
    build = StockBuild{};
    if (!findGameFolder(install, build.gameFolder, error)) return false;
    std::vector<PakEntry> entries;
    for (const std::string& pak : findPakFiles(build.gameFolder)) {
        std::string reason;
        // A damaged archive does not end the build. The result is true even when no archive could
        // be read, so a caller that cares has to look at paksRead.
        if (!readPakDirectory(pak, entries, reason)) {
            build.paksSkipped.push_back({pak, reason});
            continue;
        }
        build.paksRead.push_back(pak);
        for (const PakEntry& entry : entries) addPakName(entry.name, build.names);
    }
    finishStockNames(build.names);
    return true;
}

bool writeStockNames(const std::string& dir, const StockNames& names, std::string& error)
{
    if (!platform::directoryExists(dir)) {
        error = "no such folder: " + dir;
        return false;
    }
    // Paired by index with StockFileNames; the two orders must stay the same or names land in the
    // wrong file.
    const std::vector<std::string>* lists[] = {&names.textures, &names.sounds, &names.skys};
    std::vector<std::string> temps;
    const auto removeTemps = [&temps] {
        for (const std::string& t : temps) platform::removeFile(t);
    };
    for (size_t i = 0; i < 3; ++i) {
        const std::string target = platform::joinPath(dir, StockFileNames[i]);
        // What a run killed while writing the lists left beside them goes.
        platform::removeStaleTempsBeside(target);
        std::string temp;
        const int fd = platform::createTempBeside(target, temp);
        if (fd < 0) {
            // The message is made before removeTemps, whose file calls may change errno.
            error = "cannot write in " + dir + ": " + std::strerror(errno);
            removeTemps();
            return false;
        }
        // Noted before anything is written, so that a failure from here on removes this file too.
        temps.push_back(temp);
        std::string text;
        for (const std::string& line : *lists[i]) text += line + "\r\n";
        // The contents are synced before the renames below, so that a final name is not given to
        // data still unwritten.
        const bool ok = writeAll(fd, text) && platform::syncFile(fd);
        const int savedErrno = errno;
        // close comes first in the condition so that the descriptor is released even after a
        // failed write; errno is saved above because close may overwrite it.
        if (::close(fd) != 0 || !ok) {
            error = "cannot write " + temp + ": " + std::strerror(ok ? errno : savedErrno);
            removeTemps();
            return false;
        }
    }
    for (size_t i = 0; i < 3; ++i) {
        const std::string target = platform::joinPath(dir, StockFileNames[i]);
        if (!platform::renameOver(temps[i], target)) {
            error = "cannot replace " + target + ": " + std::strerror(errno);
            // The temporaries before i already carry their final names. With i = 1, those for
            // sounds.txt and skys.txt are left to remove.
            temps.erase(temps.begin(), temps.begin() + long(i));
            removeTemps();
            return false;
        }
    }
    return true;
}

} // namespace maps
