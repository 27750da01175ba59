// libFuzzer target: readMapFile on whatever bytes come. Besides the
// sanitizers it checks that whatever is found was in the file: a face's
// texture with ".tga" added (the number set stands for "test/num_0"), a sky
// or noise value as written; that a readable file gives no message; and that
// the intake lists none of it that climbs or holds a control character.
#include "FuzzSupport.h"
#include "FuzzIntake.h"
#include "maps/MapReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input = fuzz::writeInput("map.map", data, size);
    maps::FoundAssets found;
    found.sky = "left over from the map before";
    if (!maps::readMapFile(input, found).empty()) __builtin_trap();
    const bool numbers = fuzz::contains(data, size, "test/num_0");
    for (const std::string& t : found.textures)
        if (t.size() < 4 || t.compare(t.size() - 4, 4, ".tga") != 0 ||
            !(fuzz::contains(data, size, std::string_view(t).substr(0, t.size() - 4)) ||
              (numbers && t.rfind("test/num_", 0) == 0)))
            __builtin_trap();
    for (const std::string& s : found.sounds)
        if (!fuzz::contains(data, size, s)) __builtin_trap();
    if (!fuzz::contains(data, size, found.sky)) __builtin_trap();
    checkIntakeListsOnlySafeNames(input);
    return 0;
}
