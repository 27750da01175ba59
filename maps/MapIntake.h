#pragma once
// The program's central job: add a map, read what it uses, keep what the game
// does not ship as game-relative paths in the sorted custom list. The window
// and the command-line tool both drive it, so they always agree.
#include "DeepScan.h"
#include "EntityReader.h"
#include "FoundAssets.h"
#include "InstallFiles.h"
#include "Notice.h"
#include "StockLists.h"

#include "platform/StringLists.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace maps {

// The five check boxes, as read at the moment a map is added.
struct IntakeOptions {
    bool textures = true;
    bool sounds = true;
    bool sky = true;
    bool bsp = true;
    bool map = false;
    // The deep scan as well (models, skins, characters, cut-scenes, next
    // maps, route files); off, the intake is exactly the plain one.
    bool deep = false;
    // A .bsp of a version other than Kingpin's is refused, nothing of it
    // listed but its own entries; the deep scan refuses one too. Off, any
    // version is read, as the window's plain reading does.
    bool kingpinMapsOnly = false;
    // The next maps too (addMapFollowing): those the install holds and no
    // archive of it does, read with these same options.
    bool follow = false;
};

// The file name without folder: what follows the last separator ("/", and on
// Windows "\\" too).
std::string fileNameOf(const std::string& path);
// The map's name: its file name without folder and last extension.
std::string mapNameOf(const std::string& path);
// The file name's last extension with its dot, or empty.
std::string extensionOf(const std::string& path);

// What made the intake list an entry: the map as it was given and, for a
// sound or the sky, the entity key that named it ("noise", "sky"); empty for
// textures and the map's own entries. The deep scan adds the entity's
// classname, or for a skin the model file that names it.
struct EntrySource {
    std::string map;
    std::string key;
    std::string entity = {};
    std::string model = {};
    bool operator==(const EntrySource&) const = default;
};

// A map the intake holds: the path it was added by, the check boxes it was
// read with, and what it listed, each entry with its source in the order
// listed. Enough to rebuild the custom list without it, or to read it again.
struct AddedMap {
    std::string path;
    IntakeOptions options;
    std::vector<std::pair<std::string, EntrySource>> listed;
    // With options.follow, the maps it goes on to, as the deep scan reads
    // worldspawn's "nextmap" and a target_changelevel's "map" ("maps/x.bsp").
    std::vector<std::string> nextMaps = {};
};

// The sources of the custom list's entries, kept beside the list so that the
// list itself stays exactly what the window shows and packs. An entry is
// found as the list finds it: equal ignoring case.
//
// What the maps listed is gathered by entry on the first look-up after it
// grew, from where the last gathering stopped: a plain list never looks one
// up, and noting each of a map's tens of thousands of textures as it was
// listed took a sixth of the command's time. Looking up from several threads
// at once therefore needs a lock.
class EntrySources {
public:
    // Gathers what these maps list, in the order held; each may only grow at
    // its end, and only the last one, until clear().
    explicit EntrySources(const std::vector<AddedMap>& maps) : m_maps(maps) {}
    EntrySources(const EntrySources&) = delete;
    EntrySources& operator=(const EntrySources&) = delete;

    // Notes one more source of the entry, after what the maps listed so
    // far; the same source is noted once.
    void add(std::string_view entry, const EntrySource& source);
    // Every source noted for the entry, in the order the maps were added;
    // null for an entry no map named (one added by hand).
    const std::vector<EntrySource>* find(std::string_view entry) const;
    // Forgets every source: the maps start anew.
    void clear();

private:
    // Notes what the maps listed since the last gathering.
    void gather() const;
    void note(std::string_view entry, const EntrySource& source) const;

    const std::vector<AddedMap>& m_maps;
    mutable size_t m_map = 0, m_entry = 0; // where the next gathering starts
    // By collation key; looked up, never walked in order.
    mutable std::unordered_map<std::string, std::vector<EntrySource>, platform::StringHash, std::equal_to<>> m_sources;
};

