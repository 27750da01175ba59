// The conveniences kept in a real trovelin.ini, read back as the file holds
// them.
#include "session/Settings.h"

#include "platform/IniFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using session::Mark;
using session::Rect;

TEST(SessionSettings, MarksAreOnOnlyWhenTheSettingsSayOne)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    // All marks share one file. The first is read before there is any file, the later ones from a
    // file that does not hold their key yet.
    for (const Mark mark : session::AllMarks) {
        EXPECT_FALSE(session::readMark(ini, mark)) << session::markKey(mark) << " without a file";
        // Only the exact text "1" turns a mark on; "11" shows that a leading 1 is not enough.
        for (const char* value : {"0", "yes", "true", "11", "2", ""}) {
            platform::IniFile(ini).writeString("Options", session::markKey(mark), value);
            EXPECT_FALSE(session::readMark(ini, mark)) << session::markKey(mark) << "=" << value;
        }
        session::storeMark(ini, mark, true);
        EXPECT_EQ(platform::IniFile(ini).readString("Options", session::markKey(mark), ""), "1");
        EXPECT_TRUE(session::readMark(ini, mark));
        session::storeMark(ini, mark, false);
        EXPECT_EQ(platform::IniFile(ini).readString("Options", session::markKey(mark), ""), "0");
    }
    // The loop uses markKey for both writing and reading, so it would pass under any name. These
    // lines fix the names themselves, because a changed key would lose what users have already
    // stored.
    EXPECT_STREQ(session::markKey(Mark::DeepScan), "DeepScan");
    EXPECT_STREQ(session::markKey(Mark::ReplaceArchive), "ReplaceArchive");
    EXPECT_STREQ(session::markKey(Mark::VerifyAfterPacking), "VerifyAfterPacking");
    EXPECT_STREQ(session::markKey(Mark::PackNotes), "PackNotes");
    EXPECT_STREQ(session::markKey(Mark::FollowNextMaps), "FollowNextMaps");
}

TEST(SessionSettings, RemembersOnlyBesideSettingsTheUserMade)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    // Without a settings file nothing is remembered, and none is created. The same call further
    // down, with the file in place, does store the folder.
    session::remember(ini, "Window", "LastMapFolder", "/maps");
    EXPECT_FALSE(std::filesystem::exists(ini)) << "a file of conveniences would skip Setup Path";
    testkit::writeFile(ini, "[Path]\nKingpinInstallPath=/games/kingpin\n");
    session::remember(ini, "Window", "LastMapFolder", "/maps");
    EXPECT_EQ(platform::IniFile(ini).readString("Window", "LastMapFolder", ""), "/maps");
    EXPECT_EQ(platform::readInstallPath(ini), "/games/kingpin") << "the user's settings stay";
}

TEST(SessionSettings, AFileThatRefusesTheConvenienceThrowsNothing)
{
    testkit::TempDir dir;
    // A folder where the file should be: it exists, and cannot be written.
    const std::string ini = dir.file("trovelin.ini");
    // The path exists, so remember goes on to the write, and it is the write that fails. The
    // failure must not reach the caller, as a forgotten window place is no reason to stop.
    std::filesystem::create_directories(ini);
    EXPECT_NO_THROW(session::remember(ini, "Window", "Left", "10"));
}

TEST(SessionSettings, LastFolderWhileItExistsElseThePathSectionElseTheAppDir)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    // One folder is created and the other never is, which is the whole difference between the last
    // two choices below.
    const std::string last = dir.file("last/"), gone = dir.path() + "/gone";
    std::filesystem::create_directories(last);
    // Each step adds a source that ranks higher: first nothing but the program's folder, then the
    // [Path] default, then the last folder used.
    EXPECT_EQ(session::lastFolder(ini, "/app", "LastMapFolder", "DefaultMapPath"), "/app");
    platform::IniFile(ini).writeString("Path", "DefaultMapPath", "/defaults");
    // The default is returned as written, although the test never creates it; the check for
    // existence applies to the last folder.
    EXPECT_EQ(session::lastFolder(ini, "/app", "LastMapFolder", "DefaultMapPath"), "/defaults");
    platform::IniFile(ini).writeString("Window", "LastMapFolder", gone);
    EXPECT_EQ(session::lastFolder(ini, "/app", "LastMapFolder", "DefaultMapPath"), "/defaults") << "gone since";
    platform::IniFile(ini).writeString("Window", "LastMapFolder", last);
    EXPECT_EQ(session::lastFolder(ini, "/app", "LastMapFolder", "DefaultMapPath"), last);
    // Other keys, of which neither is set, so the map folders stored above have no effect here.
    EXPECT_EQ(session::lastFolder(ini, "/app", "LastArchiveFolder", "DefaultExtractPath"), "/app");
}

