/*
 * Reads and writes the window's conveniences in the ini file and does the arithmetic for placing
 * the window on a screen. Each function opens the file anew by its path, so the one state held
 * between calls is the path list inside RecentMaps. Recent maps and the window's place are written
 * through remember(), which swallows failures, while storeMark lets them reach its caller. A
 * stored place is read by readWindowPlace and can then be passed through fitIntoWorkArea.
 */
#include "Settings.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace session {

const char* markKey(Mark mark)
{
    switch (mark) {
    case Mark::DeepScan:
        return "DeepScan";
    case Mark::ReplaceArchive:
        return "ReplaceArchive";
    case Mark::VerifyAfterPacking:
        return "VerifyAfterPacking";
    case Mark::PackNotes:
        return "PackNotes";
    case Mark::FollowNextMaps:
        return "FollowNextMaps";
    }
    // Reached only by a value without a case above; a new Mark needs one, or it would be read and
    // written under an empty key.
    return "";
}

bool readMark(const std::string& settingsFile, Mark mark)
{
    return platform::IniFile(settingsFile).readString("Options", markKey(mark), "0") == "1";
}

void storeMark(const std::string& settingsFile, Mark mark, bool checked)
{
    platform::IniFile(settingsFile).writeString("Options", markKey(mark), checked ? "1" : "0");
}

void remember(const std::string& settingsFile, const std::string& section, const std::string& key,
              const std::string& value)
{
    if (!platform::fileExists(settingsFile)) return;
    try {
        platform::IniFile ini(settingsFile);
        // An absent key reads as empty, so storing an empty value where there is no entry leaves
        // the file untouched.
        if (ini.readString(section, key, "") != value) ini.writeString(section, key, value);
    } catch (const std::exception&) {
        // The settings the user types are reported by their own windows.
    }
}

std::string lastFolder(const std::string& settingsFile, const std::string& appDir, const std::string& windowKey,
                       const std::string& pathKey)
{
    const platform::IniFile ini(settingsFile);
    const std::string last = ini.readString("Window", windowKey, "");
    if (!last.empty() && platform::directoryExists(last)) return last;
    return ini.readString("Path", pathKey, appDir);
}

void RecentMaps::load(const std::string& settingsFile)
{
    m_paths.clear();
    const platform::IniFile ini(settingsFile);
    for (size_t i = 1; i <= Kept; ++i) {
        std::string path = ini.readString("Recent Maps", "Map" + std::to_string(i), "");
        // Empty slots are skipped, so a gap in the numbering closes up, and of equal paths the
        // first keeps its position.
        if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end())
            m_paths.push_back(std::move(path));
    }
}

void RecentMaps::add(const std::vector<std::string>& paths, const std::string& settingsFile)
{
    for (const std::string& path : paths) {
        const std::string full = std::filesystem::absolute(path).lexically_normal().string();
        // Erasing before inserting moves a known path instead of doubling it: adding a, then b to
        // the list b, c gives b, a, c.
        m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), full), m_paths.end());
        m_paths.insert(m_paths.begin(), full);
    }
    if (m_paths.size() > Kept) m_paths.resize(Kept);
    // Slots past the end of a short list are overwritten with empty text, or their old paths would
    // return at the next load.
    for (size_t i = 0; i < Kept; ++i)
        remember(settingsFile, "Recent Maps", "Map" + std::to_string(i + 1), i < m_paths.size() ? m_paths[i] : "");
}

std::vector<RecentItem> recentItems(const RecentMaps& recent)
{
    std::vector<RecentItem> items;
    for (const std::string& path : recent.paths()) {
        // Appended piece by piece: GCC 12 at -O3 takes "&" + a temporary
        // for an overlapping copy (-Wrestrict).
        std::string text(1, '&');
        // The item is not in the list yet, so its size plus one numbers the items from 1.
        text += std::to_string(items.size() + 1);
        text += ' ';
        for (const char c : path) text += c == '&' ? "&&" : std::string(1, c);
        items.push_back({std::move(text), path, platform::fileExists(path)});
    }
    return items;
}

// For left 0 and width 4 the pixels are 0 to 3, and (0 + 4 - 1) / 2 gives 1. Doubling in 64 bits
// keeps a large coordinate from overflowing.
int centreX(const Rect& r) { return int((int64_t(r.left) * 2 + r.width - 1) / 2); }
int centreY(const Rect& r) { return int((int64_t(r.top) * 2 + r.height - 1) / 2); }

namespace {
const char* const PlaceKeys[] = {"Left", "Top", "Width", "Height"};
}

std::optional<Rect> readWindowPlace(const std::string& settingsFile)
{
    const platform::IniFile ini(settingsFile);
    int place[4];
    for (int i = 0; i < 4; ++i) {
        const std::string value = ini.readString("Window", PlaceKeys[i], "");
        const char* end = value.data() + value.size();
        const auto [stop, error] = std::from_chars(value.data(), end, place[i]);
        // The number must fill the whole value: "12px" stops early and is refused, as is one too
        // large for an int.
        if (value.empty() || error != std::errc() || stop != end) return std::nullopt;
    }
    // Left and top may be negative; only the size is restricted.
    if (place[2] <= 0 || place[3] <= 0) return std::nullopt;
    return Rect{place[0], place[1], place[2], place[3]};
}

void rememberWindowPlace(const std::string& settingsFile, const Rect& place)
{
    const int values[] = {place.left, place.top, place.width, place.height};
    for (int i = 0; i < 4; ++i) remember(settingsFile, "Window", PlaceKeys[i], std::to_string(values[i]));
}

Rect fitIntoWorkArea(const Rect& wanted, const Rect& workArea)
{
    Rect fitted = wanted;
    // The size is cut first because clamp needs an upper bound no lower than its lower one. In an
    // area from 0 to 1920, left 1800 with width 400 becomes 1520.
    fitted.width = std::min(wanted.width, workArea.width);
    fitted.height = std::min(wanted.height, workArea.height);
    fitted.left = std::clamp(wanted.left, workArea.left, workArea.left + workArea.width - fitted.width);
    fitted.top = std::clamp(wanted.top, workArea.top, workArea.top + workArea.height - fitted.height);
    return fitted;
}

} // namespace session
