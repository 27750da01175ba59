#include "MapIntake.h"

#include "BspReader.h"
#include "DeepScan.h"
#include "GameNames.h"
#include "MapReader.h"

#include "platform/Collator.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>

namespace maps {

std::string fileNameOf(const std::string& path)
{
    return {std::find_if(path.rbegin(), path.rend(), platform::isSeparator).base(), path.end()};
}

std::string mapNameOf(const std::string& path)
{
    std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

std::string extensionOf(const std::string& path)
{
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

void EntrySources::add(std::string_view entry, const EntrySource& source)
{
    gather();
    note(entry, source);
}

const std::vector<EntrySource>* EntrySources::find(std::string_view entry) const
{
    gather();
    const auto at = m_sources.find(platform::Collator::system().lookUpKey(entry));
    return at == m_sources.end() ? nullptr : &at->second;
}

void EntrySources::clear()
{
    m_sources.clear();
    m_map = m_entry = 0;
}

void EntrySources::gather() const
{
    for (; m_map < m_maps.size(); ++m_map, m_entry = 0) {
        const auto& listed = m_maps[m_map].listed;
        for (; m_entry < listed.size(); ++m_entry) note(listed[m_entry].first, listed[m_entry].second);
        if (m_map + 1 == m_maps.size()) break; // the last map may list more
    }
}

void EntrySources::note(std::string_view entry, const EntrySource& source) const
{
    const std::string& key = platform::Collator::system().lookUpKey(entry);
    auto at = m_sources.find(key);
    if (at == m_sources.end()) at = m_sources.try_emplace(key).first;
    for (const EntrySource& s : at->second)
        if (s == source) return;
    at->second.push_back(source);
}

std::string describeSources(const std::vector<EntrySource>* sources)
{
    if (!sources || sources->empty()) return "added by hand";
    std::string text = "from ";
    for (size_t i = 0; i < sources->size(); ++i) {
        const EntrySource& s = (*sources)[i];
        if (i > 0) text += "; ";
        text += s.map;
        if (!s.entity.empty()) text += ", " + s.entity;
        if (!s.key.empty()) text += ", key \"" + s.key + "\"";
        if (!s.model.empty()) text += ", model file " + s.model;
    }
    return text;
}

bool MapIntake::addMap(const std::string& path, const IntakeOptions& options, Notices& notices)
{
    const std::string name = mapNameOf(path);
    if (loadedMaps.contains(name)) {
        notices.push_back({NoticeKind::Error, "Map already in list.", path});
        return false;
    }
    loadedMaps.add(name);
    m_maps.push_back({path, options, {}});
    const std::string extension = platform::asciiUpper(extensionOf(path));
    std::vector<Entity> entities;
    std::vector<Entity>* deep = options.deep || options.follow ? &entities : nullptr;
    const Notices read = extension == ".BSP"   ? readBspFile(path, found, deep, options.kingpinMapsOnly || options.deep)
                         : extension == ".MAP" ? readMapFile(path, found, deep)
                                               : Notices{};
    notices.insert(notices.end(), read.begin(), read.end());
    std::vector<std::string> warnings;
    listFindings(path, name, options, warnings);
    // A map its reader could not read has its error already: nothing of it
    // goes into the deep scan. Its next maps are what the scan reads too.
    DeepScanResult scan;
    if (read.empty() && (options.deep || options.follow)) deepScan(entities, name, installFiles(), scan);
    if (options.follow)
        for (const DeepFinding& f : scan.findings)
            if ((f.classname == "worldspawn" && f.key == "nextmap") ||
                (f.classname == "target_changelevel" && f.key == "map"))
                if (f.name.rfind("maps/", 0) == 0 && f.name.find('/', 5) == std::string::npos)
                    m_maps.back().nextMaps.push_back(f.name);
    if (options.deep) {
        listDeepFindings(path, scan, warnings);
        if (!warnings.empty()) notices.push_back({NoticeKind::Warning, deepScanWarning(path, warnings), path});
    } else if (!warnings.empty()) {
        notices.push_back({NoticeKind::Warning, unlistedNamesWarning(path, warnings), path});
    }
    return true;
}

std::vector<std::string> MapIntake::addMapFollowing(const std::string& path, const IntakeOptions& options,
                                                    Notices& notices)
{
    std::vector<std::string> added;
    if (!addMap(path, options, notices)) return added;
    added.push_back(path);
    // The maps held grow as the series is walked: each is visited once, in
    // the order added.
    for (size_t i = m_maps.size() - 1; options.follow && i < m_maps.size(); ++i) {
        const std::vector<std::string> next = m_maps[i].nextMaps;
        for (const std::string& map : next) {
            if (loadedMaps.contains(mapNameOf(map)) || installFiles().inPak(map)) continue;
            const std::string file = installFiles().onDisk(map);
            if (!file.empty() && addMap(file, options, notices)) added.push_back(file);
        }
    }
    return added;
}

void MapIntake::listFindings(const std::string& mapPath, const std::string& mapName, const IntakeOptions& options,
                             std::vector<std::string>& warnings)
{
    using platform::asciiLower;
    // The list decides as ever what it holds; the source is noted beside it
    // whether or not the entry was new, so a file two maps use names both.
    // A name the game never needs (a control character, a ".." part) is a
    // stranger's way to a file the map does not own: not listed, and said.
    // A file that is no map (another game's) gives hundreds of such names:
    // the first few say what is going on.
    constexpr size_t NamesShown = 10;
    size_t refused = 0;
    // Room for every name the map may list, so that the list of tens of
    // thousands of textures is not moved again and again as it grows.
    std::vector<std::pair<std::string, EntrySource>>& listed = m_maps.back().listed;
    listed.reserve(listed.size() + found.textures.size() + found.sounds.size() + std::size(SkyFaces) + 2);
    const auto list = [&](const std::string& entry, const char* key, std::string_view value) {
        if (const std::string reason = unsafeNameReason(value); !reason.empty()) {
            if (++refused > NamesShown) return;
            const std::string named = key == nullptr ? "The map's own file" // its name came from the user
                                      : *key         ? std::string("The key \"") + key + "\" names"
                                                     : std::string("A surface's texture is");
            warnings.push_back(named + " \"" + shownName(value) + "\": " + reason + ". It is not listed.");
            return;
        }
        if (options.deep && key != nullptr) {
            // The deep scan's rule for every file a map names: none the
            // install's archives hold.
            std::string path;
            if (gamePath("", entry.substr(6), path) && installFiles().inPak(path)) return;
        }
        note(entry, {mapPath, key ? key : ""});
    };
    // The map's own entries are what the user asked for, stock or not.
    if (options.bsp) list("/main/maps/" + mapName + ".bsp", nullptr, mapName);
    if (options.map) list("/main/maps/" + mapName + ".map", nullptr, mapName);
    if (options.sky && !found.sky.empty() && !stock.skys.contains(asciiLower(found.sky))) {
        const bool unsafe = !unsafeNameReason(found.sky).empty();
        for (const char* face : SkyFaces) {
            list("/main/env/" + found.sky + face, "sky", found.sky);
            if (unsafe) break; // one word for the six faces
        }
    }
    for (const std::string& texture : found.textures) {
        // The reader added ".tga"; the map wrote the name without it.
        const std::string_view written = platform::endsWithIgnoringCase(texture, ".tga")
                                             ? std::string_view(texture).substr(0, texture.size() - 4)
                                             : std::string_view(texture);
        if (options.textures && !stock.textures.contains(asciiLower(texture)))
            list("/main/textures/" + texture, "", written);
    }
    for (const std::string& sound : found.sounds) {
        if (!options.sounds) break;
        const std::string file = soundFileOf(sound);
        if (!stock.sounds.contains(asciiLower(file))) list("/main/sound/" + file, "noise", sound);
    }
    if (refused > NamesShown)
        warnings.push_back("And " + std::to_string(refused - NamesShown) +
                           " more names like these, none of them listed.");
}

void MapIntake::listDeepFindings(const std::string& mapPath, DeepScanResult& result, std::vector<std::string>& warnings)
{
    const InstallFiles& files = installFiles();
    for (DeepFinding& f : result.findings) {
        // Sounds are weighed against the sound list as ever; the archives
        // decide for them too, and alone for every other kind.
        if (f.kind == FindingKind::Sound && f.name.rfind("sound/", 0) == 0 &&
            stock.sounds.contains(platform::asciiLower(std::string_view(f.name).substr(6))))
            continue;
        if (files.inPak(f.name)) continue;
        note("/main/" + f.name, {mapPath, f.key, f.classname, f.model});
    }
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
}

const InstallFiles& MapIntake::installFiles()
{
    // The archive index is rebuilt only when installPath differs from the one it was built for;
    // archives changed under the same path are not read again. A rebuild ends the life of
    // references returned earlier.
    if (!m_files || m_filesFor != installPath) {
        m_files = std::make_unique<InstallFiles>(installPath);
        m_filesFor = installPath;
    }
    return *m_files;
}

std::vector<std::string> MapIntake::missingOnDisk()
{
    std::vector<std::string> missing;
    const InstallFiles& files = installFiles();
    for (const std::string& entry : custom)
        if (files.missingOnDisk(entry)) missing.push_back(entry);
    return missing;
}

void MapIntake::note(const std::string& entry, EntrySource source)
{
    custom.add(entry); // its source is gathered from listed
    m_maps.back().listed.emplace_back(entry, std::move(source));
}

void MapIntake::clear()
{
    custom.clear();
    sources.clear();
    found.clear();
    loadedMaps.clear();
    m_maps.clear();
    m_byHand.clear();
    leftOut.clear();
}

std::vector<size_t> MapIntake::linesOf(std::string_view mapName) const
{
    const platform::Collator& collator = platform::Collator::system();
    const auto held = std::find_if(m_maps.begin(), m_maps.end(),
                                   [&](const AddedMap& m) { return collator.equal(mapNameOf(m.path), mapName); });
    std::vector<size_t> lines;
    if (held == m_maps.end()) return lines;
    platform::SortedStringList listed(collator);
    for (const auto& [entry, source] : held->listed) listed.add(entry);
    for (size_t i = 0; i < custom.size(); ++i)
        if (listed.contains(custom[i])) lines.push_back(i);
    return lines;
}

std::vector<std::string> MapIntake::packedEntries() const
{
    std::vector<std::string> entries;
    for (const std::string& entry : custom)
        if (!leftOut.contains(entry)) entries.push_back(entry);
    return entries;
}

void MapIntake::addByHand(const std::string& entry)
{
    custom.add(entry);
    // Remembered apart from the list, so an entry that a map lists as well survives that map's
    // removal.
    m_byHand.push_back(entry);
}

std::vector<std::string> MapIntake::entriesNotFromMaps() const
{
    // Also what reached the list past addByHand (custom.add itself): a map
    // that goes must not take an entry it never listed.
    platform::SortedStringList fromMaps, kept;
    for (const AddedMap& m : m_maps)
        for (const auto& [entry, source] : m.listed) fromMaps.add(entry);
    for (const std::string& entry : m_byHand) kept.add(entry);
    // An entry that reached the list directly is kept only if no map lists it; one added by hand
    // is kept either way.
    for (const std::string& entry : custom)
        if (!fromMaps.contains(entry)) kept.add(entry);
    return kept.items();
}

bool MapIntake::removeMap(std::string_view name)
{
    const platform::Collator& collator = platform::Collator::system();
    const auto gone = std::find_if(m_maps.begin(), m_maps.end(),
                                   [&](const AddedMap& m) { return collator.equal(mapNameOf(m.path), name); });
    if (gone == m_maps.end()) return false;
    const size_t index = static_cast<size_t>(gone - m_maps.begin());
    const std::vector<std::string> kept = entriesNotFromMaps();
    std::vector<AddedMap> left = std::move(m_maps);
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
    const FoundAssets lastFound = found;
    const platform::SortedStringList keptOut = leftOut;
    clear();
    leftOut = keptOut;
    found = lastFound; // nothing was read
    for (const std::string& entry : kept) addByHand(entry);
    for (AddedMap& m : left) {
        loadedMaps.add(mapNameOf(m.path));
        for (const auto& [entry, source] : m.listed) custom.add(entry);
        m_maps.push_back(std::move(m));
    }
    return true;
}

void MapIntake::rescan(const IntakeOptions& options, Notices& notices)
{
    const std::vector<std::string> kept = entriesNotFromMaps();
    const std::vector<AddedMap> held = std::move(m_maps);
    const platform::SortedStringList keptOut = leftOut;
    clear(); // the readers fill found anew
    leftOut = keptOut;
    for (const std::string& entry : kept) addByHand(entry);
    for (const AddedMap& m : held) addMap(m.path, options, notices);
}

} // namespace maps
