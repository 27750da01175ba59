#include "ScratchFolder.h"

#include <cerrno>
#include <random>
#include <stdlib.h>
#include <system_error>

namespace fs = std::filesystem;

namespace maps {

ScratchFolder::ScratchFolder(const std::string& prefix)
{
#ifdef _WIN32
    // No mkdtemp: a name nobody has yet, taken by creating it (a folder that
    // is already there is not ours and is never used).
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::error_code error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / (prefix + "-" + std::to_string(random() % 1000000000));
        if (fs::create_directory(candidate, error)) {
            m_path = candidate;
            return;
        }
        if (error) break;
    }
    throw fs::filesystem_error("cannot make a temporary folder", fs::temp_directory_path(),
                               error ? error : std::make_error_code(std::errc::file_exists));
#else
    std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw fs::filesystem_error("cannot make a temporary folder", pattern,
                                   std::error_code(errno, std::generic_category()));
    m_path = pattern;
#endif
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

} // namespace maps
