/*
 * Works out from a map's parsed entities which further files the game would load, and warns where
 * the game would not do what the map says. deepScan hands the entities in order to one Scanner,
 * which looks up the rule for the classname and branches on it. The names it follows go through
 * add, which refuses unsafe ones and lists the rest; model also opens the model file and lists the
 * skins named in it. Findings and warnings are appended to the caller's DeepScanResult. The
 * classname and number of the entity at hand are shared state that the warnings read, so they are
 * set before anything else is done.
 */
#include "DeepScan.h"

#include "GameNames.h"
#include "ModelSkins.h"

#include "platform/InputFile.h"
#include "platform/Text.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace maps {

namespace {

using platform::asciiLower;
using platform::endsWithIgnoringCase;

// A string shorter than the prefix is no match: substr stops at its end, and from position 0 it
// cannot throw.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// blankKeys trims by its own list of the same two characters. Change both together, or a key could
// be reported as blank-edged and then shown untrimmed.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Gives false when the file cannot be opened, measured or read in full; bytes may then already be
// resized, so its content counts only on true. An empty file is a success and needs no read.
bool readFileBytes(const std::string& path, std::string& bytes)
{
    platform::InputFile file;
    uint64_t size = 0;
    if (!file.open(path) || !file.size(size)) return false;
    bytes.resize(size_t(size));
    return bytes.empty() || file.readAt(0, bytes.data(), bytes.size());
}

// What the scan follows on a class the game spawns. The game looks a
// classname up letter for letter: items first, then its spawn table.
enum class Rule { Item, Character, Cutscene, PathCornerCast, World, ChangeLevel, Train, SoundAsWritten };

// One row of the class table. The two last fields matter to characters alone: with actors null,
// character() lists no skins whatever the map says, and defaultSkins is not even looked at.
struct ClassRule {
    const char* name;
    Rule rule;
    const char* actors = nullptr; // a character's folder below models/actors/; null: fixed skins
    bool defaultSkins = false;    // whether it takes "001 001 001" when art_skins is not given
};

// rulesByName keeps pointers to these rows and views of their names, so the table has to stay
// static. Names are written in lower case here, which knownIgnoringCase relies on.
constexpr ClassRule Classes[] = {
    // The characters of the spawn table and the models their spawn functions
    // load; only some of them default to the first skins.
    {"cast_punk", Rule::Character, "punk", true},
    {"cast_thug", Rule::Character, "thug", true},
    {"cast_punk2", Rule::Character, "thug", true},
    {"misc_grunt", Rule::Character, "thug", true},
    {"cast_thug_sit", Rule::Character, "thug_sit", false},
    {"cast_bitch", Rule::Character, "bitch", false},
    {"cast_rosie", Rule::Character, "bitch", false},
    {"cast_runt", Rule::Character, "runt", true},
    {"cast_bum_sit", Rule::Character, "bum_sit", true},
    {"cast_shorty", Rule::Character, "shorty", true},
    {"cast_whore", Rule::Character, "whore", true},
    {"cast_dog", Rule::Character},
    {"cast_punk_window", Rule::Character},
    {"cast_buma", Rule::Character},
    {"cast_bumb", Rule::Character},
    {"misc_cutscene_trigger", Rule::Cutscene},
    {"misc_cutscene_camera", Rule::Cutscene},
    {"misc_use_cutscene", Rule::Cutscene},
    {"path_corner_cast", Rule::PathCornerCast},
    {"worldspawn", Rule::World},
    {"target_changelevel", Rule::ChangeLevel},
    {"func_train", Rule::Train},
    {"func_train_rotating", Rule::Train},
    {"func_lift", Rule::SoundAsWritten},
    {"target_secret", Rule::SoundAsWritten},
    {"target_goal", Rule::SoundAsWritten},
};

// The classnames of the game's item list, the only classes that take a
// mapper's "model"; "item_flametank" the game renames to "ammo_flametank".
constexpr const char* Items[] = {"item_armor_helmet",
                                 "item_armor_jacket",
                                 "item_armor_legs",
                                 "item_armor_helmet_heavy",
                                 "item_armor_jacket_heavy",
                                 "item_armor_legs_heavy",
                                 "weapon_blackjack",
                                 "weapon_crowbar",
                                 "weapon_pistol",
                                 "weapon_spistol",
                                 "weapon_shotgun",
                                 "weapon_tommygun",
                                 "weapon_heavymachinegun",
                                 "weapon_grenadelauncher",
                                 "weapon_bazooka",
                                 "weapon_flamethrower",
                                 "weapon_shotgun_e",
                                 "weapon_heavymachinegun_e",
                                 "weapon_bazooka_e",
                                 "weapon_flamethrower_e",
                                 "weapon_grenadelauncher_e",
                                 "weapon_pistol_e",
                                 "weapon_tommygun_e",
                                 "ammo_grenades",
                                 "ammo_shells",
                                 "ammo_bullets",
                                 "ammo_rockets",
                                 "ammo_308",
                                 "ammo_cylinder",
                                 "ammo_flametank",
                                 "item_flametank",
                                 "item_coil",
                                 "item_lizzyhead",
                                 "item_cashroll",
                                 "item_cashbaglarge",
                                 "item_cashbagsmall",
                                 "item_battery",
                                 "item_jetpack",
                                 "item_health_sm",
                                 "item_health_lg",
                                 "item_flashlight",
                                 "item_watch",
                                 "item_whiskey",
                                 "item_pack",
                                 "item_adrenaline",
                                 "key_fuse",
                                 "item_safedocs",
                                 "item_valve",
                                 "item_oilcan",
                                 "key_key1",
                                 "key_key2",
                                 "key_key3",
                                 "key_key4",
                                 "key_key5",
                                 "key_key6",
                                 "key_key7",
                                 "key_key8",
                                 "key_key9",
                                 "key_key10",
                                 "item_quad",
                                 "item_quadfire",
                                 "item_invulnerability",
                                 "item_silencer",
                                 "item_breather",
                                 "item_enviro",
                                 "item_ancient_head",
                                 "item_bandolier",
                                 "key_data_cd",
                                 "key_pyramid",
                                 "key_data_spinner",
                                 "key_pass",
                                 "key_blue_key",
                                 "key_red_key",
                                 "key_green_key",
                                 "key_commander_head",
                                 "key_airstrike_target"};

// The one rule all items share, which is why its name is empty: code that holds a rule must take
// the classname from the entity, not from the rule.
constexpr ClassRule ItemRule{"", Rule::Item};

// The classes and items by name, made once: a map has thousands of entities
// to look up.
const std::unordered_map<std::string_view, const ClassRule*>& rulesByName()
{
    // A function-local static is built on the first call, and by one thread only. The keys are
    // views of string literals, so they never dangle. emplace keeps the first entry for a name; no
    // name is in both tables now, so the order of the two loops does not matter yet.
    static const auto byName = [] {
        std::unordered_map<std::string_view, const ClassRule*> m;
        for (const ClassRule& c : Classes) m.emplace(c.name, &c);
        for (const char* item : Items) m.emplace(item, &ItemRule);
        return m;
    }();
    return byName;
}

// The rule for a classname as the game looks it up, or null. The one name
// it compares ignoring case is the old bar machine gun, spawned as a
// grenade launcher.
const ClassRule* ruleOf(std::string_view cls)
{
    // The lookup is by exact letters, so "Cast_Punk" is not found here and ends up in
    // unknownClass. Lowering the name first would list files for an entity the game never spawns.
    const auto found = rulesByName().find(cls);
    if (found != rulesByName().end()) return found->second;
    if (asciiLower(cls) == "weapon_barmachinegun") return &ItemRule;
    return nullptr;
}

// A known classname written in other letters ("Cast_Punk"), or null.
const char* knownIgnoringCase(std::string_view cls)
{
    // Lowering only the name asked for is enough because the table's keys are all lower case; a
    // key with a capital could never be matched here.
    const auto found = rulesByName().find(asciiLower(cls));
    // data() can serve as a C string because the key views a whole literal, closing NUL included.
    // A key cut out of a longer string would break this.
    return found != rulesByName().end() ? found->first.data() : nullptr;
}

// Scans one map. It holds references, so the InstallFiles and the result must outlive it, and it
// must be kept for the whole map, since it remembers which models were already opened.
class Scanner {
public:
    Scanner(const InstallFiles& files, DeepScanResult& result) : m_files(files), m_result(result) {}

