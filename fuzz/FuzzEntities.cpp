// libFuzzer target: the deep scan's entity reader and its rules on whatever
// text comes, read as a map source by the map reader, with an installation that has no files.
// Besides the sanitizers it checks that the keys and values were in the input,
// that the text fed in pieces (of a length the input's first byte picks)
// gives the entities the reader gave, and that no finding leaves the game
// folder, climbs out of it or holds a control character.
#include "FuzzSupport.h"
#include "maps/DeepScan.h"
#include "maps/GameNames.h"
#include "maps/MapReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<maps::Entity> entities;
    maps::FoundAssets found;
    if (!maps::readMapFile(fuzz::writeInput("e.map", data, size), found, &entities).empty()) __builtin_trap();
    // Each look-up searches the whole input: a real map's thousands of keys
    // are checked in part, so that the fuzzer keeps its pace on them.
    size_t checks = 0;
    for (const maps::Entity& e : entities)
        for (const maps::EntityKey& k : e.keys)
            if (++checks <= 256 && (!fuzz::contains(data, size, k.key) || !fuzz::contains(data, size, k.value)))
                __builtin_trap();

    // The reader's stretches are 1 MiB; here the cuts fall everywhere.
    const std::string_view text = std::string_view(reinterpret_cast<const char*>(data), size);
    const std::string_view upToEnd = text.substr(0, text.find('\x1A'));
    const size_t piece = size ? 1 + data[0] % 61 : 1;
    maps::EntityParser parser;
    for (size_t at = 0; at < upToEnd.size(); at += piece) parser.feed(upToEnd.substr(at, piece));
    const std::vector<maps::Entity> pieces = parser.finish();
    if (pieces.size() != entities.size()) __builtin_trap();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].keys.size() != entities[i].keys.size()) __builtin_trap();
        for (size_t k = 0; k < pieces[i].keys.size(); ++k)
            if (pieces[i].keys[k].key != entities[i].keys[k].key ||
                pieces[i].keys[k].value != entities[i].keys[k].value)
                __builtin_trap();
    }

    static const maps::InstallFiles none;
    maps::DeepScanResult result;
    maps::deepScan(entities, "e", none, result);
    for (const maps::DeepFinding& f : result.findings) {
        const std::string path = "/" + f.name + "/";
        if (f.name.empty() || f.name.front() == '/' || path.find("/../") != std::string::npos ||
            path.find("/./") != std::string::npos || path.find("//") != std::string::npos ||
            !maps::unsafeNameReason(f.name).empty())
            __builtin_trap();
    }
    return 0;
}
