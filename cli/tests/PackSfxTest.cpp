// pack --sfx through the real trovelin-cli, with the real stub the build puts
// beside it: the program is checked by independent readers.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

// Packs one map from a made-up install into a self-extracting program and lets outside tools judge
// it. The run is expected to name out.exe, to leave no out.zip and to carry the [SFX] caption in a
// file that starts like a Windows program. Without the stub the test is skipped, and a reader that
// the machine lacks is passed over.
TEST(PackSfx, TheRealStubGivesAProgramThatUnzipAnd7zRead)
{
    const std::filesystem::path stub = std::filesystem::path(TROVELIN_CLI).parent_path() / "ZIPSFX.BIN";
    if (!std::filesystem::exists(stub)) GTEST_SKIP() << "no ZIPSFX.BIN beside trovelin-cli (no mingw-w64)";
    testkit::TempDir dir;
    writeStockFolder(dir);
    const std::string main = dir.file("kingpin/main");
    testkit::writeFile(main + "/maps/one.bsp", testkit::readFile(dir.file("maps/one.bsp")));
    testkit::writeFile(main + "/textures/my/door.tga", std::string(4000, 'd'));
    testkit::writeFile(main + "/sound/my/hum.wav", std::string(3000, 'h'));
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nCaption=One map\nIcon=sfx\n");
    const CliRun r = [&] {
        const TrashIn trash(dir.file("data"));
        return run(dir.path(), "pack --sfx -o out.zip --install kingpin maps/one.bsp");
    }();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The first line is the pack summary; what follows it must be the program's name alone.
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "out.exe\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.zip")));
    const std::string program = testkit::readFile(dir.file("out.exe"));
    EXPECT_EQ(program.substr(0, 2), "MZ");
    EXPECT_NE(program.find("One map"), std::string::npos);
    const std::string exe = '\'' + dir.file("out.exe") + '\'';
    for (const std::string& check : {"unzip -tq " + exe, "7z t " + exe}) {
        // command -v fails for a tool that is not installed, so neither reader is required.
        if (std::system(("command -v " + check.substr(0, check.find(' ')) + " >/dev/null").c_str()) != 0) continue;
        EXPECT_EQ(std::system((check + " >/dev/null").c_str()), 0) << check;
    }
}
