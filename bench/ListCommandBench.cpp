// The real `trovelin-cli list`, as a mapper runs it, on generated maps:
//  - compiled maps naming 2,000, 8,000 and 32,000 distinct textures (six
//    records each, as brushes of six faces): the time must grow with the
//    textures, no faster (goal: 32,000 in at most 20 times 2,000's time);
//  - map sources of 50 and 200 MB: `list` against `grep -c ''` reading the
//    same file (goal ≤ 1.5 ×), `list --deep`, which parses every entity too
//    (goal ≤ 3 ×), with each command's peak memory, which must not grow with
//    the file.
// Each command is a child process (bench::runChild), its output to a file,
// its peak memory as GNU time gives it; the commands take turns run by run and the median of --runs
// (default 5) is given. --before PATH times another build's CLI beside this
// one's, in the same turns.
//
//   bench_list_command [--runs R] [--cli PATH] [--before PATH]
#include "BestOf.h"
#include "Child.h"
#include "GeneratedMaps.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Figure {
    double ms = 0, peakMB = 0;
};

// The median time and the largest peak of each command, the commands run in
// turn; any exit code but 0 and 2 (list: done, with warnings) stops it.
std::vector<Figure> measure(int runs, const std::vector<std::vector<std::string>>& commands, const std::string& cwd)
{
    std::vector<std::vector<double>> times(commands.size());
    std::vector<Figure> figures(commands.size());
    for (int run = -1; run < runs; ++run) { // run -1 reads the files into the cache
        for (size_t c = 0; c < commands.size(); ++c) {
            const bench::ChildRun r = bench::runChild(commands[c], cwd, cwd + "/out.txt", true);
            if (r.exitCode != 0 && r.exitCode != 2) {
                std::fprintf(stderr, "bench_list_command: %s exited %d\n", commands[c][0].c_str(), r.exitCode);
                std::exit(1);
            }
            if (run < 0) continue;
            times[c].push_back(r.seconds * 1e3);
            figures[c].peakMB = std::max(figures[c].peakMB, r.peakMB);
        }
    }
    for (size_t c = 0; c < commands.size(); ++c) figures[c].ms = bench::median(times[c]);
    return figures;
}

const char* verdict(bool met) { return met ? "met" : "missed"; }

} // namespace

int main(int argc, char** argv)
{
    int runs = 5;
    std::string cli = TROVELIN_CLI, before;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--cli") == 0) cli = argv[i + 1];
        else if (std::strcmp(argv[i], "--before") == 0) before = argv[i + 1];
    }
    std::vector<std::string> clis{cli};
    if (!before.empty()) clis.push_back(before);

    // The application folder (the working directory) with stock lists none
    // of the maps' names are in, and an install whose archive holds a few.
    testkit::TempDir app;
    std::string stock;
    for (int i = 0; i < 10000; ++i) stock += "stock/wall_" + std::to_string(i) + ".tga\r\n";
    testkit::writeFile(app.file("textures.txt"), stock);
    testkit::writeFile(app.file("sounds.txt"), "world/stock.wav\r\n");
    testkit::writeFile(app.file("skys.txt"), "night\r\n");
    const std::string install = app.file("kingpin");
    testkit::writeFile(install + "/main/pak0.pak", testkit::makePak({{"pics/conchars.pcx", "x"}}));

    std::printf(
        "### The list command on many textures (`bench_list_command`, median of %d; goal: 32,000 in at most "
        "20 × the time of 2,000)\n\n",
        runs);
    std::printf("| distinct textures | `list`%s |\n|---|---%s|\n", before.empty() ? "" : " | before",
                before.empty() ? "" : "|---");
    std::vector<std::vector<Figure>> byCount;
    const int counts[] = {2000, 8000, 32000};
    for (const int count : counts) {
        testkit::BspContent bsp{{}, "{\n\"classname\" \"worldspawn\"\n\"sky\" \"night\"\n}\n"};
        for (int i = 0; i < count * 6; ++i) bsp.textures.push_back(bench::textureName(size_t(i / 6)));
        const std::string map = install + "/main/maps/t" + std::to_string(count) + ".bsp";
        testkit::writeFile(map, testkit::makeBsp(bsp));
        std::vector<std::vector<std::string>> commands;
        for (const std::string& c : clis) commands.push_back({c, "list", "--install", install, map});
        byCount.push_back(measure(runs, commands, app.path()));
        std::printf("| %d | %.1f ms", count, byCount.back()[0].ms);
        if (!before.empty()) std::printf(" | %.1f ms", byCount.back()[1].ms);
        std::printf(" |\n");
    }
    const auto linear = [&](size_t c) { return byCount[2][c].ms / byCount[0][c].ms; };
    std::printf("\n32,000 against 2,000: %.1f × (%s)", linear(0), verdict(linear(0) <= 20));
    if (!before.empty()) std::printf("; before %.1f ×", linear(1));
    std::printf("\n\n");

    std::printf(
        "### The list command on a large map source (`bench_list_command`, median of %d; goals: `list` ≤ "
        "1.5 × `grep -c ''`, `list --deep` ≤ 3 ×, peak memory flat in the size)\n\n",
        runs);
    std::printf("| map source | command | time | peak memory | ratio to grep |\n|---|---|---|---|---|\n");
    std::vector<Figure> deepPeaks;
    for (const size_t megabytes : {50u, 200u}) {
        const std::string map = install + "/main/maps/big" + std::to_string(megabytes) + ".map";
        testkit::writeFile(map, bench::makeMapSource(megabytes << 20, 2000));
        std::vector<std::vector<std::string>> commands{{"grep", "-c", "", map}};
        std::vector<std::string> names{"`grep -c ''`"};
        for (size_t c = 0; c < clis.size(); ++c) {
            const char* who = c == 0 ? "" : " (before)";
            commands.push_back({clis[c], "list", "--install", install, map});
            names.push_back(std::string("`list`") + who);
            commands.push_back({clis[c], "list", "--deep", "--install", install, map});
            names.push_back(std::string("`list --deep`") + who);
        }
        const std::vector<Figure> f = measure(runs, commands, app.path());
        for (size_t c = 0; c < f.size(); ++c)
            std::printf("| %zu MB | %s | %.1f ms | %.1f MB | %.2f |\n", megabytes, names[c].c_str(), f[c].ms,
                        f[c].peakMB, f[c].ms / f[0].ms);
        if (megabytes == 200)
            std::printf("\n200 MB: `list` %.2f × grep (%s), `list --deep` %.2f × grep (%s)", f[1].ms / f[0].ms,
                        verdict(f[1].ms <= 1.5 * f[0].ms), f[2].ms / f[0].ms, verdict(f[2].ms <= 3 * f[0].ms));
        deepPeaks.push_back(f[2]);
        std::remove(map.c_str());
    }
    const bool flat = deepPeaks[1].peakMB <= deepPeaks[0].peakMB * 1.1 + 1;
    std::printf("; `list --deep` peak %.1f MB at 50 MB, %.1f MB at 200 MB (%s)\n", deepPeaks[0].peakMB,
                deepPeaks[1].peakMB, flat ? "flat: met" : "grows: missed");
    return 0;
}
