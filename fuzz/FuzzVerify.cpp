// libFuzzer target: verify::verifyRelease on whatever bytes come, as the
// release, against a game whose one pak is empty. Besides the sanitizers, it
// checks what the report promises: an error comes alone, every map is a
// main/maps/ entry, and no name a map loads that the report gives climbs
// with ".." or holds a control character.
#include "FuzzSupport.h"
#include "maps/GameNames.h"
#include "verify/Verify.h"

#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::prompts(); // every box is answered Cancel
    static const std::string install = [] {
        // "PACK", the directory at byte 12, no entries.
        std::filesystem::create_directories(fuzz::scratchDir() + "/game/main");
        static const char emptyPak[12] = {'P', 'A', 'C', 'K', 12, 0, 0, 0, 0, 0, 0, 0};
        const std::string pak = fuzz::writeInput("game/main/pak0.pak", emptyPak, sizeof emptyPak);
        return pak.substr(0, pak.size() - std::string("/main/pak0.pak").size());
    }();
    const std::string release = fuzz::writeInput("release.zip", data, size);
    const verify::Report report = verify::verifyRelease(release, install, {});
    if (!report.error.empty()) {
        if (!report.findings.empty() || !report.maps.empty()) __builtin_trap();
        return 0;
    }
    for (const std::string& map : report.maps)
        if (!map.starts_with("main/maps/")) __builtin_trap();
    for (const verify::Finding& f : report.findings) {
        if (f.path.empty()) __builtin_trap();
        const bool loaded = f.kind == verify::Kind::Missing || f.kind == verify::Kind::Case ||
                            f.kind == verify::Kind::TooLong || f.kind == verify::Kind::Shadowed;
        if (loaded && !maps::unsafeNameReason(f.path).empty()) __builtin_trap();
    }
    return 0;
}
