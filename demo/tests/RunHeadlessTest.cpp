// ./run without a display: it must show the main job with trovelin-cli and
// exit 0. It reuses this build folder, which is complete when tests run, so
// its build step has nothing left to do.
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(RunWithoutADisplay, ShowsTheMainJobAndExitsZero)
{
    const std::string build = TROVELIN_BINARY_DIR;
    for (const char* needed : {"build.ninja", "cli/trovelin-cli", "demo/trovelin-demo", "app/trovelin"})
        if (!fs::exists(build + "/" + needed)) GTEST_SKIP() << "the build folder lacks " << needed;
    if (!fs::exists(build + "/cli/ZIPSFX.BIN")) GTEST_SKIP() << "no self-extractor stub was built";

    testkit::TempDir scratch;
    const std::string log = scratch.file("run.log");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY TROVELIN_BUILD_DIR='" + build + "' '" +
                                TROVELIN_SOURCE_DIR "/run' >'" + log + "' 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    const std::string out = testkit::readFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    for (const char* shown :
         {"no display", "$ trovelin-cli list --why", "/main/textures/warehouse/crate_a.tga\tfrom",
          "packed 15 of 16 files, 1 missing", "missing: /main/maps/bar_room.bsp\tfrom kingpin/main/maps/bar_room.map",
          "demo-sfx.exe", "run: done."})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
    // The stock files live in the demo's pak0.pak: the lists built from it keep them out.
    EXPECT_EQ(out.find("/main/textures/walls/brick1.tga"), std::string::npos) << out;
    const std::string demo = build + "/demo-folder";
    EXPECT_NE(testkit::readFile(demo + "/textures.txt").find("walls/brick1.tga\r\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(demo + "/out/demo.zip"));
    EXPECT_TRUE(fs::exists(demo + "/out/demo-sfx.exe"));
    // The program's own icons, which SFX Options and the conversion read.
    for (const char* icon : {"trovelin.ico", "sfx.ico"})
        EXPECT_EQ(fs::exists(demo + "/" + icon) ? fs::file_size(demo + "/" + icon) : 0, 766u) << icon;
}
