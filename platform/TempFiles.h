#pragma once
// Temporary files beside a user's file. A new version of FILE (an archive, a
// self-extractor, the settings file, a stock list) is written to a fresh file
// in the same folder and renamed over FILE only once it is complete, so that
// the rename never crosses file systems and a failure leaves FILE as it was.
//
// The fresh file is called ".FILE.trovelin-PID-XXXXXX": hidden, named after
// what it will become and after the process that writes it. A process that is
// killed (or crashes) while writing leaves it behind; the next run that writes
// FILE removes those of processes that no longer exist, and nothing else.
// On Windows, which has no flock, the process number alone tells (a process
// that has ended but is still held open by another counts as gone).
//
// Qt-free and free of the rest of platform/: the compression library, which
// writes the archives, links it too.
#include <string>

namespace platform {

// Creates the fresh file for target exclusively, open for reading and
// writing, with the mode a new file gets (0666 less the umask) and an
// advisory lock (flock) held for as long as the descriptor stays open
// (on Windows: created with CREATE_NEW, binary, the folder's permissions).
// Gives the descriptor and its name, or -1 with errno set.
int createTempBeside(const std::string& target, std::string& name);

// The file's bytes on the disk (fsync; FlushFileBuffers on Windows). False
// with errno set.
bool syncFile(int fd);

// Puts the finished file from in to's place in one step, replacing a file
// that is there (rename; on Windows, where rename refuses to, MoveFileExW
// with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH). False with errno
// set, and both files as they were.
bool renameOver(const std::string& from, const std::string& to);

// Removes the file (unlink; DeleteFileW). False with errno set.
bool removeFile(const std::string& path);

// True when name (a file name without folder) is a temporary file of
// createTempBeside for a target called base; pid is then its maker.
bool isTempNameFor(const std::string& name, const std::string& base, long& pid);

// Removes the temporary files of target (see above) whose process no longer
// exists on this system and which no process holds locked: regular files
// only, never a link, never a name of any other form. Gives how many went.
int removeStaleTempsBeside(const std::string& target);

// The file to replace when the user's file is fileName: for a symbolic link
// the file it leads to (every link on the way resolved), so that the new
// version goes where the link points, is written beside that file, and the
// link stays a link; any other name (a dangling link too) as it is. On
// Windows, where a program meets no symbolic links of its own users, the
// name as it is.
std::string replacedFileOf(const std::string& fileName);

} // namespace platform