    // The class and number come first because blankKeys and every later warning name the entity by
    // them. Blank-edged keys and object bounds are then handled whatever the class is, before the
    // rule is looked up.
    void entity(const Entity& e, size_t number)
    {
        m_cls = e.classname();
        m_number = number;
        blankKeys(e);
        for (const EntityKey& k : e.keys) {
            const std::string key = asciiLower(k.key);
            // The prefix is 21 characters long, so a key of 22 has just one more, at index 21:
            // "objectbounds_filename3" counts, while "objectbounds_filename9" and
            // "objectbounds_filename10" do not. The length is tested before key[21] is read, and
            // asWritten comes last because it warns as it answers.
            if (startsWith(key, "objectbounds_filename") && key.size() == 22 && key[21] >= '1' && key[21] <= '8' &&
                !k.value.empty() && asWritten(k.key, k.value))
                model(k.key, k.value);
        }
        const ClassRule* rule = ruleOf(m_cls);
        if (!rule) {
            unknownClass();
            return;
        }
        switch (rule->rule) {
        case Rule::Item:
            // A model value with another ending is passed over without a warning. The value still
            // goes through value(), so a backslash in it is reported whatever the ending.
            if (const std::string* v = value(e, "model");
                v && (endsWithIgnoringCase(*v, ".md2") || endsWithIgnoringCase(*v, ".mdx") ||
                      endsWithIgnoringCase(*v, ".sp2")))
                model("model", *v);
            break;
        case Rule::Character:
            character(e, *rule);
            break;
        case Rule::Cutscene:
            if (const std::string* names = value(e, "name")) cutscene(*names);
            break;
        case Rule::PathCornerCast:
            if (const std::string* name = value(e, "name"); name && !name->empty()) {
                if (endsWithIgnoringCase(*name, ".wav")) add("sound/", *name, FindingKind::Sound, "name");
                else noExtension("name", *name, "Nothing is listed for it.");
            }
            break;
        case Rule::World:
            if (const std::string* next = value(e, "nextmap")) nextMaps("nextmap", *next);
            // Only the extra reflection picture is looked for here; the sky name itself already
            // comes from the ordinary read of the entities lump.
            if (const std::string* sky = value(e, "sky"); sky && !sky->empty()) windowReflection(*sky);
            break;
        case Rule::ChangeLevel:
            if (const std::string* next = value(e, "map")) nextMaps("map", *next);
            break;
        case Rule::Train:
            // Here a ".wav" ending is the mistake, the reverse of SoundAsWritten below:
            // "train1.wav" would be looked for as "train1.wav.wav". A value without the ending
            // draws no warning, and neither kind adds a finding.
            if (const std::string* noise = value(e, "noise"); noise && endsWithIgnoringCase(*noise, ".wav"))
                warn(entityName() + " has \"noise\" \"" + *noise +
                     "\": the game adds \".wav\" itself on this class and looks for \"" + *noise +
                     ".wav\", which does not exist, so the train moves in silence. Leave out the \".wav\".");
            break;
        case Rule::SoundAsWritten:
            if (const std::string* noise = value(e, "noise"); noise && !endsWithIgnoringCase(*noise, ".wav"))
                noExtension("noise", *noise, "Write \"" + *noise + ".wav\".");
            break;
        }
    }

