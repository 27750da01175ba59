// How long 'trovelin-cli pack' takes over a map whose textures are all
// missing, against 'list' of the same map: the letter-case fallback looks
// for every missing name among the files of its folder, which must not mean
// reading that folder again for each name. A compiled map names N distinct
// textures of main/textures/many/, none of them there, in a folder of 2,000
// other files; pack packs only the map itself. Best of --runs (default 3),
// each command a child process with its output sent to /dev/null.
//
//   bench_missing [--names N]... [--runs R] [--cli PATH]    (default: 20,000 and 200,000 names)
#include "BestOf.h"
#include "Child.h"
#include "testkit/Fixtures.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int runs = 3;
    std::string cli = TROVELIN_CLI;
    std::vector<int> counts;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--names") == 0) counts.push_back(std::max(1, std::atoi(argv[i + 1])));
        else if (std::strcmp(argv[i], "--cli") == 0) cli = argv[i + 1];
    }
    if (counts.empty()) counts = {20000, 200000};
    constexpr int FolderFiles = 2000;

    std::printf(
        "| missing names | files in their folder | `list` | `pack` | goal: pack ≤ 2 × list + 1 s |\n"
        "|---|---|---|---|---|\n");
    for (const int count : counts) {
        testkit::TempDir dir;
        testkit::writeFile(dir.file("textures.txt"), "stock/wall.tga\r\n");
        testkit::writeFile(dir.file("sounds.txt"), "world/stock.wav\r\n");
        testkit::writeFile(dir.file("skys.txt"), "stocksky\r\n");
        const std::string install = dir.file("kingpin");
        for (int i = 0; i < FolderFiles; ++i)
            testkit::writeFile(install + "/main/textures/many/here_" + std::to_string(i) + ".tga", "x");
        testkit::BspContent bsp{{}, "\"sky\" \"StockSky\"\n"};
        for (int i = 0; i < count; ++i) bsp.textures.push_back("many/gone_" + std::to_string(i));
        const std::string map = install + "/main/maps/one.bsp";
        testkit::writeFile(map, testkit::makeBsp(bsp));

        int listCode = 0, packCode = 0;
        const double list = bench::bestOf(runs, [&] {
            listCode = bench::runChild({cli, "list", "--install", install, map}, dir.path()).exitCode;
        });
        const double pack = bench::bestOf(runs, [&] {
            ::unlink(dir.file("out.zip").c_str());
            packCode = bench::runChild({cli, "pack", "-o", dir.file("out.zip"), "--install", install, map}, dir.path())
                           .exitCode;
        });
        // list finds every name; pack writes the map and names the rest missing.
        if (listCode != 0 || packCode != 2) {
            std::fprintf(stderr, "bench_missing: list exited %d, pack %d (expected 0 and 2)\n", listCode, packCode);
            return 1;
        }
        std::printf("| %d | %d | %.2f s | %.2f s | %s |\n", count, FolderFiles, list, pack,
                    pack <= 2 * list + 1 ? "met" : "missed");
    }
    return 0;
}
