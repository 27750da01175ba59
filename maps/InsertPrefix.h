#pragma once
// Where a folder picked in the insert dialog sits under the install path, as
// the folder part of a custom list entry ("/", "/main/maps/").
#include "platform/Paths.h"

#include <optional>
#include <string>
#include <string_view>

namespace maps {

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

} // namespace maps
