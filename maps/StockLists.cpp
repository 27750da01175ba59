/*
 * Loads the stock lists from their text files beside the program. loadStockLists goes through the
 * three files, loadStockList reads one whole file into memory, and splitStockLines cuts it into
 * the lines that are added.
 */
#include "StockLists.h"

#include "platform/InputFile.h"
#include "platform/Paths.h"

#include <cstring>

namespace maps {

std::vector<std::string> splitStockLines(std::string_view text)
{
    // Without a NUL, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        // The LF after a CR belongs to the same line end: "a\r\n\nb" gives "a", "" and "b".
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

bool loadStockList(const std::string& path, platform::PlainStringList& list)
{
    platform::InputFile file;
    if (!file.open(path)) return false;
    std::string text;
    char buffer[1 << 16];
    for (;;) {
        size_t got = 0;
        if (!file.read(buffer, sizeof buffer, got)) return false;
        if (got == 0) break;
        text.append(buffer, got);
        if (std::memchr(buffer, '\0', got)) break; // the rest is never read
    }
    // Lines are added only once the whole file has been read, so a read error adds none of them.
    for (std::string& line : splitStockLines(text)) list.add(std::move(line));
    return true;
}

Notices loadStockLists(const std::string& appDir, StockLists& lists)
{
    Notices notices;
    const std::pair<const char*, platform::PlainStringList*> files[] = {
        {StockListNames[0], &lists.skys}, {StockListNames[1], &lists.sounds}, {StockListNames[2], &lists.textures}};
    for (const auto& [name, list] : files) {
        const std::string path = platform::besideProgram(appDir, name);
        if (!loadStockList(path, *list)) {
            // Drops whatever the list held before the call, which a failed load leaves in place.
            list->clear();
            notices.push_back({NoticeKind::Warning, std::string("File ") + name + " access error", path});
        }
    }
    return notices;
}

} // namespace maps