TEST(SessionSettings, RecentMapsKeepTheLastEightWholeMostRecentFirst)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    // Map1 and Map2 hold the same path and Map3 is absent, so four numbers give two maps.
    testkit::writeFile(ini, "[Recent Maps]\nMap1=/a.bsp\nMap2=/a.bsp\nMap4=/b & c.bsp\n");
    session::RecentMaps recent;
    recent.load(ini);
    ASSERT_EQ(recent.paths(), (std::vector<std::string>{"/a.bsp", "/b & c.bsp"})) << "each once, gaps skipped";

    // Items are numbered by their place in the list and not by their key: the path from Map4 is
    // the second item and gets "&2".
    const std::vector<session::RecentItem> items = session::recentItems(recent);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].text, "&2 /b && c.bsp") << "the path's ampersand is no access key";
    EXPECT_EQ(items[1].path, "/b & c.bsp");
    EXPECT_FALSE(items[0].exists);
    const std::string here = dir.file("here.bsp");
    testkit::writeFile(here, "x");

    std::vector<std::string> many;
    // Nine paths, one more than the list keeps. Each goes to the front in turn, which leaves m8
    // down to m1 and pushes out m0 and the two loaded before.
    for (int i = 0; i < 9; ++i) many.push_back(dir.file("m" + std::to_string(i) + ".bsp"));
    recent.add(many, ini);
    ASSERT_EQ(recent.paths().size(), session::RecentMaps::Kept);
    EXPECT_EQ(recent.paths().front(), many.back()) << "the last one given first";
    // Given last, m8 goes to the front and the new file comes second. The folder "sub" is never
    // created, so the ".." has to be resolved from the text of the path alone.
    recent.add({here, dir.path() + "/sub/../m8.bsp"}, ini);
    EXPECT_EQ(recent.paths()[0], std::filesystem::path(many.back()).lexically_normal().string())
        << "a path given another way is the same map, moved to the front";
    EXPECT_EQ(recent.paths()[1], here);
    EXPECT_TRUE(session::recentItems(recent)[1].exists);

    // A second object that knows only the file, to show that add has stored the list as well as
    // changed it.
    session::RecentMaps again;
    again.load(ini);
    EXPECT_EQ(again.paths(), recent.paths()) << "as the settings keep them";
}

TEST(SessionSettings, RecentMapsAreKeptAbsolute)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    testkit::writeFile(ini, "");
    session::RecentMaps recent;
    // A relative path would mean another file when the program is next started from a different
    // folder, so the absolute form is both kept and stored.
    recent.add({"maps/x.bsp"}, ini);
    ASSERT_EQ(recent.paths().size(), 1u);
    EXPECT_TRUE(std::filesystem::path(recent.paths()[0]).is_absolute()) << recent.paths()[0];
    EXPECT_EQ(platform::IniFile(ini).readString("Recent Maps", "Map1", ""), recent.paths()[0]);
}

TEST(SessionSettings, TheWindowPlaceIsTakenOnlyWhenWhole)
{
    // Negative positions are valid, since a screen may lie left of or above the main one. Each
    // refused row has one bad value: missing, ending in a letter, a fraction, zero, negative as a
    // size, or too large for 32 bits. One bad value is enough to refuse the whole place.
    const struct {
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        std::optional<Rect> place;
    } cases[] = {
        {"10", "20", "640", "480", Rect{10, 20, 640, 480}},
        {"-1900", "-5", "800", "600", Rect{-1900, -5, 800, 600}},
        {"10", "20", "640", "", std::nullopt},
        {"10", "20", "640", "48o", std::nullopt},
        {"10", "20", "640.5", "480", std::nullopt},
        {"10", "20", "0", "480", std::nullopt},
        {"10", "20", "640", "-480", std::nullopt},
        {"10", "99999999999", "640", "480", std::nullopt},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that a height written by an earlier case cannot stand in
        // for the missing one.
        testkit::TempDir dir;
        const std::string ini = dir.file("trovelin.ini");
        platform::IniFile file(ini);
        file.writeString("Window", "Left", c.left);
        file.writeString("Window", "Top", c.top);
        file.writeString("Window", "Width", c.width);
        // An empty string in the table means that the key is not written at all.
        if (*c.height) file.writeString("Window", "Height", c.height);
        EXPECT_EQ(session::readWindowPlace(ini), c.place)
            << c.left << " " << c.top << " " << c.width << " " << c.height;
    }
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    testkit::writeFile(ini, "");
    // Stores a place with a negative left edge and reads it back through the same checks.
    session::rememberWindowPlace(ini, {-3, 4, 500, 300});
    EXPECT_EQ(session::readWindowPlace(ini), (Rect{-3, 4, 500, 300}));
}

TEST(SessionSettings, TheWindowIsFittedIntoTheWorkArea)
{
    // Covers x from 0 to 1279 and y from 30 to 899. For the window off the bottom right, 1000 +
    // 640 passes 1280, so its left edge becomes 1280 - 640 = 640, and its top becomes 900 - 480 =
    // 420. A window too large is cut to the area's size first and then lies at its edge.
    const Rect area{0, 30, 1280, 870}; // a panel above
    const struct {
        Rect wanted;
        Rect fitted;
    } cases[] = {
        {{100, 100, 640, 480}, {100, 100, 640, 480}},  // inside: as it was
        {{-50, 0, 640, 480}, {0, 30, 640, 480}},       // off the top left
        {{1000, 700, 640, 480}, {640, 420, 640, 480}}, // off the bottom right
        {{100, 100, 1600, 1000}, {0, 30, 1280, 870}},  // larger than the screen
        {{900, 40, 1600, 300}, {0, 40, 1280, 300}},    // too wide only
        {{1279, 899, 1, 1}, {1279, 899, 1, 1}},        // the last pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(session::fitIntoWorkArea(c.wanted, area), c.fitted)
            << c.wanted.left << "," << c.wanted.top << " " << c.wanted.width << "x" << c.wanted.height;
    // The centre is half the sum of the first and the last pixel: (0 + 639) / 2 gives 319.
    EXPECT_EQ(session::centreX({0, 0, 640, 480}), 319);
    EXPECT_EQ(session::centreY({0, 0, 640, 480}), 239);
    // The window covers -641 to -2, whose sum is -643; half of that is -321.5, which becomes -321.
    // Adding half the width to the left edge would give -322.
    EXPECT_EQ(session::centreX({-641, 0, 640, 480}), -321) << "a half dropped towards zero";
}

} // namespace
