// libFuzzer target: readBspFile on whatever bytes come. Besides the
// sanitizers it checks what the reader promises: an invalid map leaves
// nothing found, and whatever is found was in the file (a texture name with
// ".tga" added, a sky or noise value as written), and that the intake lists
// none of it that climbs out of its folder or holds a control character.
#include "FuzzSupport.h"
#include "FuzzIntake.h"
#include "maps/BspReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::writeInput("map.bsp", data, size);
    maps::FoundAssets found;
    found.sky = "left over from the map before";
    const maps::Notices notices = maps::readBspFile(input, found);

    const bool invalid = !notices.empty() && notices.back().text == "Invalid BSP file.";
    if (size < 160 && !invalid) __builtin_trap();
    if (invalid && (found.textures.size() || found.sounds.size() || !found.sky.empty())) __builtin_trap();
    for (const std::string& t : found.textures)
        if (t.size() < 4 || t.compare(t.size() - 4, 4, ".tga") != 0 ||
            !fuzz::contains(data, size, std::string_view(t).substr(0, t.size() - 4)))
            __builtin_trap();
    for (const std::string& s : found.sounds)
        if (!fuzz::contains(data, size, s)) __builtin_trap();
    if (!fuzz::contains(data, size, found.sky)) __builtin_trap();
    checkIntakeListsOnlySafeNames(input);
    return 0;
}
