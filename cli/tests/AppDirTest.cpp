// The application folder through the real trovelin-cli: run from another
// folder, it finds trovelin.ini and the stock lists only where --app-dir
// says, and without the lists it says where it looked instead of listing
// every stock file as custom.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The lists and trovelin.ini lie in dir, while the tool is run in work/, which holds nothing but a
// copy of the map. A run that succeeds there without --app-dir would have looked in the wrong
// place.
class AppDir : public ::testing::Test {
protected:
    testkit::TempDir dir; // the application folder; the work is done in work/
    // Must stay below dir: members are initialized in the order of declaration, and this one calls
    // dir.file.
    std::string work = dir.file("work");

    void SetUp() override
    {
        // Comes first, since it writes the maps/one.bsp that is copied below.
        writeStockFolder(dir);
        const std::string main = dir.file("kingpin/main");
        testkit::writeFile(dir.file("work/maps/one.bsp"), testkit::readFile(dir.file("maps/one.bsp")));
        testkit::writeFile(main + "/maps/one.bsp", testkit::readFile(dir.file("maps/one.bsp")));
        testkit::writeFile(main + "/textures/my/door.tga", "d");
        testkit::writeFile(main + "/sound/my/hum.wav", "h");
        testkit::writeFile(main + "/pak0.pak", testkit::makePak({{"textures/stock/wall.tga", "w"}}));
        // Holds neither lists nor settings, so stock-lists has to be given --from, and what it
        // writes cannot mix with the lists in dir.
        std::filesystem::create_directory(dir.file("lists"));
        testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + dir.file("kingpin") + "\n");
    }
    // The folder is expected just as the tool prints it, and which is the missing names joined by
    // ", ".
    std::string noLists(const std::string& command, const std::string& folder, const std::string& which) const
    {
        return "trovelin-cli " + command + ": no stock lists in " + folder + " (" + which +
               " missing), so every file the game ships would count as custom: build them with 'trovelin-cli "
               "stock-lists', or give --app-dir with the folder that holds them\n";
    }
};

} // namespace

TEST_F(AppDir, SettingsAndStockListsAreReadFromTheApplicationFolder)
{
    // The map also uses stock/wall and the sky StockSky, which are absent here because the lists
    // name them; the sky matches although its list spells it in small letters.
    const std::string custom = "/main/maps/one.bsp\n/main/sound/my/hum.wav\n/main/textures/my/door.tga\n";
    const std::string all = "skys.txt, sounds.txt, textures.txt";
    // The second row fails even with --install: that option names the game's folder, not the one
    // with the lists. The --app-dir forms cover both places, before and after the command's name,
    // and both spellings, with a space and with "=".
    const struct {
        std::string args;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"list maps/one.bsp", 1, "", noLists("list", work, all)},
        {"pack -o out.zip --install ../kingpin maps/one.bsp", 1, "", noLists("pack", work, all)},
        {"--app-dir .. list maps/one.bsp", 0, custom, ""},
        {"--app-dir=.. list maps/one.bsp", 0, custom, ""},
        {"list --app-dir .. maps/one.bsp", 0, custom, ""},
        {"--app-dir .. pack -o out.zip maps/one.bsp", 0, "packed 3 of 3 files, 0 missing", ""},
        {"--app-dir ../lists stock-lists --from ../kingpin", 0,
         "read 1 of 1 .pak archives; wrote 1 textures, 0 sounds, 0 skies to ../lists\n", ""},
        {"--app-dir gone list maps/one.bsp", 1, "", "trovelin-cli: --app-dir: Directory does not exist: gone\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(work, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << '\n' << r.err;
        // Cuts the pack line before its part about the archive. Where ", archive" does not occur,
        // find gives npos and the whole output is compared.
        EXPECT_EQ(r.out.substr(0, r.out.find(", archive")), c.out) << c.args;
        // Keeps the first line only, because a wrong --app-dir is followed by the tool's help. For
        // empty output npos + 1 wraps to 0, which gives the empty string expected.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), c.err) << c.args;
    }
}

TEST_F(AppDir, OneMissingListIsNamedAndOneThatCannotBeReadIsWarnedAbout)
{
    std::filesystem::remove(dir.file("sounds.txt"));
    CliRun r = run(dir.path(), "list maps/one.bsp");
    EXPECT_EQ(r.exitCode, 1);
    // Run in dir without --app-dir, the tool takes the working folder as the application folder,
    // and only the removed list is named.
    EXPECT_EQ(r.err, noLists("list", dir.path(), "sounds.txt"));
    EXPECT_EQ(r.out, "");

    // There but no file: read, it fails as the window's reading fails.
    std::filesystem::create_directory(dir.file("sounds.txt"));
    r = run(dir.path(), "list maps/one.bsp");
    // Unlike a missing list, an unreadable one does not stop the command: it warns and ends with
    // 2, not 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, dir.file("sounds.txt") + ": File sounds.txt access error\n");
}
