// How long BuildSFX takes to turn an archive into a program, next to copying
// the same archive with cp: the conversion is a copy with the central
// directory rewritten, so cp is the floor.
//
//   bench_sfx [--runs R]      default 5 runs; the median counts
//
// Two archives are made here: few large stored entries (the copy dominates)
// and 65,535 small ones (the central directory dominates). BuildSFX is timed
// inside the process, from the call to its return (which includes the List
// of the new program); cp as the whole program. The page cache is warm for
// both.
#include "BestOf.h"
#include "SfxFixtures.h"
#include "ZipBuilder.h"
#include "zipmaster/ZipMstr.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));

    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    testkit::TempDir dir;
    const std::string stubPath = dir.file("ZIPSFX.BIN");
    testkit::writeFile(stubPath, ziptest::makeStandInStub());

    struct Case {
        const char* what;
        int entries;
        size_t size;
    };
    for (const Case c : {Case{"256 entries of 1 MiB", 256, 1 << 20}, Case{"65,535 entries of 100 bytes", 65535, 100}}) {
        ziptest::ZipLayout layout;
        std::string data(c.size, '\0');
        for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 131 + (i >> 7));
        for (int i = 0; i < c.entries; ++i)
            layout.entries.push_back(
                {.name = "main/textures/set_" + std::to_string(i / 1000) + "/tex_" + std::to_string(i) + ".wal",
                 .data = data});
        const std::string archive = dir.file("source.zip");
        testkit::writeFile(archive, ziptest::makeZip(layout).bytes);
        const auto bytes = std::filesystem::file_size(archive);

        std::vector<double> convert, copy;
        for (int r = 0; r < runs; ++r) {
            std::filesystem::copy_file(archive, dir.file("pack.zip"),
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::remove(dir.file("pack.exe"));
            zipmaster::TZipMaster zm;
            zm.SetUnattended(true);
            zm.SetHowToDelete(zipmaster::htdFinal);
            zm.SetSFXPath(stubPath);
            zm.SetZipFileName(dir.file("pack.zip"));
            const auto start = std::chrono::steady_clock::now();
            const int result = zm.BuildSFX();
            convert.push_back(bench::secondsSince(start));
            if (result != 0) {
                std::cerr << "BuildSFX failed: " << result << "\n";
                return 1;
            }
            std::filesystem::remove(dir.file("copy.zip"));
            const auto cpStart = std::chrono::steady_clock::now();
            if (std::system(("cp " + archive + " " + dir.file("copy.zip")).c_str()) != 0) return 1;
            copy.push_back(bench::secondsSince(cpStart));
        }
        std::printf("| %s | %.1f MiB | BuildSFX | %.1f ms |\n", c.what, double(bytes) / (1 << 20),
                    bench::median(convert) * 1000);
        std::printf("| %s | %.1f MiB | cp | %.1f ms |\n", c.what, double(bytes) / (1 << 20),
                    bench::median(copy) * 1000);
    }
    return 0;
}
