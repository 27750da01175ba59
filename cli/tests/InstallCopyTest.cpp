// A map given from outside the install while main/maps holds another file of
// its name: list and pack, run through the real trovelin-cli, say which file
// packing takes; the archive checked with Python's zipfile.
#include "CliRun.h"
#include "HostProgram.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

TEST(InstallCopy, ADifferingCopyIsNamedOnStderrAndIsWhatGetsPacked)
{
    testkit::TempDir dir;
    writeStockFolder(dir);
    const std::string wip = testkit::readFile(dir.file("maps/one.bsp"));
    std::string flipped = wip;
    flipped.back() ^= 1;
    const std::string copy = dir.file("kingpin/main/maps/one.bsp");
    // Both named as given: the map, and the install folder of --install.
    const std::string word = "maps/one.bsp (" + std::to_string(wip.size()) +
                             " bytes) differs from the install's copy kingpin/main/maps/one.bsp (%s bytes), and "
                             "packing takes the install's copy. Copy the map there to pack it.\n";
    const struct {
        const char* what;
        std::string installed;
        bool warned;
    } cases[] = {
        {"same bytes", wip, false},
        {"shorter", "IBSP", true},
        {"same size", flipped, true},
    };
    for (const auto& c : cases) {
        testkit::writeFile(copy, c.installed);
        std::string expected;
        if (c.warned) {
            expected = word;
            expected.replace(expected.find("%s"), 2, std::to_string(c.installed.size()));
        }
        const CliRun list = run(dir.path(), "list --install kingpin maps/one.bsp");
        EXPECT_EQ(list.err, expected) << c.what;
        EXPECT_EQ(list.exitCode, c.warned ? 2 : 0) << c.what;

        std::remove(dir.file("out.zip").c_str());
        const CliRun pack = run(dir.path(), "pack -o out.zip --no-textures --no-sounds --install kingpin maps/one.bsp");
        EXPECT_EQ(pack.err, expected) << c.what;
        EXPECT_EQ(pack.exitCode, c.warned ? 2 : 0) << c.what;
        int code = 0;
        SKIP_WITHOUT_HOST_PROGRAM("python3");
        const std::string packed = testkit::runShell(
            "cd " + testkit::shellQuote(dir.path()) +
                " && python3 -c 'import zipfile; print(len(zipfile.ZipFile(\"out.zip\").read(\"main/maps/one.bsp\")))'",
            code);
        EXPECT_EQ(packed, std::to_string(c.installed.size()) + "\n") << c.what << ": the install's copy is packed";
    }
}
