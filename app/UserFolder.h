#pragma once
// The per-user application folder, for a program started from the desktop's
// menu: a menu starts it in the home folder, where its settings and stock
// lists do not belong. "trovelin --user-folder" (the menu entry's command)
// makes $XDG_DATA_HOME/trovelin, or ~/.local/share/trovelin, the application
// folder instead; without the option the working directory stays the
// application folder.
#include <string>
#include <vector>

namespace userfolder {

inline constexpr const char* Option = "--user-folder";

// The folder's path. Throws platform::Error when neither an absolute
// XDG_DATA_HOME nor HOME says where it is.
std::string path();

// Copies into folder each of the icons trovelin.ico and sfx.ico it lacks
// from the first of dataFolders that holds it: the program's icons ship in
// its data folder, and SFX Options looks for them in the application folder.
// An icon that cannot be found or copied is left out: SFX Options names it
// when needed. Every start does this for its application folder.
void copyIcons(const std::string& folder, const std::vector<std::string>& dataFolders);

// Creates the folder (and its parents) when missing, copies the icons in
// (copyIcons), and makes the folder the working directory. Throws
// platform::Error when the folder cannot be made or entered.
void enter(const std::string& folder, const std::vector<std::string>& dataFolders);

} // namespace userfolder
