#include "DeepScan.h"

#include "ModelSkins.h"

#include "platform/InputFile.h"
#include "platform/Text.h"

#include <set>

namespace maps {

namespace {

using platform::asciiLower;

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool endsWithIgnoringCase(std::string_view s, std::string_view suffix)
{
    return s.size() >= suffix.size() && asciiLower(s.substr(s.size() - suffix.size())) == suffix;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> words(std::string_view text)
{
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        size_t end = i;
        while (end < text.size() && !isBlank(text[end])) ++end;
        if (end > i) out.push_back(text.substr(i, end - i));
        i = end;
    }
    return out;
}

bool readFileBytes(const std::string& path, std::string& bytes)
{
    platform::InputFile file;
    uint64_t size = 0;
    if (!file.open(path) || !file.size(size)) return false;
    bytes.resize(size_t(size));
    return bytes.empty() || file.readAt(0, bytes.data(), bytes.size());
}

class Scanner {
public:
    Scanner(const InstallFiles& files, DeepScanResult& result) : m_files(files), m_result(result) {}

    void entity(const Entity& e, size_t number)
    {
        const std::string cls = e.classname();
        blankKeys(e, cls, number);
        for (const EntityKey& k : e.keys) {
            const std::string key = asciiLower(k.key);
            if (key == "model") {
                // "*12" names a brush model inside the map, not a file.
                const std::string& v = k.value;
                if (endsWithIgnoringCase(v, ".md2") || endsWithIgnoringCase(v, ".mdx") ||
                    endsWithIgnoringCase(v, ".sp2"))
                    model(cls, k.key, v);
            } else if (startsWith(key, "objectbounds_filename") && key.size() == 22 && key[21] >= '1' &&
                       key[21] <= '8' && !k.value.empty()) {
                model(cls, k.key, k.value);
            }
        }
        if (cls == "misc_cutscene_trigger" || cls == "misc_cutscene_camera" || cls == "misc_use_cutscene") {
            if (const std::string* names = e.value("name")) cutscene(cls, *names);
        } else if (cls == "path_corner_cast") {
            const std::string* name = e.value("name");
            if (name && !name->empty()) add("sound/", *name, FindingKind::Sound, cls, "name");
        } else if (startsWith(cls, "cast_") && cls.size() > 5) {
            character(e, cls);
        } else if (cls == "worldspawn") {
            if (const std::string* next = e.value("nextmap")) nextMap(cls, "nextmap", *next);
        } else if (cls == "target_changelevel") {
            // "sy_h$from_bar": the map, then the spawn point in it.
            if (const std::string* next = e.value("map")) nextMap(cls, "map", next->substr(0, next->find('$')));
        }
        if (cls == "func_train" || cls == "func_train_rotating") {
            const std::string* noise = e.value("noise");
            if (noise && endsWithIgnoringCase(*noise, ".wav"))
                warn("The " + cls + " (entity " + std::to_string(number) + ") has \"noise\" \"" + *noise +
                     "\": the game adds \".wav\" itself on this class and looks for \"" + *noise +
                     ".wav\", which does not exist, so the train moves in silence. Leave out the \".wav\".");
        }
    }

    void routeFile(const std::string& mapName)
    {
        // The game writes it for single-player maps; ship it when it is there.
        const std::string name = "navdata/" + mapName + ".nav";
        if (!m_files.onDisk(name).empty()) m_result.findings.push_back({name, FindingKind::Other, "", "", ""});
    }

    void warn(std::string text) { m_result.warnings.push_back(std::move(text)); }

private:
    const InstallFiles& m_files;
    DeepScanResult& m_result;
    std::set<std::string> m_modelsRead; // by pakKey, each model's skins once

    bool add(std::string_view folder, std::string_view value, FindingKind kind, const std::string& cls,
             const std::string& key, const std::string& model = {})
    {
        std::string path;
        const bool inside = gamePath(folder, value, path);
        if (inside && path.empty()) return false;
        if (!inside) {
            const std::string named = model.empty() ? "The " + (cls.empty() ? std::string("entity") : cls) +
                                                          "'s \"" + key + "\""
                                                    : "The model " + model;
            warn(named + " names \"" + std::string(value) +
                 "\", which lies outside the game folder main/: the game cannot load it there, and it is not listed.");
            return false;
        }
        m_result.findings.push_back({path, kind, cls, key, model});
        return true;
    }

