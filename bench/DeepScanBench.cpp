// What the deep scan adds to adding a map: Kingpin's two example maps added
// with the plain scan and with the deep scan, against an installation whose
// main/pak0.pak holds 5,000 names (about what the game's own archive
// holds). A fresh intake each run, so the deep runs include reading the
// archive's directory. The maps come with LF line ends; each is measured
// again as a CR LF copy, which the plain scan's line reader reads the same
// way. Best of
// --runs (default 7). Needs ../shared/corpus.
#include "BestOf.h"
#include "maps/MapIntake.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using bench::bestOf;

int main(int argc, char** argv)
{
    int runs = 7;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) {
        std::printf("bench_deep: the shared corpus is absent\n");
        return 1;
    }
    testkit::TempDir install;
    std::vector<testkit::PakFile> stock;
    for (int i = 0; i < 5000; ++i)
        stock.push_back({"models/set" + std::to_string(i % 50) + "/thing_" + std::to_string(i) + ".tga", "x"});
    testkit::writeFile(install.file("main/pak0.pak"), testkit::makePak(stock));

    std::printf("| map | size | plain scan | deep scan | extra | entries plain / deep |\n|---|---|---|---|---|---|\n");
    testkit::TempDir copies;
    for (const std::string name : {"bar_sy.map", "rival_teams.map", "bar_sy.map CR LF", "rival_teams.map CR LF"}) {
        const std::string file = name.substr(0, name.find(' '));
        std::string path = corpus + "/kingpin/" + file;
        if (name != file) {
            const std::string text = testkit::withLineEnds(testkit::readFile(path), "\r\n");
            path = copies.file(file);
            testkit::writeFile(path, text);
        }
        size_t plainCount = 0, deepCount = 0;
        const auto add = [&](bool deep, size_t& count) {
            maps::MapIntake intake;
            intake.installPath = install.path();
            maps::IntakeOptions options;
            options.deep = deep;
            maps::Notices notices; // the maps' warnings are not what is measured
            intake.addMap(path, options, notices);
            count = intake.custom.size();
        };
        const double plain = bestOf(runs, [&] { add(false, plainCount); });
        const double deep = bestOf(runs, [&] { add(true, deepCount); });
        std::printf("| %s | %.0f KB | %.2f ms | %.2f ms | %.2f ms (%.0f %%) | %zu / %zu |\n", name.c_str(),
                    double(testkit::readFile(path).size()) / 1000.0, plain * 1e3, deep * 1e3, (deep - plain) * 1e3,
                    (deep - plain) / plain * 100.0, plainCount, deepCount);
    }
    return 0;
}
