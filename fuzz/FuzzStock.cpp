// libFuzzer target: the stock-list loader on whatever bytes come. Besides
// the sanitizers it checks that the file, read in blocks, gives the same
// lines as the whole text split at once, and that no line holds a line end
// or a NUL.
#include "FuzzSupport.h"
#include "maps/StockLists.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::PlainStringList list;
    if (!maps::loadStockList(fuzz::writeInput("textures.txt", data, size), list)) __builtin_trap();

    const std::vector<std::string> lines =
        maps::splitStockLines(std::string_view(reinterpret_cast<const char*>(data), size));
    if (list.size() != lines.size()) __builtin_trap();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (list[i] != lines[i]) __builtin_trap();
        if (lines[i].find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) __builtin_trap();
    }
    return 0;
}