    void routeFile(const std::string& mapName)
    {
        // The game writes it for single-player maps; ship it when it is there.
        const std::string name = "navdata/" + mapName + ".nav";
        // Listed only when it is on disk, so a map without the file is not reported as lacking it.
        // Class, key and model stay empty because no entity names this file.
        if (!m_files.onDisk(name).empty()) m_result.findings.push_back({name, FindingKind::Other, "", "", ""});
    }

    void warn(std::string text) { m_result.warnings.push_back(std::move(text)); }

private:
    const InstallFiles& m_files;
    DeepScanResult& m_result;
    std::set<std::string> m_modelsRead; // by pakKey, each model's skins once
    std::string m_cls;                  // the entity at hand: its classname as written
    size_t m_number = 0;                // and its place in the map

    std::string entityName() const
    {
        // Gives, for instance, "The func_train (entity 12)". The number is the entity's index in
        // the list, counted from 0, so the first entity of the map is entity 0.
        return "The " + (m_cls.empty() ? std::string("entity") : m_cls) + " (entity " + std::to_string(m_number) + ")";
    }

    // Whether the game reads the value as written: it takes a backslash as
    // an escape ("\n" a line break, any other backslash swallows the
    // character after it), so such a value never names the file meant.
    bool asWritten(const std::string& key, const std::string& value)
    {
        // Answers and warns in one step: asking twice about the same value would put the same
        // warning in the result twice.
        if (value.find('\\') == std::string::npos) return true;
        warn(entityName() + " has \"" + key + "\" \"" + value +
             "\": the game reads a backslash in a value as an escape (\"\\n\" becomes a line break, any other "
             "backslash swallows the character after it), so it never gets the name written. Nothing is listed "
             "for it; write forward slashes.");
        return false;
    }

