/*
 * Builds the sentences the main window shows from plain values such as names, counts, paths and a
 * pack outcome. The functions share no state, show nothing themselves and can be called in any
 * order; the result is returned for the caller to display. The two that take a list of strings,
 * and the one for packing problems, return an empty string for an empty list, so a caller can take
 * that as nothing to show.
 */
#include "Texts.h"

#include "platform/Paths.h"

namespace session {

std::string mapLinesText(const std::string& mapName, size_t lines)
{
    return mapName + ": " + std::to_string(lines) + (lines == 1 ? " line" : " lines");
}

std::string missingTipText(const std::string& install, const std::vector<std::string>& entries)
{
    if (entries.empty()) return {};
    std::string text = "Missing under " + install + ":";
    for (const std::string& entry : entries) text += "\n" + entry;
    return text;
}

std::string lineExplanationText(const std::vector<maps::EntrySource>* sources, bool missing, bool leftOut)
{
    std::string text = sources ? maps::describeSources(sources) : "inserted";
    if (missing) text += "\nMissing under the install folder: packing cannot take it from there.";
    if (leftOut) text += "\nLeft out: not packed in this run (\"Include Again\" takes it back).";
    return text;
}

std::string unfoundMapsWarning(const std::vector<std::string>& maps, const std::string& install)
{
    if (maps.empty()) return {};
    const bool one = maps.size() == 1;
    std::string text = std::string(one ? "This map is" : "These maps are") + " not in " +
                       platform::joinPath(platform::joinPath(install, "main"), "maps") +
                       ", and \"Extract to ZIP...\" will not find " + (one ? "it" : "them") +
                       ": it takes every file it packs, the maps too, from the main folder of the install path.\n";
    for (const std::string& path : maps) text += "\n" + path;
    text += std::string("\n\nCopy ") + (one ? "it" : "them") + " there before packing.";
    return text;
}

std::string withZipExtension(const std::string& name)
{
    // A dot counts as an extension only behind the last separator. In "out.d/release" the dot is
    // at 3 and the separator at 5, so ".zip" is appended; "release.pk" stays as typed.
    size_t slash = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i)
        if (platform::isSeparator(name[i])) slash = i;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + ".zip";
}

std::string offeredArchiveName(const maps::MapIntake* lists)
{
    // Has to come first, as front() below needs at least one map.
    if (!lists || lists->addedMaps().empty()) return {};
    return maps::mapNameOf(lists->addedMaps().front().path) + ".zip";
}

std::string problemsText(const packaging::PackOutcome& outcome)
{
    if (outcome.problems.empty()) return {};
    std::string text = "These files could not be packed:";
    // The reason is added only for a problem that names an entry; without one, p.why is not shown.
    for (const packaging::PackProblem& p : outcome.problems)
        text += "\n" + p.text + (p.entry.empty() ? "" : " (" + p.why + ")");
    return text;
}

std::string conversionFailureText(int result, const std::string& reason, const std::string& archive)
{
    return "The self-extracting program could not be made (result code " + std::to_string(result) +
           (reason.empty() ? "" : ": " + reason) + "). The ZIP archive is left in place: " + archive;
}

} // namespace session
