#pragma once
// Runs the real trovelin-cli in a folder, as a script would, and keeps what it
// printed on each stream and its exit code.
#include "testkit/Fixtures.h"

#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CliRun {
    int exitCode;
    std::string out, err;
};

inline CliRun run(const std::string& dir, const std::string& args)
{
    testkit::TempDir scratch;
    const std::string errFile = scratch.file("stderr");
    const std::string command = "cd '" + dir + "' && '" TROVELIN_CLI "' " + args + " 2>'" + errFile + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WEXITSTATUS(status), out, testkit::readFile(errFile)};
}

// A working folder as the tool expects one: the three stock lists, and a
// compiled map maps/one.bsp that uses a stock and a custom texture, a stock
// sky and a custom sound.
inline void writeStockFolder(const testkit::TempDir& dir)
{
    testkit::writeFile(dir.file("skys.txt"), "stocksky\r\n");
    testkit::writeFile(dir.file("sounds.txt"), "world/stock.wav\r\n");
    testkit::writeFile(dir.file("textures.txt"), "stock/wall.tga\r\n");
    testkit::writeFile(dir.file("maps/one.bsp"),
                       testkit::makeBsp({{"stock/wall", "my/door"}, "\"sky\" \"StockSky\"\n\"noise\" \"my/hum\"\n"}));
}