    // The value of key as the game reads it, or null (absent, or warned about).
    const std::string* value(const Entity& e, const std::string& key)
    {
        // Null stands for both an absent key and a refused value, which suits callers that do
        // nothing either way. character() has to tell the two apart and so does not use this.
        const std::string* v = e.value(key);
        return v && asWritten(key, *v) ? v : nullptr;
    }

    void unknownClass()
    {
        // Reached only when ruleOf found nothing, so a match here means that just the letter case
        // differs. A class that is neither a near match nor named "cast_..." passes in silence,
        // because the tables hold only the classes this scan follows.
        const char* known = knownIgnoringCase(m_cls);
        if (known) {
            warn("The entity " + std::to_string(m_number) + " has \"classname\" \"" + m_cls +
                 "\": the game matches class names letter for letter and knows \"" + known +
                 "\", so it spawns nothing there. Nothing is listed for it.");
        } else if (startsWith(asciiLower(m_cls), "cast_")) {
            warn("The entity " + std::to_string(m_number) + " has \"classname\" \"" + m_cls +
                 "\": the game has no such character and spawns nothing there. Nothing is listed for it.");
        }
    }

    void noExtension(const std::string& key, const std::string& sound, const std::string& advice)
    {
        warn(entityName() + " has \"" + key + "\" \"" + sound +
             "\": the game plays this sound by the name as written and adds no \".wav\", so it looks for sound/" +
             sound + " and plays nothing. " + advice);
    }

    // The gate for names taken from the map or from a model: true means that exactly one finding
    // was appended, which model() counts on. With model given, the name came from inside that
    // model, so class and key are left empty. Repeats are not filtered: two entities naming one
    // sound give two findings.
    bool add(std::string_view folder, std::string_view value, FindingKind kind, const std::string& key,
             const std::string& model = {})
    {
        std::string path;
        // gamePath refuses the same names but says nothing; testing first is what gives the mapper
        // the reason. Only the value is tested, since folder is the scan's own text.
        if (const std::string reason = unsafeNameReason(value); !reason.empty()) {
            const std::string named =
                model.empty() ? "The " + (m_cls.empty() ? std::string("entity") : m_cls) + "'s \"" + key + "\""
                              : "The model " + model;
            warn(named + " names \"" + shownName(value) + "\": " + reason + ". It is not listed.");
            return false;
        }
        // An empty path is what remains of a value such as "./" with no folder: there is no file
        // to list, and no warning is given.
        if (!gamePath(folder, value, path) || path.empty()) return false;
        m_result.findings.push_back({path, kind, model.empty() ? m_cls : "", model.empty() ? key : "", model});
        return true;
    }

