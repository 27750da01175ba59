#pragma once
// What a command that writes or converts an archive checks before it reads
// anything else: a name that cannot be the archive is refused at once.
#include <string>

namespace zipmaster {
class TZipMaster;
}

namespace cli {

// Empty when path is no file yet, or a ZIP archive (a self-extracting
// program too) that can be updated or converted; else why it cannot be:
// "is a folder", "is no ZIP archive". Other kinds of file (a FIFO, a
// device) are left to the archive component, as before.
std::string notAnArchive(const std::string& path);
// The same, read by zm: an archive is then zm's ZipFileName, its directory
// read once for the check and the work that follows. The messages of that
// reading reach zm's OnMessage only when path is an archive.
std::string notAnArchive(const std::string& path, zipmaster::TZipMaster& zm);

} // namespace cli