    void model(const std::string& cls, const std::string& key, std::string_view value)
    {
        if (!add("", value, FindingKind::Other, cls, key)) return;
        const std::string path = m_result.findings.back().name;
        ModelKind kind;
        if (endsWithIgnoringCase(path, ".md2")) kind = ModelKind::Md2;
        else if (endsWithIgnoringCase(path, ".mdx")) kind = ModelKind::Mdx;
        else return;
        if (!m_modelsRead.insert(pakKey(path)).second) return;
        std::string bytes;
        const std::string loose = m_files.onDisk(path);
        const bool read = loose.empty() ? m_files.readFromPak(path, bytes) : readFileBytes(loose, bytes);
        if (!read) return; // not there: the check for missing files names it
        std::vector<std::string> skins;
        std::string error;
        if (!readModelSkins(bytes, kind, skins, error)) {
            warn("The model " + path + " cannot be read (" + error +
                 "): the game will not show it, and its skins are not listed.");
            return;
        }
        for (const std::string& skin : skins) add("", skin, FindingKind::Other, "", "", path);
    }

    void cutscene(const std::string& cls, std::string_view names)
    {
        for (std::string_view w : words(names)) {
            if (endsWithIgnoringCase(w, ".md2") || endsWithIgnoringCase(w, ".mdx")) model(cls, "name", w);
            else if (endsWithIgnoringCase(w, ".wav")) add("sound/", w, FindingKind::Sound, cls, "name");
            else if (endsWithIgnoringCase(w, ".pcx")) add("pics/", w, FindingKind::Other, cls, "name");
        }
    }

    void character(const Entity& e, const std::string& cls)
    {
        const std::string type = cls.substr(5);
        const std::string* written = e.value("art_skins");
        const std::string key = written ? "art_skins" : "classname";
        std::vector<std::string_view> numbers = words(written ? *written : std::string_view());
        // Missing numbers are the default ones, as for a character without the key.
        while (numbers.size() < 3) numbers.push_back("001");
        const char* parts[] = {"head_", "body_", "legs_"};
        for (size_t i = 0; i < 3; ++i) {
            const std::string skin = std::string(parts[i]) + std::string(numbers[i]);
            if (!add("models/actors/" + type + "/", skin + ".tga", FindingKind::Other, cls, key)) continue;
            for (const char* pain : {"p1", "p2"}) {
                const std::string variant = "models/actors/" + type + "/" + skin + pain + ".tga";
                if (!m_files.onDisk(variant).empty()) add("", variant, FindingKind::Other, cls, key);
            }
        }
    }

    void nextMap(const std::string& cls, const std::string& key, std::string_view name)
    {
        if (name.empty()) return;
        std::string file(name);
        if (!endsWithIgnoringCase(file, ".bsp")) file += ".bsp";
        add("maps/", file, FindingKind::Other, cls, key);
    }

    void blankKeys(const Entity& e, const std::string& cls, size_t number)
    {
        for (const EntityKey& k : e.keys) {
            if (k.key.empty() || (!isBlank(k.key.front()) && !isBlank(k.key.back()))) continue;
            std::string trimmed = k.key;
            trimmed.erase(0, trimmed.find_first_not_of(" \t"));
            trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
            warn("The key \"" + k.key + "\" of " + (cls.empty() ? std::string("an entity") : cls) + " (entity " +
                 std::to_string(number) + ") has a blank before or after its name: the game does not take it for \"" +
                 trimmed + "\" and ignores its value \"" + k.value + "\".");
        }
    }
};

} // namespace

bool gamePath(std::string_view folder, std::string_view value, std::string& path)
{
    std::string whole(folder);
    whole += value;
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= whole.size()) {
        size_t end = whole.find_first_of("/\\", i);
        if (end == std::string::npos) end = whole.size();
        const std::string part = whole.substr(i, end - i);
        i = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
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
    Scanner scanner(files, result);
    for (size_t i = 0; i < entities.size(); ++i) scanner.entity(entities[i], i);
    scanner.routeFile(mapName);
}

std::string deepScanWarning(const std::string& mapPath, const std::vector<std::string>& lines)
{
    if (lines.empty()) return {};
    std::string text = "The deep scan of " + mapPath + " found what the game will not do as the map says:";
    for (const std::string& line : lines) text += "\n\n" + line;
    return text;
}

std::string missingOnDiskText(size_t count)
{
    return std::to_string(count) + (count == 1 ? " file" : " files") + " missing on disk";
}

} // namespace maps
