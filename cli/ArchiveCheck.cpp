#include "ArchiveCheck.h"

#include "zipmaster/ZipMstr.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace cli {

std::string notAnArchive(const std::string& path)
{
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    return notAnArchive(path, zm);
}

std::string notAnArchive(const std::string& path, zipmaster::TZipMaster& zm)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::directory) return "is a folder";
    if (status.type() != std::filesystem::file_type::regular) return {};
    // The component's own reading of the directory decides: it forgets the
    // name of an archive it could not read, and what it said of a file that
    // is none is not wanted.
    const zipmaster::TMessageEvent show = zm.OnMessage;
    std::vector<std::pair<int32_t, std::string>> said;
    zm.OnMessage = [&said](zipmaster::TZipMaster*, int32_t code, const std::string& text) {
        said.emplace_back(code, text);
    };
    zm.SetZipFileName(path);
    zm.OnMessage = show;
    if (zm.ZipFileName().empty()) return "is no ZIP archive";
    if (show)
        for (const auto& [code, text] : said) show(&zm, code, text);
    return {};
}

} // namespace cli
