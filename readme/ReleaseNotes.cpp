/*
 * Builds the plain-text notes of a map release and gives their path and final form inside the
 * archive. A map's entities are boiled down to a MapFacts, and releaseNotes joins those facts, the
 * mapper's free fields and the intake's packed entries into one text with LF line ends.
 * archiveText comes last, on the finished text, since the sections are cleaned, split and joined
 * at bare LF. Nothing is kept between calls, so facts read once can be turned into notes again
 * after each edit of the free fields.
 */
#include "ReleaseNotes.h"

#include "maps/BspReader.h"
#include "maps/MapReader.h"
#include "packaging/PackRun.h"
#include "packaging/ReleaseSize.h"
#include "platform/Paths.h"
#include "platform/Printable.h"
#include "platform/Text.h"
#include "zipmaster/ZipOem.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iterator>

namespace readme {

namespace {

// Pairs a settings key with the FreeFields member it fills, so that readFreeFields can loop over a
// table. A new field needs a member and a row here; rememberAuthor names its keys itself and does
// not follow the table.
struct FreeKey {
    const char* key;
    std::string FreeFields::*field;
};

const FreeKey FreeKeys[] = {
    {"Author", &FreeFields::author},   {"Contact", &FreeFields::contact},     {"Description", &FreeFields::description},
    {"Credits", &FreeFields::credits}, {"KnownBugs", &FreeFields::knownBugs}, {"Permissions", &FreeFields::permissions},
};

// The game reads these keys with atoi (ED_ParseField, F_INT): blanks, a
// sign, digits, and whatever follows ignored.
int gameInt(const std::string* value)
{
    // A key the entity lacks counts as 0, which the callers take as no CD track and no team.
    if (!value) return 0;
    size_t i = 0;
    while (i < value->size() && ((*value)[i] == ' ' || ((*value)[i] >= '\t' && (*value)[i] <= '\r'))) ++i;
    bool negative = false;
    // Either sign is stepped over by the i++ inside the assignment; only a minus sets negative.
    if (i < value->size() && ((*value)[i] == '-' || (*value)[i] == '+')) negative = (*value)[i++] == '-';
    long long n = 0;
    // The bound on n ends the loop ten digits after the first nonzero one at the latest, so a long
    // run of digits cannot overflow long long. For " 2x" the blank is skipped, 2 is read and the x
    // ends the loop.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9' && n < 1000000000; ++i)
        n = n * 10 + ((*value)[i] - '0');
    return int(negative ? -n : n);
}

// A map's or the mapper's text made safe for the notes: its own line breaks
// kept (CR LF and CR as LF), every other control character and each byte
// that is not UTF-8 as \xNN.
std::string cleanText(const std::string& text)
{
    std::string lf;
    for (size_t i = 0; i < text.size(); ++i) {
        // The LF of a CR LF pair is stepped over, so "a\r\nb" keeps one break instead of two,
        // while a lone CR still gives one.
        if (text[i] == '\r') {
            lf += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            lf += text[i];
        }
    }
    return platform::escapedText(lf, true, "\n");
}

constexpr size_t LabelWidth = 16;

// Writes one line with its colon in the same column, indented or not: "Title" is followed by 11
// blanks, and by 9 when two blanks of indent stand before it. A label that fills the width still
// gets one blank. The value goes in as it is, so callers clean a map's or the mapper's text first.
void field(std::string& out, std::string_view label, const std::string& value, std::string_view indent = "")
{
    out += indent;
    out += label;
    out.append(LabelWidth > label.size() + indent.size() ? LabelWidth - label.size() - indent.size() : 1, ' ');
    out += ": " + value + "\n";
}

// The underline counts bytes, so it fits the title only while titles are plain ASCII, as those in
// this file are.
void heading(std::string& out, const std::string& title)
{
    out += "\n" + title + "\n" + std::string(title.size(), '-') + "\n";
}

// A free field as its own section: each line indented, or the words for
// none.
void freeSection(std::string& out, const std::string& title, const std::string& text, const char* none)
{
    heading(out, title);
    // Cleaned before trimming and splitting, so that LF is the one line break the steps below have
    // to know.
    std::string clean = cleanText(text);
    // A last line break typed after the text makes no empty line.
    while (!clean.empty() && (clean.back() == '\n' || clean.back() == ' ')) clean.pop_back();
    if (clean.empty()) {
        out += std::string("  ") + none + "\n";
        return;
    }
    size_t start = 0;
    // No LF is left at the end here, so the last find gives npos, min turns that into the size,
    // and start moves to size + 1, which ends the loop. "a\n\nb" gives three lines, the middle one
    // holding just the indent.
    while (start <= clean.size()) {
        const size_t end = std::min(clean.find('\n', start), clean.size());
        out += "  " + clean.substr(start, end - start) + "\n";
        start = end + 1;
    }
}

std::string orNotGiven(const std::string& text)
{
    const std::string clean = cleanText(text);
    return clean.empty() ? "(not given)" : clean;
}

// The kinds of new files, by the folder below main/ (any letter case).
struct Kind {
    const char* title;
    const char* folder; // "" for the rest
};
// The entry with the empty folder must stay last, since kindOf falls back on the last one. Folders
// are written in lower case because they are compared with a lowered path.
const Kind Kinds[] = {{"Textures", "textures/"}, {"Sounds", "sound/"}, {"Models", "models/"}, {"Other files", ""}};

// Returns a reference into Kinds, not a copy, because releaseNotes tells kinds apart by address.
// "Textures/My/door.tga" is lowered and found under "textures/"; "env/nightbk.tga" matches no
// folder and falls to the last kind.
const Kind& kindOf(const std::string& below)
{
    const std::string lower = platform::asciiLower(below);
    for (const Kind& kind : Kinds)
        if (*kind.folder && lower.rfind(kind.folder, 0) == 0) return kind;
    return Kinds[std::size(Kinds) - 1];
}

// The entry without its leading "/main/", as players see the path.
std::string belowMain(const std::string& entry)
{
    // Only the comparison uses the lowered copy; the result is cut from entry and keeps its letter
    // case. "/Main/maps/Dock.bsp" becomes "maps/Dock.bsp", and a path outside main, such as
    // "/x/a.txt", becomes "x/a.txt".
    const std::string lower = platform::asciiLower(entry);
    if (lower.rfind("/main/", 0) == 0) return entry.substr(6);
    return entry.rfind('/', 0) == 0 ? entry.substr(1) : entry;
}

} // namespace

FreeFields readFreeFields(const platform::IniFile& ini)
{
    FreeFields fields;
    // The empty default turns a missing key into an empty field, for which releaseNotes puts its
    // own words.
    for (const FreeKey& k : FreeKeys) fields.*k.field = ini.readString(ReadmeSection, k.key, "");
    return fields;
}

void rememberAuthor(platform::IniFile& ini, const FreeFields& fields)
{
    ini.writeString(ReadmeSection, "Author", fields.author);
    ini.writeString(ReadmeSection, "Contact", fields.contact);
}

// Counts in one pass over the entities without touching the disk: path only lends its file name.
// An empty list leaves read false and each count at 0.
MapFacts factsOf(const std::string& path, const std::vector<maps::Entity>& entities)
{
    MapFacts facts;
    facts.file = std::filesystem::path(path).filename().string();
    facts.read = !entities.empty();
    for (const maps::Entity& e : entities) {
        // The game finds spawn points by their class name letter for letter
        // (G_Find with strcmp in SelectSpawnPoint and its helpers).
        const std::string classname = e.classname();
        if (classname == "worldspawn") {
            if (const std::string* message = e.value("message")) {
                // ED_NewString turns the two characters \n into a line break.
                std::string title;
                // The pair of backslash and n becomes one blank, as does each raw CR or LF, so the
                // title stays on one line. A backslash at the very end or before another character
                // is kept.
                for (size_t i = 0; i < message->size(); ++i) {
                    if ((*message)[i] == '\\' && i + 1 < message->size() && (*message)[i + 1] == 'n') {
                        title += ' ';
                        ++i;
                    } else {
                        title += (*message)[i] == '\n' || (*message)[i] == '\r' ? ' ' : (*message)[i];
                    }
                }
                facts.title = title;
            }
            facts.cdTrack = gameInt(e.value("sounds"));
            if (const std::string* sky = e.value("sky")) facts.sky = *sky;
        } else if (classname == "info_player_start") {
            ++facts.singleStarts;
        } else if (classname == "info_player_coop") {
            ++facts.coopStarts;
        } else if (classname == "info_player_deathmatch") {
            ++facts.deathmatchSpawns;
            // "style - team # for Teamplay (1 or 2)".
            const int team = gameInt(e.value("style"));
            // Any other style still counts as a deathmatch spawn but for no team, and the test
            // keeps the index within the two elements. Four spawns with the styles 1, " 2x", 3 and
            // none give 4 spawns, with 1 for each team.
            if (team == 1 || team == 2) ++facts.teamSpawns[team - 1];
        }
    }
    return facts;
}

MapFacts readFacts(const std::string& path)
{
    // The readers fill found, but it is dropped: only the entities are used here.
    maps::FoundAssets found;
    std::vector<maps::Entity> entities;
    // What the reader has to say, the intake said when the map was added.
    if (platform::asciiLower(maps::extensionOf(path)) == ".map") maps::readMapFile(path, found, &entities);
    else maps::readBspFile(path, found, &entities, true);
    return factsOf(path, entities);
}

std::string gameTypeText(const MapFacts& facts)
{
    std::string text;
    // The first kind goes in bare and later ones after a comma, so the order of the calls below is
    // the order in the text.
    auto add = [&text](const char* kind) { text += text.empty() ? std::string(kind) : std::string(", ") + kind; };
    if (facts.singleStarts > 0) add("single player");
    if (facts.coopStarts > 0) add("cooperative");
    if (facts.deathmatchSpawns > 0) add("deathmatch");
    if (facts.teamSpawns[0] + facts.teamSpawns[1] > 0) add("team play");
    // This arithmetic works because each kind passed to add begins with a small ASCII letter.
    if (!text.empty()) text[0] = char(text[0] - 'a' + 'A');
    return text;
}

std::string playersText(const MapFacts& facts)
{
    // Deathmatch spawns are asked first, so a map that has single player starts as well says "up
    // to 19" and not "1".
    if (facts.deathmatchSpawns > 0) {
        const std::string n = std::to_string(facts.deathmatchSpawns);
        std::string text = "up to " + n + " (" + n +
                           (facts.deathmatchSpawns == 1 ? " deathmatch spawn point" : " deathmatch spawn points");
        if (facts.teamSpawns[0] + facts.teamSpawns[1] > 0)
            text +=
                "; team 1: " + std::to_string(facts.teamSpawns[0]) + ", team 2: " + std::to_string(facts.teamSpawns[1]);
        return text + ")";
    }
    return facts.singleStarts > 0 ? "1" : "";
}

std::vector<MapFacts> factsOfMaps(const maps::MapIntake& intake)
{
    std::vector<MapFacts> facts;
    // A map that gave no entities gets its element too, so that the notes can name it as one that
    // could not be read.
    for (const maps::AddedMap& added : intake.addedMaps()) facts.push_back(readFacts(added.path));
    return facts;
}

std::string releaseNotes(maps::MapIntake& intake, const FreeFields& fields)
{
    return releaseNotes(factsOfMaps(intake), intake, fields);
}

std::string releaseNotes(const std::vector<MapFacts>& facts, maps::MapIntake& intake, const FreeFields& fields)
{
    std::string out = "Kingpin level information\n=========================\n\n";
    std::string title, files;
    for (const MapFacts& f : facts) files += (files.empty() ? "" : ", ") + cleanText(f.file);
    // The first map names the release: by its message if it has one, otherwise by its file, as
    // "bad.bsp" gives "bad".
    if (!facts.empty()) title = cleanText(facts[0].title.empty() ? maps::mapNameOf(facts[0].file) : facts[0].title);
    field(out, "Title", title);
    field(out, facts.size() == 1 ? "File name" : "File names", files);
    field(out, "Author", orNotGiven(fields.author));
    field(out, "E-mail or web", orNotGiven(fields.contact));
    freeSection(out, "Description", fields.description, "(not given)");

    heading(out, facts.size() == 1 ? "The level" : "The levels");
    for (const MapFacts& f : facts) {
        if (&f != &facts.front()) out += "\n";
        out += cleanText(f.file) + "\n";
        // Without entities all counts are 0 and would read like a map that has no spawn points, so
        // the lines below are skipped.
        if (!f.read) {
            out += "  (could not be read)\n";
            continue;
        }
        const std::string type = gameTypeText(f), players = playersText(f);
        field(out, "Title", f.title.empty() ? "(none)" : cleanText(f.title), "  ");
        field(out, "Game type", type.empty() ? "not known (no spawn points)" : type, "  ");
        field(out, "Players", players.empty() ? "not known" : players, "  ");
        field(out, "CD track", f.cdTrack > 0 ? std::to_string(f.cdTrack) : "none", "  ");
        // SP_worldspawn sets the sky "sr" when the map names none.
        field(out, "Sky", f.sky.empty() ? "sr (the game's own)" : cleanText(f.sky), "  ");
    }

    heading(out, "New files");
    // What is packed, weighed as packing finds it.
    const std::vector<std::string> packed = intake.packedEntries();
    // Measures the same list that is printed below, so the figures agree: of 2 textures, 1 sound
    // and 7 other entries with 3 on disk, the total names 3 files and 7 missing ones.
    const packaging::ReleaseSize size = packaging::measureRelease(packed, intake.installFiles());
    // One pass over packed for each kind keeps the order of packed within a group. kindOf settles
    // on a single kind, so an entry comes under one heading, and a kind without entries prints
    // nothing.
    for (const Kind& kind : Kinds) {
        std::string lines;
        size_t count = 0;
        for (const std::string& entry : packed) {
            const std::string below = belowMain(entry);
            if (&kindOf(below) != &kind) continue;
            ++count;
            lines += "  " + cleanText(below) + "\n";
        }
        if (count > 0) out += std::string(kind.title) + " (" + std::to_string(count) + "):\n" + lines;
    }
    if (packed.empty()) out += "  (none: the game has everything these levels use)\n";
    const size_t onDisk = size.found, missing = size.missing();
    std::string total =
        packaging::sizeText(size.bytes) + " in " + std::to_string(onDisk) + (onDisk == 1 ? " file" : " files");
    if (missing > 0)
        total += " (" + std::to_string(missing) + (missing == 1 ? " listed file is" : " listed files are") +
                 " not under the install folder)";
    field(out, "Total size", total);

    freeSection(out, "Credits", fields.credits, "(not given)");
    freeSection(out, "Known bugs", fields.knownBugs, "None known.");
    freeSection(out, "Permissions", fields.permissions, "(not given)");

    heading(out, "How to install");
    out +=
        "  From the ZIP archive: unpack it into your Kingpin folder (the one that\n"
        "  holds kingpin.exe) with its folder names kept, so that the files land in\n"
        "  main\\maps, main\\textures and the other folders beside the game's own.\n"
        "  From the self-extracting program: run it, give it your Kingpin folder\n"
        "  and let it unpack there.\n";
    // Without a map there is no name to type at the console, so the text ends with the unpacking
    // steps.
    if (!facts.empty()) {
        out += facts.size() == 1 ? "  Then start Kingpin, open the console and type:\n"
                                 : "  Then start Kingpin, open the console and type one of:\n";
        for (const MapFacts& f : facts) out += "    map " + cleanText(maps::mapNameOf(f.file)) + "\n";
    }
    return out;
}

std::string archiveText(const std::string& notes, bool& replaced)
{
    std::string crlf;
    // Expects bare LF, as releaseNotes makes it: a CR already standing before an LF would be
    // doubled.
    for (const char c : notes) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return zipmaster::Utf8ToWindows1252(crlf, replaced);
}

std::string notesEntry(const maps::MapIntake& intake)
{
    // front() may not be called on an empty list, and Session::packNotes takes the empty result as
    // the sign that no map can lend its name.
    if (intake.addedMaps().empty()) return {};
    return "/main/maps/" + maps::mapNameOf(intake.addedMaps().front().path) + ".txt";
}

} // namespace readme
