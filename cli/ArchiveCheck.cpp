#include "ArchiveCheck.h"

#include "zipmaster/ZipMstr.h"

#include <filesystem>
#include <system_error>

namespace cli {

std::string notAnArchive(const std::string& path)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::directory) return "is a folder";
    if (status.type() != std::filesystem::file_type::regular) return {};
    // The component's own reading of the directory decides: it forgets the
    // name of an archive it could not read. Its messages are not wanted.
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetZipFileName(path);
    return zm.ZipFileName().empty() ? "is no ZIP archive" : "";
}

} // namespace cli