    void model(const std::string& key, std::string_view value)
    {
        if (!add("", value, FindingKind::Other, key)) return;
        // A copy, not a reference: the add calls for the skins below append to the same vector and
        // may move its elements. Taking it from the finding also gives the tidied path rather than
        // the value as written.
        const std::string path = m_result.findings.back().name;
        ModelKind kind;
        if (endsWithIgnoringCase(path, ".md2")) kind = ModelKind::Md2;
        else if (endsWithIgnoringCase(path, ".mdx")) kind = ModelKind::Mdx;
        else if (endsWithIgnoringCase(path, ".sp2")) kind = ModelKind::Sp2;
        else return;
        // The name is recorded before the file is read, so a broken model is opened and warned
        // about once, however many entities use it. The model's own finding was already added
        // above and does appear for each of them.
        if (!m_modelsRead.insert(pakKey(path)).second) return;
        std::string bytes;
        const std::string loose = m_files.onDisk(path);
        // A loose file takes precedence over the pak. When it exists but cannot be read, the pak
        // is not tried in its place.
        const bool read = loose.empty() ? m_files.readFromPak(path, bytes) : readFileBytes(loose, bytes);
        if (!read) return; // not there: the check for missing files names it
        std::vector<std::string> skins;
        std::string error;
        if (!readModelSkins(bytes, kind, skins, error)) {
            warn("The model " + path + " cannot be read (" + error +
                 "): the game will not show it, and its skins are not listed.");
            return;
        }
        for (const std::string& skin : skins) add("", skin, FindingKind::Other, "", path);
    }

    // A cut-scene's precache list: names split at single blanks, each taken
    // by its last three letters, exactly as written.
    void cutscene(std::string_view names)
    {
        // Two blanks in a row give an empty part: "a.wav  b.md2" splits into "a.wav", "" and
        // "b.md2", and the empty one is refused below. A single blank at the very end gives none,
        // because i then equals the size and the loop stops.
        std::vector<std::string_view> parts;
        for (size_t i = 0; i < names.size();) {
            const size_t blank = std::min(names.find(' ', i), names.size());
            parts.push_back(names.substr(i, blank - i));
            i = blank + 1;
        }
        // The lengths are all checked before the first part is listed, so one bad part leaves
        // nothing listed from the whole value. The lower limit also makes the three-letter cut and
        // front() below valid.
        for (std::string_view part : parts) {
            if (part.size() < 5 || part.size() > 63) {
                warn(entityName() + " has \"name\" \"" + std::string(names) +
                     "\": the game splits it at single blanks and refuses to load the map (\"Bad precache "
                     "string\") at \"" +
                     std::string(part) +
                     "\", as at any empty part or one shorter than 5 or longer than 63 characters. Nothing is "
                     "listed for it.");
                return;
            }
        }
        for (std::string_view part : parts) {
            // The match is by exact letters, so a part ending in "MD2" fits no branch and is
            // passed over without a warning.
            const std::string_view type = part.substr(part.size() - 3);
            if (type == "md2" || type == "mdx") {
                model("name", part);
            } else if (type == "wav") {
                add("sound/", part, FindingKind::Sound, "name");
            } else if (type == "pcx" && part.front() == '/') {
                // The leading slash only marks the name as a full path and is taken off before the
                // check: "/pics/a.pcx" is listed as pics/a.pcx.
                add("", part.substr(1), FindingKind::Other, "name");
            } else if (type == "pcx") {
                warn(entityName() + " names the picture \"" + std::string(part) +
                     "\" in \"name\": the game takes a picture's name as its path only when it begins with a "
                     "slash (\"/pics/" +
                     std::string(part) + "\"); this one it looks for as pics/" + std::string(part) +
                     ".pcx. It is not listed.");
            }
        }
    }

