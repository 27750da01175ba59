/*
 * Checks whether a player who adds a release to the game has the files its maps load.
 * verifyRelease reads the release, an older one if named, and the player's paks; it compares the
 * two releases and then has resolve lay out a throw-away game folder and look up each name a map
 * loads. Problems become findings, plain differences from the older release become notes, and a
 * failure that prevents the check goes into the report's error. The functions at the end only turn
 * a finished Report into text and table rows.
 */
#include "Verify.h"

#include "ReleaseEntries.h"

#include "maps/BspReader.h"
#include "maps/DeepScan.h"
#include "maps/GameNames.h"
#include "maps/InstallFiles.h"
#include "maps/MapIntake.h"
#include "maps/ScratchFolder.h"
#include "maps/Utf8Path.h"
#include "platform/Bytes.h"
#include "platform/Printable.h"
#include "platform/Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

namespace verify {

namespace fs = std::filesystem;

const char* kindName(Kind kind)
{
    // There is no default case, so a compiler can warn when a Kind is added without a word here.
    // The empty string below is for a value that is no enumerator.
    switch (kind) {
    case Kind::NotAMap:
        return "not-a-map";
    case Kind::ChangedMap:
        return "changed-map";
    case Kind::Missing:
        return "missing";
    case Kind::Case:
        return "case";
    case Kind::TooLong:
        return "too-long";
    case Kind::Shadowed:
        return "shadowed";
    case Kind::Outside:
        return "outside";
    case Kind::Unused:
        return "unused";
    case Kind::Added:
        return "added";
    case Kind::Removed:
        return "removed";
    case Kind::Changed:
        return "changed";
    }
    return "";
}

namespace {

// The engine's MAX_QPATH: a longer game path is never opened.
constexpr size_t MaxQPath = 64;
// Eight bytes of magic and version, then an offset and a length of four bytes each for the 19
// lumps: 8 + 19 * 8 = 160.
constexpr size_t BspHeaderSize = 160;
constexpr size_t BspLumps = 19;

bool isTextFile(std::string_view name) { return platform::endsWithIgnoringCase(name, ".txt"); }

// Why bytes are no map the game loads, or empty when they are one.
std::string notAMapReason(const std::string& bytes)
{
    // Must come first: the reads below go up to byte 159 without a check of their own.
    if (bytes.size() < BspHeaderSize)
        return "truncated: " + std::to_string(bytes.size()) + " bytes, shorter than a map's header";
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.compare(0, 4, "IBSP") != 0) return "not a compiled map (no \"IBSP\" at its start)";
    if (const uint32_t version = platform::le32(h + 4); version != maps::KingpinBspVersion)
        return maps::notKingpinMapText(version);
    for (size_t i = 0; i < BspLumps; ++i) {
        // Held in 64 bits so that the sum cannot wrap: 0xFFFFFFF0 + 0x20 would be 0x10 in 32 bits
        // and pass as inside the file.
        const uint64_t offset = platform::le32(h + 8 + i * 8), length = platform::le32(h + 12 + i * 8);
        if (offset + length > bytes.size())
            return "truncated: lump " + std::to_string(i) + " runs past its end (" + std::to_string(bytes.size()) +
                   " bytes)";
    }
    return {};
}

// The player's game folder, made afresh: the paks taken, linked, and the
// release's loose files under main/, so that the deep scan reads models
// and finds files where the player's game would.
class PlayerGame {
public:
    PlayerGame() : m_scratch("trovelin-verify"), m_root(m_scratch.path()) { fs::create_directories(m_root / "main"); }
    PlayerGame(const PlayerGame&) = delete;
    PlayerGame& operator=(const PlayerGame&) = delete;
    std::string root() const { return maps::utf8Name(m_root); }
    std::string path(const std::string& relative) const { return maps::utf8Name(m_root / maps::utf8Path(relative)); }
    void write(const std::string& relative, const std::string& bytes) const
    {
        const fs::path file = m_root / maps::utf8Path(relative);
        fs::create_directories(file.parent_path());
        // Buffered bytes may reach the disk only on close, so the stream is closed by hand and
        // tested again: a full disk may show only there. Opening also empties a file already
        // there, which lets one name serve for map after map.
        std::ofstream out(file, std::ios::binary);
        // A cut copy would be read as the release's file: no verdict on it.
        if (!out.write(bytes.data(), std::streamsize(bytes.size())) || (out.close(), !out))
            throw fs::filesystem_error("cannot write", file, std::error_code(errno, std::generic_category()));
    }
    // Windows makes symbolic links for administrators only: there a hard
    // link where both lie on one volume, else a copy.
    void link(const std::string& relative, const std::string& target) const
    {
        // The target is made absolute because a symbolic link's relative target counts from the
        // link's own folder, not from the working directory.
        const fs::path from = fs::absolute(maps::utf8Path(target)), to = m_root / maps::utf8Path(relative);
        // Each try overwrites the result of the one before. Only the copy, the last resort,
        // throws, and verifyRelease catches that.
        std::error_code error;
        fs::create_symlink(from, to, error);
        if (error) fs::create_hard_link(from, to, error);
        if (error) fs::copy_file(from, to);
    }

private:
    // Must stay declared before m_root: members are initialised in this order, and m_root is taken
    // from the scratch folder's path.
    maps::ScratchFolder m_scratch;
    fs::path m_root;
};

struct Game {
    std::vector<std::string> paks; // "pak0.pak", ... as the player has them
};

// Collects the paks in the order of their numbers, however chosen is ordered; an empty chosen
// takes those that are there. Fails when the install folder is not given, a chosen pak is not
// found or no pak is left.
bool loadGame(const std::string& install, const std::vector<std::string>& chosen, Game& game, std::string& error)
{
    if (install.empty()) return error = "no install folder (--install, or KingpinInstallPath in trovelin.ini)", false;
    const fs::path main = maps::utf8Path(install) / "main";
    for (int i = 0; i <= 9; ++i) {
        const std::string name = "pak" + std::to_string(i) + ".pak";
        const bool wanted = chosen.empty() || std::find(chosen.begin(), chosen.end(), name) != chosen.end();
        if (wanted && fs::is_regular_file(main / name)) game.paks.push_back(name);
    }
    // This also turns away names other than pak0.pak to pak9.pak, since the loop above never adds
    // them.
    for (const std::string& name : chosen)
        if (std::find(game.paks.begin(), game.paks.end(), name) == game.paks.end())
            return error = name + ": no such pak in " + main.string() + " (pak0.pak ... pak9.pak)", false;
    if (game.paks.empty()) return error = main.string() + ": no pak0.pak ... pak9.pak", false;
    return true;
}

// The game-relative names (below main/) that the map loads, each once.
std::set<std::string> namesLoaded(const std::string& mapFile, const std::string& mapName,
                                  const maps::InstallFiles& files)
{
    maps::FoundAssets found;
    std::vector<maps::Entity> entities;
    // Fills both found and entities; the deep scan below works on those entities, so this has to
    // run first.
    maps::readBspFile(mapFile, found, &entities);
    std::set<std::string> names;
    // A name that unsafeNameReason objects to is left out without a finding. The set drops
    // repeats, such as a texture that is named more than once.
    const auto add = [&](const std::string& name) {
        if (maps::unsafeNameReason(name).empty()) names.insert(name);
    };
    for (const std::string& texture : found.textures) add("textures/" + texture);
    for (const std::string& sound : found.sounds) add("sound/" + maps::soundFileOf(sound));
    // The sky is only the start of a name: each ending in SkyFaces makes one file of it. A map
    // without a sky adds none.
    if (!found.sky.empty())
        for (const char* face : maps::SkyFaces) add("env/" + found.sky + face);
    maps::DeepScanResult deep;
    maps::deepScan(entities, mapName, files, deep);
    for (const maps::DeepFinding& f : deep.findings) add(f.name);
    return names;
}

bool isMapEntry(std::string_view name)
{
    // 10 is the length of "main/maps/", so a slash from there on means a subfolder:
    // main/maps/a.bsp is a map, main/maps/old/a.bsp is not. Case counts in the folders but not in
    // the ending.
    return name.starts_with("main/maps/") && name.find('/', 10) == std::string_view::npos &&
           platform::endsWithIgnoringCase(name, ".bsp");
}

// What came, went and changed since the older release; a map that changed
// under its old name is a finding, since a server and a player holding the
// two copies refuse each other.
void compare(const std::vector<ReleaseEntry>& entries, const std::vector<ReleaseEntry>& old, Report& report)
{
    // Holds pointers into old, which must stay unchanged meanwhile. Names found again are struck
    // off below, so what is left at the end is only in the older release.
    std::map<std::string, const std::string*> before;
    for (const ReleaseEntry& e : old) before[e.name] = &e.bytes;
    for (const ReleaseEntry& e : entries) {
        const auto it = before.find(e.name);
        if (it == before.end()) {
            report.notes.push_back({Kind::Added, e.name, "", "not in the older release"});
            continue;
        }
        if (*it->second != e.bytes) {
            if (isMapEntry(e.name))
                report.findings.push_back({Kind::ChangedMap, e.name, e.name,
                                           "its bytes differ from the older release's: a server and a player "
                                           "holding the other copy refuse each other; give it a new name"});
            else report.notes.push_back({Kind::Changed, e.name, "", "its bytes differ from the older release's"});
        }
        before.erase(it);
    }
    for (const auto& [name, bytes] : before)
        report.notes.push_back({Kind::Removed, name, "", "only in the older release"});
    // Added and changed entries come in the release's order and removed ones after them; sorting
    // by path mixes them into one list.
    std::sort(report.notes.begin(), report.notes.end(),
              [](const Finding& a, const Finding& b) { return a.path < b.path; });
}

// Lays out the player's game and resolves what each map loads.
void resolve(const std::vector<ReleaseEntry>& entries, const std::string& install, const Game& game, Report& report);

} // namespace

