/*
 * Turns the folder open in the insert dialog into list entries. insertPrefix derives the folder
 * part, or nothing when the folder counts as outside the install path. prefixLabel shows that
 * result, and insertPicked puts it before each picked name and hands the entries to the intake.
 */
#include "InsertPrefix.h"

#include "MapIntake.h"

#include "platform/Text.h"

#include <algorithm>

namespace maps {

namespace {

// Every occurrence, left to right and not overlapping.
std::string removeIgnoringCase(std::string_view text, std::string_view what)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= what.size() && platform::equalIgnoringCase(text.substr(i, what.size()), what)) {
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> insertPrefix(std::string_view dir, std::string_view installPath, char separator)
{
    // An empty install path must stop here: removeIgnoringCase would match it without moving on
    // and never end.
    if (installPath.empty() || dir.find(installPath) == std::string_view::npos) return std::nullopt;
    std::string prefix = removeIgnoringCase(dir, installPath);
    std::replace(prefix.begin(), prefix.end(), separator, '/');
    // "/g/Kingpin/main/maps" below "/g/Kingpin" becomes "/main/maps/"; the install folder itself
    // leaves nothing and becomes "/".
    prefix += '/';
    return prefix;
}

std::string prefixLabel(const std::optional<std::string>& prefix) { return prefix ? *prefix : "<not available>"; }

std::string invalidInstallPathText(std::string_view installPath)
{
    return "Invalid path \"" + std::string(installPath) + "\"";
}

bool insertPicked(MapIntake& intake, const std::optional<std::string>& prefix, const std::vector<std::string>& picked)
{
    // A folder without a prefix gives no entries.
    if (picked.empty() || !prefix) return false;
    for (const std::string& name : picked) intake.addByHand(*prefix + name);
    return true;
}

} // namespace maps
