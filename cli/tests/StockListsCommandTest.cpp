// trovelin-cli stock-lists on generated game installations, run as a script
// would run it.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// An installation with a single good archive, and an empty folder app that the tests mostly use as
// the working directory or the output folder.
class StockListsCommand : public ::testing::Test {
protected:
    testkit::TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::string install = dir.file("Kingpin");

    void SetUp() override
    {
        // The names carry what the lists must even out: upper case, a nested folder, an order that
        // is not alphabetical, and two faces of one sky.
        testkit::writeFile(dir.file("Kingpin/main/pak0.pak"), testkit::makePak({{"TEXTURES/Walls/Brick1.TGA", "t"},
                                                                                {"textures/floor/tiles/conc2.tga", "t"},
                                                                                {"sound/world/rain.wav", "w"},
                                                                                {"env/srbk.tga", "s"},
                                                                                {"env/srup.tga", "s"}}));
        std::filesystem::create_directories(dir.file("app"));
    }
    std::string app(const std::string& name) const { return dir.file("app/" + name); }
};

} // namespace

TEST_F(StockListsCommand, WritesTheThreeListsIntoTheWorkingDirectory)
{
    // An older list with another entry, to show that the command replaces the file and does not
    // add to it.
    testkit::writeFile(app("sounds.txt"), "old/list.wav\r\n");
    const CliRun r = run(dir.file("app"), "stock-lists --from " + testkit::shellQuote(install));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The textures/ prefix is dropped, the names are in lower case and sorted, and the lines end
    // in CR LF: floor comes before walls although the archive has them the other way round.
    EXPECT_EQ(testkit::readFile(app("textures.txt")), "floor/tiles/conc2.tga\r\nwalls/brick1.tga\r\n");
    EXPECT_EQ(testkit::readFile(app("sounds.txt")), "world/rain.wav\r\n");
    // env/srbk.tga and env/srup.tga both shorten to sr, which is listed once and counted as one
    // sky.
    EXPECT_EQ(testkit::readFile(app("skys.txt")), "sr\r\n");
    EXPECT_EQ(r.out, "read 1 of 1 .pak archives; wrote 2 textures, 1 sounds, 1 skies to " + dir.file("app") + "\n");

    // The lists it wrote are the ones the intake uses: only the custom texture is listed.
    testkit::writeFile(app("m.map"), "( 1 ) WALLS/brick1 0\r( 1 ) my/own 0\r");
    // WALLS/brick1 matches the stock entry walls/brick1.tga in spite of its case and missing
    // extension. --no-bsp keeps the map's own .bsp out of the list.
    EXPECT_EQ(run(dir.file("app"), "list --no-bsp m.map").out, "/main/textures/my/own.tga\n");
}

// One damaged archive and one that is no archive: each is named on stderr, the good one is still
// used, and the exit code is 2, not 0 or 1.
TEST_F(StockListsCommand, NamesAndSkipsDamagedArchives)
{
    // The directory follows the data: a 12-byte header and 300 bytes of texture put it at 312,
    // with 64 bytes for its one entry. Cutting the file to 200 bytes loses it, which gives the
    // numbers in the message below.
    const std::string truncated = testkit::makePak({{"textures/lost.tga", std::string(300, 'x')}});
    testkit::writeFile(dir.file("Kingpin/main/pak1.pak"), truncated.substr(0, 200));
    testkit::writeFile(dir.file("Kingpin/main/readme.pak"), "plain text\n");
    // A relative --from comes back as a relative path in the messages.
    const CliRun r = run(dir.path(), "stock-lists --from Kingpin -o app");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "trovelin-cli stock-lists: skipped " + testkit::native("Kingpin/main/pak1.pak") +
                         ": truncated or damaged: the directory "
                         "(64 bytes at 312) ends past the end of the file (200 bytes)\n"
                         "trovelin-cli stock-lists: skipped " +
                         testkit::native("Kingpin/main/readme.pak") +
                         ": not a pak archive (it does not "
                         "begin with PACK)\n");
    // Only pak0.pak's textures: nothing of textures/lost.tga is taken from the cut archive.
    EXPECT_EQ(testkit::readFile(app("textures.txt")), "floor/tiles/conc2.tga\r\nwalls/brick1.tga\r\n");
}

TEST_F(StockListsCommand, WithoutFromTheInstallFolderOfTheSettingsIsRead)
{
    // The settings are read from the working directory, here app.
    testkit::writeFile(app("trovelin.ini"), "[Path]\nKingpinInstallPath=" + install + "\n");
    CliRun r = run(dir.file("app"), "stock-lists");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(testkit::readFile(app("skys.txt")), "sr\r\n");

    std::filesystem::remove(app("trovelin.ini"));
    r = run(dir.file("app"), "stock-lists -o lists");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err,
              "trovelin-cli stock-lists: no install folder: give --from or set KingpinInstallPath in "
              "trovelin.ini\n");
    // The missing install folder is noticed before the output folder is made.
    EXPECT_FALSE(std::filesystem::exists(app("lists")));
}

TEST_F(StockListsCommand, WritesNothingWhenNoArchiveCanBeRead)
{
    // Leaves main in place without an archive, which the first case needs.
    std::filesystem::remove(dir.file("Kingpin/main/pak0.pak"));
    // Stands for a list from an earlier run, which must outlive each failure below.
    testkit::writeFile(app("textures.txt"), "kept.tga\r\n");
    const struct {
        const char* what;
        std::string args;
        const char* message;
    } cases[] = {
        {"no pak at all", "--from " + testkit::shellQuote(install), "no .pak archive could be read"},
        {"no game folder", "--from " + testkit::shellQuote(dir.file("app")), "no game folder \"main\""},
        {"no such install", "--from " + testkit::shellQuote(dir.file("gone")), "no such folder"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(dir.file("app"), "stock-lists " + c.args);
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find("nothing written"), std::string::npos) << c.what;
    }
    // The right first four bytes but no directory after them. As the only archive it makes the run
    // fail with 1, where a damaged one beside a good one gives 2.
    testkit::writeFile(dir.file("Kingpin/main/pak0.pak"), "PACK");
    EXPECT_EQ(run(dir.file("app"), "stock-lists --from " + testkit::shellQuote(install)).exitCode, 1);
    // Checked after all four failed runs: the old list is unchanged and the other two were not
    // begun.
    EXPECT_EQ(testkit::readFile(app("textures.txt")), "kept.tga\r\n");
    EXPECT_FALSE(std::filesystem::exists(app("sounds.txt")));
    EXPECT_FALSE(std::filesystem::exists(app("skys.txt")));
}

TEST_F(StockListsCommand, UsageErrors)
{
    // An option without its value and an unknown one both bring up the command's own usage text.
    for (const char* args : {"stock-lists --from", "stock-lists --bogus"}) {
        const CliRun r = run(dir.path(), args);
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_NE(r.err.find("usage: trovelin-cli stock-lists"), std::string::npos) << args;
    }
    EXPECT_EQ(run(dir.path(), "stock-lists --help").exitCode, 0);
    EXPECT_NE(run(dir.path(), "--help").out.find("stock-lists"), std::string::npos);
}