Report verifyRelease(const std::string& release, const std::string& install, const std::vector<std::string>& chosenPaks,
                     const std::string& against)
{
    Report report;
    report.install = install;
    std::vector<ReleaseEntry> entries, old;
    Game game;
    // The tests run from left to right and stop at the first failure, so error holds the reason of
    // that one. The older release is read only when one is named.
    if (!readRelease(release, entries, report.error) ||
        (!against.empty() && !readRelease(against, old, report.error)) ||
        !loadGame(install, chosenPaks, game, report.error))
        return report;
    // Runs before resolve, whose final sort then orders the findings of both together.
    if (!against.empty()) compare(entries, old, report);
    report.paks = game.paks;
    try {
        resolve(entries, install, game, report);
    } catch (const fs::filesystem_error& e) {
        // The player's game could not be laid out (a full disk, an entry
        // that is both a file and a folder): nothing it found stands.
        report.findings.clear();
        report.notes.clear();
        report.error = std::string("the player's game cannot be laid out: ") + e.what();
    }
    return report;
}

namespace {

// Goes over the release twice. The first pass writes its loose files into the player's game, the
// second looks up what each map loads; the maps have to wait, as the deep scan may need a file
// stored later in the archive than the map.
void resolve(const std::vector<ReleaseEntry>& entries, const std::string& install, const Game& game, Report& report)
{
    const PlayerGame player;
    for (const std::string& pak : game.paks)
        player.link("main/" + pak, maps::utf8Name(maps::utf8Path(install) / "main" / maps::utf8Path(pak)));
    // The paks' directories, read once: what the game takes from them, and
    // the models the deep scan reads there.
    const maps::InstallFiles files(player.root());
    if (!files.paksSkipped.empty()) {
        // The error names the pak in the install folder, not its link in the throw-away one, which
        // means nothing to the user.
        const maps::PakProblem& damaged = files.paksSkipped.front();
        report.notes.clear();
        report.error = maps::utf8Name(maps::utf8Path(install) / "main" / maps::utf8Path(damaged.path).filename()) +
                       ": " + damaged.reason;
        return;
    }
    const auto pakOf = [&](const std::string& name) { return files.pakHolding(name); };
    std::set<std::string> loose;                             // "main/..." as stored
    std::map<std::string, std::vector<std::string>> byLower; // lower case -> stored names
    std::vector<const ReleaseEntry*> mapEntries;
    for (const ReleaseEntry& e : entries) {
        if (!e.name.starts_with("main/")) {
            // A text file at the top, such as readme.txt, is let through; docs/readme.txt is
            // reported.
            if (!(isTextFile(e.name) && e.name.find('/') == std::string::npos))
                report.findings.push_back({Kind::Outside, e.name, "", "not under main/: the game never loads it"});
            continue;
        }
        loose.insert(e.name);
        // Spellings that differ only in case share one list: main/a.tga and main/A.tga both stand
        // under main/a.tga.
        byLower[platform::asciiLower(e.name)].push_back(e.name);
        // Receives the name without "main/", whose 5 characters substr cuts off. A name ending in
        // .pak is not written either, so the folder keeps to the paks linked above.
        std::string below;
        // What the player's game would open instead is the pak's copy, and a
        // name the game cannot hold is no file of it.
        if (maps::gamePath("", e.name.substr(5), below) && !pakOf(below) && !below.ends_with(".pak"))
            player.write("main/" + below, e.bytes);
        if (isMapEntry(e.name)) mapEntries.push_back(&e);
    }

    // Holds names as stored, with "main/", while the two sets below hold them without it. Being
    // sets, they count a file once even when several maps load it.
    std::set<std::string> used;
    std::set<std::string> inRelease;
    std::map<std::string, std::set<std::string>> inPak;
    for (const ReleaseEntry* e : mapEntries) {
        report.maps.push_back(e->name);
        // Marked before the map is checked, so that a broken one is reported as no map but not as
        // unused as well.
        used.insert(e->name);
        if (const std::string why = notAMapReason(e->bytes); !why.empty()) {
            report.findings.push_back({Kind::NotAMap, e->name, e->name, why});
            continue;
        }
        // Each map overwrites the one before under this fixed name, so the real map name is passed
        // on separately in the next line.
        player.write("map.bsp", e->bytes);
        for (const std::string& name : namesLoaded(player.path("map.bsp"), maps::mapNameOf(e->name), files)) {
            const std::string path = "main/" + name;
            const auto variants = byLower.find(platform::asciiLower(path));
            // Each spelling counts as used, even if the map's own is another one: a file reported
            // for its case, its length or a pak's copy is not reported as unused too.
            for (const std::string& v : variants == byLower.end() ? std::vector<std::string>{} : variants->second)
                used.insert(v);
            // The length is counted without "main/": 63 bytes pass, 64 do not. It comes before the
            // lookup because such a name fails wherever the file lies.
            if (name.size() >= MaxQPath) {
                report.findings.push_back(
                    {Kind::TooLong, path, e->name,
                     std::to_string(name.size()) + " bytes: the game opens no name of 64 bytes or more"});
                continue;
            }
            // The order of these cases follows the game: a pak's copy wins over a loose file, then
            // the exact spelling is tried, then another spelling, and only what is left is
            // missing.
            if (const std::string* pak = pakOf(name)) {
                inPak[*pak].insert(name);
                // Goes by lower case, so a loose copy spelled differently counts as shadowed too.
                if (variants != byLower.end())
                    report.findings.push_back({Kind::Shadowed, path, e->name,
                                               "the release holds it loose, but " + *pak +
                                                   " holds the same name and the game loads that one"});
            } else if (loose.contains(path)) {
                inRelease.insert(name);
            } else if (variants != byLower.end()) {
                // For example, the map asks for main/textures/wall.tga and the release stores
                // main/textures/Wall.tga. With several spellings the first stored one is named.
                report.findings.push_back(
                    {Kind::Case, path, e->name,
                     "the release holds it only as " + variants->second.front() + ": found on Windows, not on Linux"});
            } else {
                report.findings.push_back({Kind::Missing, path, e->name, "neither the release nor the game holds it"});
            }
        }
    }
    // The maps themselves are in used already, and text files are exempt in whatever folder they
    // lie.
    for (const std::string& name : loose)
        if (!used.contains(name) && !isTextFile(name))
            report.findings.push_back({Kind::Unused, name, "", "no map of the release loads it"});

    report.foundInRelease = inRelease.size();
    for (const auto& [pak, names] : inPak) {
        report.foundInPak[pak] = names.size();
        // The main pak is counted as a place where files were found but not as something extra the
        // release relies on.
        if (pak != "pak0.pak") report.reliedOn[pak] = names.size();
    }
    // try_emplace leaves the counts set above alone and adds a 0 for each pak that no map took a
    // file from, so it still gets its line.
    for (const std::string& pak : game.paks)
        if (pak != "pak0.pak") report.reliedOn.try_emplace(pak, 0);
    // Orders by kind as the enumeration does, then by path and map, so the report does not depend
    // on the order of entries in the archive.
    std::stable_sort(report.findings.begin(), report.findings.end(), [](const Finding& a, const Finding& b) {
        return std::tie(a.kind, a.path, a.map) < std::tie(b.kind, b.path, b.map);
    });
}

} // namespace