// "from maps/a.bsp, key "noise"; maps/b.map, key "noise"", or "added by
// hand" when there are no sources.
std::string describeSources(const std::vector<EntrySource>* sources);

class MapIntake {
public:
    MapIntake() = default;
    // Its sources are gathered from its own maps.
    MapIntake(const MapIntake&) = delete;
    MapIntake& operator=(const MapIntake&) = delete;

    StockLists stock;
    FoundAssets found;
    platform::SortedStringList custom;     // "/main/..." paths
    platform::SortedStringList loadedMaps; // map names, unique ignoring case
    EntrySources sources{m_maps};          // what made each custom entry
    // Lines of custom taken out of what is packed (the window's "Leave
    // Out"): they stay in custom as they are, so the list still shows what
    // the maps use; clear() forgets them, nothing else does.
    platform::SortedStringList leftOut;
    // custom without leftOut, in its order: what packing takes.
    std::vector<std::string> packedEntries() const;
    // The lines of custom (their indexes, in order) that the map of that name
    // (as loadedMaps holds it, any letter case) listed; none for a map not
    // held.
    std::vector<size_t> linesOf(std::string_view mapName) const;

    // Adds the map at path. Refuses (false, the error "Map already in
    // list.") a name already loaded; otherwise reads it by its extension and
    // lists its custom files, even when its reader gave an error; with the
    // deep scan on, the reader's one reading gives the entities too. Appends to
    // notices what there is to tell about the map, in the order to show it:
    // the reader's error, then the one warning of names not listed.
    bool addMap(const std::string& path, const IntakeOptions& options, Notices& notices);

    // addMap, then with options.follow each next map of it that the install
    // holds as main/maps/NAME.bsp and none of its archives does (the game's
    // own maps are stock), and theirs in turn; a map held already is never
    // added again, so a series that loops back ends. A next map the install
    // lacks is not followed (the deep scan lists it as missing). The paths
    // added in order: empty when addMap refused path.
    std::vector<std::string> addMapFollowing(const std::string& path, const IntakeOptions& options, Notices& notices);

    // Forgets every map and finding and the lines left out; the stock lists
    // stay.
    void clear();

    // The maps held, in the order they were added.
    const std::vector<AddedMap>& addedMaps() const { return m_maps; }

    // Lists an entry picked by hand (the insert dialog); it stays through
    // removeMap and rescan even when a map named it too.
    void addByHand(const std::string& entry);

    // Takes the map of that name (as loadedMaps holds it, any letter case)
    // out and rebuilds the custom list from the entries added by hand and
    // what the other maps listed, without reading any file again. False when
    // no such map is held.
    bool removeMap(std::string_view name);

    // Reads every map held again, in order, with these options, as if each
    // were added anew; the entries added by hand stay. Appends the maps'
    // notices in that order.
    void rescan(const IntakeOptions& options, Notices& notices);

    // describeSources() for the entry.
    std::string whyListed(std::string_view entry) const { return describeSources(sources.find(entry)); }

    // The install folder the deep scan reads models and archives from, and
    // the missing files are looked for in.
    std::string installPath;
    // Its files, read on first use and again when installPath changed.
    const InstallFiles& installFiles();
    // The custom list's entries that have no file under the install folder.
    std::vector<std::string> missingOnDisk();

private:
    std::unique_ptr<InstallFiles> m_files;
    std::string m_filesFor;
    std::vector<AddedMap> m_maps;
    std::vector<std::string> m_byHand;

    // Lists the entry for the map being added, noting its source.
    void note(const std::string& entry, EntrySource source);
    // The custom entries that no held map listed, and those added by hand.
    std::vector<std::string> entriesNotFromMaps() const;

    void listFindings(const std::string& mapPath, const std::string& mapName, const IntakeOptions& options,
                      std::vector<std::string>& warnings);
    void listDeepFindings(const std::string& mapPath, DeepScanResult& result, std::vector<std::string>& warnings);
};

} // namespace maps