    void character(const Entity& e, const ClassRule& rule)
    {
        // Read directly and not through value(), because absent and refused differ here: an absent
        // key may fall back to the default skins, while a value with a backslash must list
        // nothing.
        const std::string* written = e.value("art_skins");
        if (written && !asWritten("art_skins", *written)) return;
        if (!rule.actors) {
            if (written)
                warn(entityName() + " has \"art_skins\" \"" + *written +
                     "\": this character has fixed skins and never reads the key. Nothing is listed for it.");
            return;
        }
        if (!written && !rule.defaultSkins) return; // the skins inside its models
        const std::string numbers = written ? *written : "001 001 001";
        // substr throws when its start lies past the end, so field may only be called once the
        // length is known to be 11. The chain of conditions below tests that first.
        const auto field = [&](size_t at) { return numbers.substr(at, 3); };
        // In "001 002 003" the fields start at 0, 4 and 8, with blanks at 3 and 7. The search from
        // 8 covers the last field, so a blank inside any of the three fails the test; letters
        // instead of digits pass.
        const bool fields = numbers.size() == 11 && numbers[3] == ' ' && numbers[7] == ' ' &&
                            numbers.find(' ', 8) == std::string::npos && field(0).find(' ') == std::string::npos &&
                            field(4).find(' ') == std::string::npos;
        if (!fields) {
            warn(entityName() + " has \"art_skins\" \"" + numbers +
                 "\": the game reads three 3-character skin numbers at fixed places, as in \"001 001 001\", and "
                 "gets no skins from this. Nothing is listed for it.");
            return;
        }
        // When the default numbers are used, the map has no art_skins key to point at, so the
        // finding names the classname as its cause.
        const std::string key = written ? "art_skins" : "classname";
        const std::string folder = std::string("models/actors/") + rule.actors + "/";
        const char* parts[] = {"head_", "body_", "legs_"};
        for (size_t i = 0; i < 3; ++i) {
            // 4 * i gives the field starts 0, 4 and 8. A cast_punk without art_skins thus yields
            // models/actors/punk/head_001.tga, then body_001.tga and legs_001.tga in the same
            // folder.
            const std::string skin = parts[i] + field(4 * i);
            if (!add(folder, skin + ".tga", FindingKind::Other, key)) continue;
            for (const char* pain : {"p1", "p2"}) {
                const std::string variant = folder + skin + pain + ".tga";
                // The pain variants are optional: they are listed only when on disk, so a missing
                // one is never reported. A base skin that add refused skips them too.
                if (!m_files.onDisk(variant).empty()) add("", variant, FindingKind::Other, key);
            }
        }
    }

    // A level to go to, as the server starts it: parts joined by "+" are
    // played in turn; in each, "$" starts the spawn point and a leading "*"
    // marks a new unit. A film, a demo or a picture is played instead of a
    // map by its ending.
    void nextMaps(const std::string& key, std::string_view levels)
    {
        // "*intro.cin+base$start" gives video/intro.cin, then maps/base.bsp. After the last part i
        // becomes size + 1, which ends the loop; an empty value makes one pass and lists nothing.
        for (size_t i = 0; i <= levels.size();) {
            const size_t plus = std::min(levels.find('+', i), levels.size());
            std::string_view level = levels.substr(i, plus - i);
            i = plus + 1;
            level = level.substr(0, level.find('$'));
            if (!level.empty() && level.front() == '*') level.remove_prefix(1);
            if (level.empty()) continue;
            // The length test keeps size() - 4 from wrapping round on short names such as "dm1".
            // It also wants something before the ending, so a bare ".cin" is treated as a map
            // name.
            const std::string_view ending = level.size() > 4 ? level.substr(level.size() - 4) : std::string_view();
            if (ending == ".cin") add("video/", level, FindingKind::Other, key);
            else if (ending == ".dm2") add("demos/", level, FindingKind::Other, key);
            else if (ending == ".pcx" || ending == ".tga") add("pics/", level, FindingKind::Other, key);
            else if (endsWithIgnoringCase(level, ".bsp"))
                warn(entityName() + " has \"" + key + "\" \"" + std::string(levels) +
                     "\": the game adds \".bsp\" itself and looks for maps/" + std::string(level) +
                     ".bsp. Nothing is listed for it; leave out the \".bsp\".");
            else add("maps/", std::string(level) + ".bsp", FindingKind::Other, key);
        }
    }

