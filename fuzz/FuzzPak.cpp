// libFuzzer target: readPakDirectory on whatever bytes come. Besides the
// sanitizers it checks what the reader promises: a failure says why and
// leaves no entries; a success gives entries with a name that was in the
// file and data that lies inside it.
#include "FuzzSupport.h"
#include "maps/PakReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<maps::PakEntry> entries{{"left over", 1, 2}};
    std::string error;
    const bool read = maps::readPakDirectory(fuzz::writeInput("pak0.pak", data, size), entries, error);

    if (!read) {
        if (!entries.empty() || error.empty()) __builtin_trap();
        return 0;
    }
    if (size < 12 || std::string_view(reinterpret_cast<const char*>(data), 4) != "PACK") __builtin_trap();
    if (entries.size() * 64 > size) __builtin_trap();
    for (const maps::PakEntry& e : entries)
        if (e.name.empty() || e.name.size() > 55 || !fuzz::contains(data, size, e.name) ||
            uint64_t(e.offset) + e.length > size)
            __builtin_trap();
    return 0;
}
