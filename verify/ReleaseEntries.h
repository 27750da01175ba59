#pragma once
// The entries of a release (a ZIP or a self-extracting program) with their
// bytes: the directory as the archive component's List reads it, each
// entry's data read from its local header on and unpacked with zlib.
#include <string>
#include <vector>

namespace verify {

struct ReleaseEntry {
    std::string name; // as stored, with "/"
    std::string bytes;
};

// False, and error says why, when List fails or an entry cannot be read
// (encrypted, a method other than stored or deflated, damaged data, a wrong
// CRC-32).
bool readRelease(const std::string& path, std::vector<ReleaseEntry>& entries, std::string& error);

// An entry's name as the archive stores it, with "/": the component's
// listing gives it with the system's separator, "\\" on Windows.
std::string storedName(std::string entryName);

} // namespace verify
