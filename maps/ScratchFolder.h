#pragma once
// A folder of this run's own under the system's temporary folder, where a
// file is laid out for a moment (a release's notes before they are packed, a
// player's game for verify); it goes, with everything in it, with the object.
#include <filesystem>
#include <string>

namespace maps {

class ScratchFolder {
public:
    // Made afresh and private to the user (mkdtemp; on Windows a new folder
    // of a random name under the user's own temporary folder). Throws
    // std::filesystem::filesystem_error when it cannot be made.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace maps
