#pragma once
// The desktop trash, as freedesktop.org lays it out: a file
// moved there can be put back from any file manager. Files on the home's
// file system go to $XDG_DATA_HOME/Trash (~/.local/share/Trash by default);
// files on another mount go to that mount's own .Trash-<uid> folder, since a
// rename cannot cross file systems and copying a large file away would not
// be "moving" it.
#include <string>

namespace platform {

// Moves the file to the trash: its bytes go to Trash/files/<name>, and
// Trash/info/<name>.trashinfo records where it came from and when. Returns
// 0 on success, otherwise an errno value; on failure the file is left where
// it was.
int moveToTrash(const std::string& path);

} // namespace platform
