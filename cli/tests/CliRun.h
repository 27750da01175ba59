#pragma once
// Runs the real trovelin-cli in a folder, as a script would, and keeps what it
// printed on each stream and its exit code.
// args is a command line of the system's shell (/bin/sh; cmd.exe on
// Windows): words with spaces go through testkit::shellQuote.
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"
#include "TrashIn.h"

#include <string>

#ifdef _WIN32
// The build names the tool by its path on the build machine; the tests run
// under wine, which has that machine's root as drive Z:.
inline std::string cliProgram() { return TROVELIN_CLI[0] == '/' ? std::string("Z:") + TROVELIN_CLI : TROVELIN_CLI; }
inline const char* const ChangeFolder = "cd /d ";
#else
inline std::string cliProgram() { return TROVELIN_CLI; }
inline const char* const ChangeFolder = "cd ";
#endif

struct CliRun {
    int exitCode;
    std::string out, err;
};

inline CliRun run(const std::string& dir, const std::string& args)
{
    testkit::TempDir scratch;
    const std::string errFile = scratch.file("stderr");
    // What runShell keeps is then stdout alone.
    const std::string command = ChangeFolder + testkit::shellQuote(dir) + " && " + testkit::shellQuote(cliProgram()) +
                                " " + args + " 2>" + testkit::shellQuote(errFile);
    std::string out;
    const int exitCode = testkit::runShell(command, out);
    return {exitCode, out, testkit::readFile(errFile)};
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
