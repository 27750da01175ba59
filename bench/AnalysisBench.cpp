// Map analysis speed against `wc -l` reading the same file:
//  (a) a compiled map with 100,000 texture records and a 4 MB entities lump;
//  (b) a 200 MB map source;
//  (c) a map with 2,000 distinct textures against a 10,000-line textures.txt:
//      what the stock look-ups add on top of reading the map.
// Goals: (a) and (b) at no less than half the speed of `wc -l`; (c) look-ups
// cost no more than the reading. Prints one line a case; exit 1 on a miss.
#include "maps/BspReader.h"
#include "BestOf.h"
#include "Child.h"
#include "GeneratedMaps.h"
#include "maps/MapIntake.h"
#include "maps/MapReader.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sched.h>
#include <functional>

namespace {

using bench::bestOfEach;
using bench::makeMapSource;
using bench::textureName;

void wcLines(const std::string& path)
{
    if (bench::runChild({"wc", "-l", path}).exitCode != 0) {
        std::fprintf(stderr, "bench_analysis: wc -l failed\n");
        std::exit(1);
    }
}

// Faces come in brushes of six that mostly share one texture, as in real maps.
std::string makeBigBsp()
{
    testkit::BspContent content;
    for (size_t i = 0; i < 100000; ++i) content.textures.push_back(textureName((i / 6) % 2000));
    std::string entities;
    for (size_t i = 0; entities.size() < (4u << 20); ++i) {
        entities += "{\n\"classname\" \"target_speaker\"\n\"origin\" \"" + std::to_string(i) + " 0 0\"\n";
        entities += "\"noise\" \"ambient/s" + std::to_string(i % 300) + ".wav\"\n}\n";
    }
    content.entities = "{\n\"classname\" \"worldspawn\"\n\"sky\" \"night\"\n}\n" + entities;
    return testkit::makeBsp(content);
}

struct Verdict {
    bool ok = true;
    void line(const char* name, double ours, double theirs, const char* theirName, bool met)
    {
        std::printf("%-34s ours %8.2f ms   %-14s %8.2f ms   ratio %5.2f   %s\n", name, ours * 1e3, theirName,
                    theirs * 1e3, ours / theirs, met ? "goal met" : "GOAL MISSED");
        ok = ok && met;
    }
};

} // namespace

int main()
{
    // Ours and `wc -l` on the same processor (the children inherit it): on a
    // virtual machine one processor runs slow for seconds at a time, and a
    // reader timed on it against one started on the other compares the
    // processors, not the readers.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(std::max(0, sched_getcpu()), &one);
    sched_setaffinity(0, sizeof one, &one);
    maps::Notices notices; // none expected: every file here is well formed
    const auto keep = [&notices](const maps::Notices& more) {
        notices.insert(notices.end(), more.begin(), more.end());
    };
    testkit::TempDir dir;
    Verdict verdict;

    const std::string bsp = dir.file("big.bsp");
    testkit::writeFile(bsp, makeBigBsp());
    // Each file is read once before anything is timed: the first read of a
    // file just written is the slow one (a third slower here), and it would
    // count against whichever reader came first.
    wcLines(bsp);
    {
        maps::FoundAssets found;
        const auto best = bestOfEach(5, {[&] { keep(maps::readBspFile(bsp, found)); }, [&] { wcLines(bsp); }});
        const double ours = best[0], wc = best[1];
        verdict.line("(a) .bsp 100k records + 4 MB", ours, wc, "wc -l", ours <= 2 * wc);
    }

    const std::string source = dir.file("big.map");
    testkit::writeFile(source, makeMapSource(200u << 20, 2000));
    wcLines(source);
    {
        maps::FoundAssets found;
        const auto best = bestOfEach(3, {[&] { keep(maps::readMapFile(source, found)); }, [&] { wcLines(source); }});
        const double ours = best[0], wc = best[1];
        verdict.line("(b) .map 200 MB", ours, wc, "wc -l", ours <= 2 * wc);
    }
    std::remove(source.c_str());

    {
        const std::string appDir = dir.path() + "/app";
        std::string stock;
        for (size_t i = 0; i < 10000; ++i) stock += textureName(i * 7 + 3) + ".tga\r\n";
        testkit::writeFile(appDir + "/textures.txt", stock);
        testkit::writeFile(appDir + "/skys.txt", "");
        testkit::writeFile(appDir + "/sounds.txt", "");
        const std::string map = dir.file("twothousand.map");
        testkit::writeFile(map, makeMapSource(4u << 20, 2000));

        maps::FoundAssets found;
        const auto best = bestOfEach(5, {[&] { keep(maps::readMapFile(map, found)); },
                                         [&] {
                                             maps::MapIntake intake;
                                             keep(maps::loadStockLists(appDir, intake.stock));
                                             intake.addMap(map, {}, notices);
                                         }});
        const double reading = best[0], withLookups = best[1];
        const double lookups = std::max(0.0, withLookups - reading);
        verdict.line("(c) 2,000 textures vs 10,000 stock", lookups, reading, "reading", lookups <= reading);
    }
    if (!notices.empty()) {
        std::printf("unexpected message: %s\n", notices.front().text.c_str());
        return 1;
    }
    return verdict.ok ? 0 : 1;
}