    void windowReflection(const std::string& sky)
    {
        // The server sends it to players beside the six faces when it exists.
        std::string path;
        // The suffix joins the name directly, so the sky "dusk" is looked for as
        // env/duskwinrefl.tga. gamePath runs first, so an unsafe name never reaches the disk
        // lookup.
        if (gamePath("env/", sky + "winrefl.tga", path) && !m_files.onDisk(path).empty())
            add("", path, FindingKind::Other, "sky");
    }

    void blankKeys(const Entity& e)
    {
        for (const EntityKey& k : e.keys) {
            if (k.key.empty() || (!isBlank(k.key.front()) && !isBlank(k.key.back()))) continue;
            std::string trimmed = k.key;
            // A key of blanks alone ends up empty without an error: the first search finds nothing
            // and erases it all, and in the second npos + 1 wraps to 0. Blanks inside a name are
            // kept.
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
            warn("The key \"" + k.key + "\" of " + (m_cls.empty() ? std::string("an entity") : m_cls) + " (entity " +
                 std::to_string(m_number) + ") has a blank before or after its name: the game does not take it for \"" +
                 trimmed + "\" and ignores its value \"" + k.value + "\".");
        }
    }
};

} // namespace

// Joins folder and value into a path with single forward slashes: "sound/" and "world//.\fan.wav"
// give sound/world/fan.wav. Letter case is kept. A ".." part would be kept as well, not resolved,
// so the name check has to come first. On false, path is left untouched; on true it can still be
// empty, which callers must test.
bool gamePath(std::string_view folder, std::string_view value, std::string& path)
{
    if (!unsafeNameReason(value).empty()) return false;
    std::string whole(folder);
    whole += value;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= whole.size()) {
        size_t end = whole.find_first_of("/\\", i);
        if (end == std::string::npos) end = whole.size();
        const std::string part = whole.substr(i, end - i);
        i = end + 1;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    path.clear();
    for (const std::string& p : parts) {
        if (!path.empty()) path += '/';
        path += p;
    }
    return true;
}

void deepScan(const std::vector<Entity>& entities, const std::string& mapName, const InstallFiles& files,
              DeepScanResult& result)
{
    // One Scanner for all entities, so that a model shared by many of them is opened once. The
    // result is not cleared first: what the caller already had in it stays in front.
    Scanner scanner(files, result);
    for (size_t i = 0; i < entities.size(); ++i) scanner.entity(entities[i], i);
    scanner.routeFile(mapName);
}

std::string deepScanWarning(const std::string& mapPath, const std::vector<std::string>& lines)
{
    // No lines give an empty string, so a caller gets no heading with nothing under it.
    if (lines.empty()) return {};
    return mapWarning("The deep scan of " + shownName(mapPath) + " found what the game will not do as the map says:",
                      lines);
}

std::string missingOnDiskText(size_t count)
{
    // Only 1 takes the singular, so 0 reads "0 files missing on disk".
    return std::to_string(count) + (count == 1 ? " file" : " files") + " missing on disk";
}

} // namespace maps