std::string summary(const Report& report)
{
    std::string text = std::to_string(report.foundInRelease) + (report.foundInRelease == 1 ? " file" : " files") +
                       " found in the release";
    // Goes by the paks in use rather than by the counts, so a pak that gave nothing still shows as
    // "0 in pak1.pak".
    for (const std::string& pak : report.paks) {
        const auto it = report.foundInPak.find(pak);
        text += ", " + std::to_string(it == report.foundInPak.end() ? 0 : it->second) + " in " + pak;
    }
    // The map keeps the kinds in the order of the enumeration and leaves out those without a
    // finding. A whole line may read "12 files found in the release, 30 in pak0.pak, 2 missing".
    std::map<Kind, size_t> counts;
    for (const Finding& f : report.findings) ++counts[f.kind];
    for (const auto& [kind, n] : counts) text += ", " + std::to_string(n) + " " + kindName(kind);
    return text;
}

std::vector<std::string> gameLines(const Report& report)
{
    std::string game = "game:";
    for (const std::string& pak : report.paks) game += " " + pak;
    std::vector<std::string> lines{game};
    // The verb follows the number: "pak1.pak: 1 file the release's maps load relies on it", but "2
    // files the release's maps load rely on it".
    for (const auto& [pak, n] : report.reliedOn)
        lines.push_back(pak + ": " + std::to_string(n) +
                        (n == 1 ? " file the release's maps load relies" : " files the release's maps load rely") +
                        " on it");
    return lines;
}

