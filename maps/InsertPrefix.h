#pragma once
// Where a folder picked in the insert dialog sits under the install path, as
// the folder part of a custom list entry ("/", "/main/maps/").
#include "platform/Paths.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace maps {

class MapIntake;

// The prefix of folder dir, or nothing when dir is taken to lie outside the
// install path. The test is deliberately plain, and users rely on it:
// - inside means the install path occurs somewhere in dir, letter case
//   included; an empty install path never occurs;
// - the prefix is dir with every occurrence of the install path removed,
//   this time ignoring (ASCII) letter case, each separator turned into a
//   forward slash, and a forward slash appended.
// So a sibling folder ".../Kingpin2" of ".../Kingpin" counts as inside
// ("2/"), and an install path written with a trailing separator leaves the
// install folder itself outside and gives its subfolders no leading slash.
std::optional<std::string> insertPrefix(std::string_view dir, std::string_view installPath,
                                        char separator = platform::NativeSeparator);

// What the dialog shows instead of the file list where the open folder is
// outside the install path (lines end in "\n"), so nothing there is picked.
inline constexpr std::string_view InsertOutsideText =
    "Sorry, you can \nonly select files \nunderlying \nKingpin install \npath.";

// The prefix as its label shows it: "<not available>" for none.
std::string prefixLabel(const std::optional<std::string>& prefix);

// The dialog's opening on an install path that is no folder: the error it
// reports ("Invalid path "..."") after putting the file list aside.
std::string invalidInstallPathText(std::string_view installPath);

// The dialog's OK: each picked name (in list order) added by hand as prefix
// + name. Nothing picked, or no prefix, adds nothing and says false: the
// dialog then shows NothingPickedText and stays open.
inline constexpr std::string_view NothingPickedText = "Please select file(s)";
bool insertPicked(MapIntake& intake, const std::optional<std::string>& prefix, const std::vector<std::string>& picked);

} // namespace maps
