#pragma once
// The names a map may make us pack. A name is taken letter for letter, and
// the game never needs one with a control character or a ".." part: such a
// name is a stranger's way to reach a file the map does not own (a NUL cuts
// the name where it becomes a C string, ".." climbs out of its folder).
#include <string>
#include <string_view>
#include <vector>

namespace maps {

// Why no file of this name is listed, or empty when it may be: "it holds the
// control character \x1B", "it has a ".." part, which climbs out of its
// folder". Parts are split at "/" and "\" alike. On Windows a name is also
// refused where the system would read it as more than a file below the
// folder: a ":" (a drive, "c:", or a file's hidden stream, "a.tga:evil"), two
// slashes first (a share, "\\server\x", or "\\?\"), a device's name
// as a part ("con.tga", "textures/aux.wal").
std::string unsafeNameReason(std::string_view name);

// The name as a message shows it: control characters and bytes that are not
// UTF-8 written as \xNN, so a name can neither cut the text nor steer a
// terminal.
std::string shownName(std::string_view name);

// A map's one warning: its opening words (which name the map), then a
// paragraph for each line.
std::string mapWarning(const std::string& opening, const std::vector<std::string>& lines);

// The one warning of a map whose names were not all listed: the map's path,
// then a paragraph for each name.
std::string unlistedNamesWarning(const std::string& mapPath, const std::vector<std::string>& lines);

} // namespace maps