std::string heading(const Report& report, const std::string& release)
{
    std::string text = platform::printable(release) + "\n";
    if (report.findings.empty())
        text += "No finding: a player with the game and this release has every file each map loads.\n";
    for (const std::string& line : gameLines(report)) text += line + "\n";
    return text + summary(report);
}

std::vector<Row> rows(const Report& report)
{
    std::vector<Row> result;
    // Findings come first and notes after them. rowsText picks rows by their place in this list,
    // so the order is part of what callers rely on.
    for (const auto* list : {&report.findings, &report.notes})
        for (const Finding& f : *list)
            result.push_back({kindName(f.kind), platform::printable(f.path), platform::printable(f.map),
                              platform::printable(f.why)});
    return result;
}

// Gives the chosen rows as lines of four columns with tabs between them; no choice means all rows.
// chosen is taken by value because it is filled and sorted here.
std::string rowsText(const std::vector<Row>& rows, std::vector<size_t> chosen)
{
    if (chosen.empty())
        for (size_t i = 0; i < rows.size(); ++i) chosen.push_back(i);
    // Puts the rows back in table order, however they were picked: 2 and 0 give row 0 and then row
    // 2. An index given twice comes out twice.
    std::sort(chosen.begin(), chosen.end());
    std::string text;
    for (const size_t i : chosen) {
        // at throws std::out_of_range for an index past the table instead of reading beyond it.
        const Row& row = rows.at(i);
        text += row[0] + '\t' + row[1] + '\t' + row[2] + '\t' + row[3] + '\n';
    }
    return text;
}

} // namespace verify
