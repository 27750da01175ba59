/*
 * Drives a MapIntake through adding, removing, rescanning and clearing maps, and compares the
 * files it lists, the sources it gives for them and the notices it reports. Small map files are
 * written to a temporary folder and passed to addMap, which reads the names in them, drops what
 * the stock lists hold and adds the rest to the custom list. That list, the loaded map names and
 * the sources build up across calls, so a test that adds the same map name twice must call clear()
 * or removeMap() between. Notices are appended to a list the caller owns, which clear() on the
 * intake does not empty.
 */
#include "maps/GameNames.h"
#include "maps/MapIntake.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

using V = std::vector<std::string>;

namespace {

// The test framework builds a new fixture for each test, so the intake, the notices and the folder
// start out fresh, with just the stock names from SetUp.
class MapIntakeTest : public ::testing::Test {
protected:
    testkit::TempDir dir;
    maps::MapIntake intake;
    maps::Notices notices; // what the intake had to tell, in order

    // Drops the kind and path of each notice, for tests that care about the wording alone.
    V texts() const
    {
        V t;
        for (const maps::Notice& n : notices) t.push_back(n.text);
        return t;
    }

    void SetUp() override
    {
        // The stock spellings differ in letter case from the names the maps use, so a match shows
        // that case is ignored. The trailing blank in the floor texture is deliberate: it keeps
        // that entry from matching.
        for (const char* s : {"SKY1", "desert"}) intake.stock.skys.add(s);
        for (const char* s : {"world/wind.wav", "misc/HUM.WAV"}) intake.stock.sounds.add(s);
        for (const char* s : {"stock/wall.tga", "Stock/Floor.TGA "}) intake.stock.textures.add(s);
    }

    // Writes a compiled map with the given surface textures and entity text, and returns its path.
    // A second call with the same name replaces the file, which the rescan test uses to play an
    // edited map.
    std::string bsp(const std::string& name, std::vector<std::string> textures, const std::string& entities)
    {
        const std::string path = dir.file(name);
        testkit::writeFile(path, testkit::makeBsp({std::move(textures), entities}));
        return path;
    }
};

} // namespace

TEST_F(MapIntakeTest, ListsWhatTheGameDoesNotShip)
{
    // "sky1", "stock/wall", "world/wind" and "misc/hum" are dropped because the stock lists hold
    // them once the extension is added. A sound ending in .wav in any case keeps its spelling, so
    // "my/loud.WAV" stays; any other gets .wav appended, so "my/song.mp3" becomes
    // "my/song.mp3.wav".
    const std::string path = bsp("Base1.bsp", {"stock/wall", "stock/floor", "Custom/Door", "STOCK/WALL"},
                                 "\"sky\" \"sky1\"\n\"noise\" \"world/wind\"\n\"noise\" \"my/Beep\"\n"
                                 "\"noise\" \"my/loud.WAV\"\n\"noise\" \"my/song.mp3\"\n\"noise\" \"misc/hum\"\n");
    EXPECT_TRUE(intake.addMap(path, {}, notices));
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/Base1.bsp", "/main/sound/my/Beep.wav", "/main/sound/my/loud.WAV",
                 "/main/sound/my/song.mp3.wav", "/main/textures/Custom/Door.tga", "/main/textures/stock/floor.tga"}))
        << "a stock entry with a trailing blank matches nothing";
    // Map names are held without folder and extension; this is the form that removeMap and the
    // duplicate check compare.
    EXPECT_EQ(intake.loadedMaps.items(), V{"Base1"});
}

TEST_F(MapIntakeTest, ACustomSkyGivesItsSixFacesFirst)
{
    // "Mars" is not a stock sky, so it expands to six files, with the suffixes bk, dn, ft, lf, rt
    // and up. They come first because the list is sorted and "env" precedes "maps", not because
    // the sky is read first.
    EXPECT_TRUE(intake.addMap(bsp("m.bsp", {}, "\"sky\" \"Mars\"\n"), {}, notices));
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/env/Marsbk.tga", "/main/env/Marsdn.tga", "/main/env/Marsft.tga", "/main/env/Marslf.tga",
                 "/main/env/Marsrt.tga", "/main/env/Marsup.tga", "/main/maps/m.bsp"}));
}

TEST_F(MapIntakeTest, TheCheckBoxesChooseWhatIsListed)
{
    const std::string entities = "\"sky\" \"Mars\"\n\"noise\" \"my/beep\"\n";
    struct Case {
        // The flags are filled by position: textures, sounds, sky, the .bsp entry, the .map entry.
        // The rows turn them on mostly one at a time, so swapping two fields in IntakeOptions
        // would show up here. Default options, written {} elsewhere, have the first four on and
        // the .map entry off.
        maps::IntakeOptions options;
        V expected;
    } cases[] = {
        {{false, false, false, false, false}, {}},
        {{false, false, false, false, true}, {"/main/maps/m.map"}},
        {{false, false, false, true, true}, {"/main/maps/m.bsp", "/main/maps/m.map"}},
        {{true, false, false, false, false}, {"/main/textures/my/tex.tga"}},
        {{false, true, false, false, false}, {"/main/sound/my/beep.wav"}},
        {{false, false, true, false, false},
         {"/main/env/Marsbk.tga", "/main/env/Marsdn.tga", "/main/env/Marsft.tga", "/main/env/Marslf.tga",
          "/main/env/Marsrt.tga", "/main/env/Marsup.tga"}},
    };
    for (const Case& c : cases) {
        // Needed in each round: the map is called "m" every time, and a name already loaded would
        // be refused.
        intake.clear();
        intake.addMap(bsp("m.bsp", {"my/tex"}, entities), c.options, notices);
        EXPECT_EQ(intake.custom.items(), c.expected);
    }
}

TEST_F(MapIntakeTest, MapsAccumulateAndTheFirstSpellingStays)
{
    intake.addMap(bsp("a.bsp", {"shared/Rust", "a/only"}, ""), {}, notices);
    // "SHARED/rust" equals the entry from a.bsp except for letter case, so it adds nothing and
    // "shared/Rust" stays as first spelled.
    intake.addMap(bsp("b.bsp", {"SHARED/rust", "b/only"}, ""), {}, notices);
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/textures/a/only.tga",
                                        "/main/textures/b/only.tga", "/main/textures/shared/Rust.tga"}));
    EXPECT_EQ(intake.loadedMaps.items(), (V{"a", "b"}));
}

TEST_F(MapIntakeTest, AMapOfTheSameNameIsRefusedWithoutReadingIt)
{
    intake.addMap(bsp("a.bsp", {"first"}, ""), {}, notices);
    const std::string source = dir.file("A.map");
    // A readable source file that would yield second.tga, so an accidental read would be visible
    // in the findings.
    testkit::writeFile(source, "( 1 ) second 0\r");
    // "A.map" clashes with "a.bsp" because names are compared without extension and in any letter
    // case.
    EXPECT_FALSE(intake.addMap(source, {}, notices));
    EXPECT_EQ(notices, (maps::Notices{{maps::NoticeKind::Error, "Map already in list.", source}}));
    // The findings of the last map read are untouched, which shows the refusal came before any
    // reader ran.
    EXPECT_EQ(intake.found.textures.items(), V{"first.tga"});
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/a.bsp", "/main/textures/first.tga"}));

    intake.clear();
    EXPECT_TRUE(intake.custom.empty() && intake.loadedMaps.empty() && intake.found.textures.empty());
    // After clear() the name is free, and the same file is accepted. With default options a .map
    // source is listed as its compiled /main/maps/A.bsp.
    EXPECT_TRUE(intake.addMap(source, {}, notices));
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/A.bsp", "/main/textures/second.tga"}));
}

TEST_F(MapIntakeTest, AnUnreadableMapIsStillListedByItsName)
{
    const std::string typo = dir.path() + "/typo.bsp";
    // addMap returns true although the file cannot be opened: the result tells whether the map was
    // taken into the list, while read errors arrive as notices. Its own entries come from the path
    // alone, so both are still listed.
    EXPECT_TRUE(intake.addMap(typo, {true, true, true, true, true}, notices));
    EXPECT_EQ(notices, (maps::Notices{{maps::NoticeKind::Error, "File I/O error.", typo}}));
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/typo.bsp", "/main/maps/typo.map"}));
    EXPECT_EQ(intake.loadedMaps.items(), V{"typo"});
}

TEST_F(MapIntakeTest, AnotherExtensionRunsNoReaderAndReusesTheLastFindings)
{
    intake.addMap(bsp("a.bsp", {"kept"}, ""), {}, notices);
    const std::string other = dir.file("notes.txt");
    // This text would give ignored.tga if the .map reader ran on it. The extension alone picks the
    // reader, and .txt picks none, yet the file name still yields a maps entry.
    testkit::writeFile(other, "( 1 ) ignored 0\r");
    intake.addMap(other, {}, notices);
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/a.bsp", "/main/maps/notes.bsp", "/main/textures/kept.tga"}));
}

TEST(MapNames, FolderAndLastExtensionAreRemoved)
{
    // The extension starts at the last dot of the file name, and dots in folders do not count:
    // "/maps.d/noext" has none. In "/maps/.hidden" the only dot comes first, so the map name is
    // empty.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/maps/Base1.bsp", "Base1", ".bsp"},
        {"/maps/dm.final.BSP", "dm.final", ".BSP"},
        {"/maps.d/noext", "noext", ""},
        {"/maps/.hidden", "", ".hidden"},
    };
    for (const auto& [path, name, extension] : cases) {
        EXPECT_EQ(maps::mapNameOf(path), name);
        EXPECT_EQ(maps::extensionOf(path), extension);
    }
}

TEST_F(MapIntakeTest, EachEntryKeepsTheMapsAndKeysThatListedIt)
{
    const std::string one = bsp("one.bsp", {"Custom/Door", "stock/wall"}, "\"sky\" \"Mars\"\n\"noise\" \"my/beep\"\n");
    // The second map names the same door and beep in other letter case, so each entry collects two
    // sources under one spelling. Its "sky1" is stock and leaves no source.
    const std::string two = bsp("two.bsp", {"custom/DOOR"}, "\"noise\" \"MY/BEEP.wav\"\n\"sky\" \"sky1\"\n");
    ASSERT_TRUE(intake.addMap(one, {}, notices));
    ASSERT_TRUE(intake.addMap(two, {}, notices));
    // Goes straight into the list without noting a source; whyListed falls back to "added by hand"
    // for such an entry.
    intake.custom.add("/main/readme.txt"); // as the insert dialog adds it
    // The list is what it always was; the sources sit beside it.
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/env/Marsbk.tga", "/main/env/Marsdn.tga", "/main/env/Marsft.tga", "/main/env/Marslf.tga",
                 "/main/env/Marsrt.tga", "/main/env/Marsup.tga", "/main/maps/one.bsp", "/main/maps/two.bsp",
                 "/main/readme.txt", "/main/sound/my/beep.wav", "/main/textures/Custom/Door.tga"}));
    // Lookups ignore letter case, as "marsbk" shows. The key is given for names that came from an
    // entity, while textures and the map's own file show just the path. The last row is not listed
    // at all and gets the same fallback text.
    const struct {
        const char* entry;
        std::string why;
    } cases[] = {
        {"/main/maps/one.bsp", "from " + one},
        {"/main/maps/two.bsp", "from " + two},
        {"/main/env/Marsup.tga", "from " + one + ", key \"sky\""},
        {"/main/env/marsbk.tga", "from " + one + ", key \"sky\""},
        {"/main/sound/my/beep.wav", "from " + one + ", key \"noise\"; " + two + ", key \"noise\""},
        {"/main/textures/Custom/Door.tga", "from " + one + "; " + two},
        {"/main/readme.txt", "added by hand"},
        {"/main/textures/stock/wall.tga", "added by hand"}, // stock: never listed, so no source
    };
    for (const auto& c : cases) EXPECT_EQ(intake.whyListed(c.entry), c.why) << c.entry;

    // Adding the same map's findings again notes nothing twice; Clear All forgets.
    intake.sources.add("/main/maps/one.bsp", {one, ""});
    EXPECT_EQ(intake.sources.find("/main/maps/one.bsp")->size(), 1u);
    intake.clear();
    // find returns a null pointer when an entry has no sources, so a caller must check before
    // using the result.
    EXPECT_EQ(intake.sources.find("/main/maps/one.bsp"), nullptr);
}

// Looked up after each map or once at the end, an entry's sources are those
// noted so far, in the order noted; a map taken out takes its own along.
TEST_F(MapIntakeTest, SourcesLookedUpBetweenMapsAreThoseNotedSoFar)
{
    const std::string one = bsp("one.bsp", {"Custom/Door"}, "\"noise\" \"my/beep\"\n");
    const std::string two = bsp("two.bsp", {"custom/DOOR"}, "");
    const std::string three = bsp("three.bsp", {"CUSTOM/door"}, "\"noise\" \"MY/BEEP\"\n");
    const std::string door = "/main/textures/custom/door.tga", beep = "/main/sound/my/beep.wav";
    ASSERT_TRUE(intake.addMap(one, {}, notices));
    EXPECT_EQ(intake.whyListed(door), "from " + one);
    ASSERT_TRUE(intake.addMap(two, {}, notices));
    // Put between two maps to show that sources come out in the order they were noted, not grouped
    // by kind.
    intake.sources.add(door, {"by hand", ""});
    ASSERT_TRUE(intake.addMap(three, {}, notices));
    // The door was already looked up after the first map, so this also catches an answer kept from
    // an earlier lookup.
    EXPECT_EQ(intake.whyListed(door), "from " + one + "; " + two + "; by hand; " + three);
    EXPECT_EQ(intake.whyListed(beep), "from " + one + ", key \"noise\"; " + three + ", key \"noise\"");
    ASSERT_TRUE(intake.removeMap("ONE"));
    // Besides the removed map's source, the one noted directly through sources.add is gone as
    // well; what remains are the sources of the maps still added. An entry that must outlive a
    // removal goes through addByHand or custom.add, as the next test shows.
    EXPECT_EQ(intake.whyListed(door), "from " + two + "; " + three);
    EXPECT_EQ(intake.whyListed(beep), "from " + three + ", key \"noise\"");
    intake.clear();
    EXPECT_EQ(intake.whyListed(door), "added by hand");
}

TEST_F(MapIntakeTest, AMapTakenOutLeavesWhatTheOthersAndTheHandListed)
{
    const std::string a = bsp("a.bsp", {"shared/rust", "a/only"}, "\"noise\" \"a/beep\"\n");
    const std::string b = bsp("b.bsp", {"SHARED/Rust", "b/only"}, "");
    const std::string c = bsp("c.bsp", {"c/only"}, "");
    ASSERT_TRUE(intake.addMap(a, {}, notices));
    // Added before b is read, so the entry belongs to the hand first and must survive when b is
    // removed.
    intake.addByHand("/main/textures/b/only.tga"); // b names it too
    ASSERT_TRUE(intake.addMap(b, {}, notices));
    ASSERT_TRUE(intake.addMap(c, {false, false, false, true, true}, notices));
    intake.custom.add("/main/readme.txt"); // past addByHand, as trovelin-cli pack --add does
    // Gone from disk: nothing is read again.
    for (const std::string& path : {a, b, c}) ASSERT_EQ(::unlink(path.c_str()), 0);

    // Removing a drops a/only and a/beep, which no other map names. The shared texture stays
    // because b names it too, now in b's spelling.
    EXPECT_TRUE(intake.removeMap("A"));
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/b.bsp", "/main/maps/c.bsp", "/main/maps/c.map", "/main/readme.txt",
                                        "/main/textures/b/only.tga", "/main/textures/SHARED/Rust.tga"}))
        << "c keeps the boxes it was read with; b's spelling takes over";
    EXPECT_EQ(intake.loadedMaps.items(), (V{"b", "c"}));
    EXPECT_EQ(intake.whyListed("/main/textures/shared/rust.tga"), "from " + b);

    EXPECT_TRUE(intake.removeMap("b"));
    // A name that is no longer loaded gives false and changes nothing.
    EXPECT_FALSE(intake.removeMap("b"));
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/c.bsp", "/main/maps/c.map", "/main/readme.txt", "/main/textures/b/only.tga"}));
    ASSERT_EQ(intake.addedMaps().size(), 1u);
    EXPECT_EQ(intake.addedMaps()[0].path, c);
    EXPECT_TRUE(notices.empty());

    // The name is free again.
    EXPECT_TRUE(intake.addMap(bsp("b.bsp", {"new/b"}, ""), {}, notices));
    // The names are sorted: b comes first although it was added after c.
    EXPECT_EQ(intake.loadedMaps.items(), (V{"b", "c"}));
}

TEST_F(MapIntakeTest, ARescanReadsEveryMapAgainWithTheNewOptions)
{
    const std::string a = bsp("a.bsp", {"a/tex"}, "\"noise\" \"a/beep\"\n");
    const std::string b = bsp("b.bsp", {"b/tex"}, "");
    ASSERT_TRUE(intake.addMap(a, {}, notices));
    // Added with textures off, so b/tex is not listed now; the rescan must replace these stored
    // options, not merge with them.
    ASSERT_TRUE(intake.addMap(b, {false, true, true, true, false}, notices));
    intake.addByHand("/main/textures/a/tex.tga");
    bsp("b.bsp", {"b/changed"}, ""); // edited since

    maps::IntakeOptions options;
    options.sounds = false;
    // The list is rebuilt from the files as they are now: b/changed appears because textures are
    // on again, and a/beep goes because sounds are off.
    intake.rescan(options, notices);
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/textures/a/tex.tga", "/main/textures/b/changed.tga"}));
    // The texture was also added by hand, but a source noted from a map takes precedence over the
    // fallback text.
    EXPECT_EQ(intake.whyListed("/main/textures/a/tex.tga"), "from " + a);
    ASSERT_EQ(intake.addedMaps().size(), 2u);
    // The order of adding is kept through a rescan, and each map then carries the new options.
    EXPECT_EQ(intake.addedMaps()[0].path, a);
    EXPECT_EQ(intake.addedMaps()[1].path, b);
    EXPECT_FALSE(intake.addedMaps()[1].options.sounds);
    EXPECT_TRUE(intake.addedMaps()[1].options.textures);

    // A map gone since is reported as when it was added, and keeps its entry.
    ASSERT_EQ(::unlink(a.c_str()), 0);
    intake.rescan(options, notices);
    // The notices were not cleared since the start, so a single text also shows that the first
    // rescan reported nothing.
    EXPECT_EQ(texts(), V{"File I/O error."});
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/textures/a/tex.tga", "/main/textures/b/changed.tga"}))
        << "the hand's entry stays without its map";
}

TEST_F(MapIntakeTest, AnotherGamesMapGivesOneWarningWithTheFirstTenNames)
{
    // Read as this game's map, a file of another game's yields names of
    // random bytes: none is listed, and the one warning stays readable.
    std::vector<std::string> garbage;
    // Twelve names, each beginning with a control character from \x01 to \x0C. With the bad sky
    // that makes thirteen, and the sky is reported first: ten are spelled out, the sky and \x01 to
    // \x09, and three are left for the closing count.
    for (char c = 1; c <= 12; ++c) garbage.push_back(std::string(1, c) + "x");
    EXPECT_TRUE(intake.addMap(bsp("q3.bsp", garbage, "\"sky\" \"..\\up\"\n"), {}, notices));
    EXPECT_EQ(intake.custom.items(), V{"/main/maps/q3.bsp"});
    ASSERT_EQ(notices.size(), 1u);
    const std::string& text = notices[0].text;
    EXPECT_EQ(notices[0].kind, maps::NoticeKind::Warning);
    EXPECT_EQ(notices[0].about, dir.file("q3.bsp"));
    EXPECT_EQ(text.find(dir.file("q3.bsp") + " names files that are not listed:\n\nThe key \"sky\" names \"..\\up\": "),
              0u)
        << text;
    EXPECT_NE(text.find("A surface's texture is \"\\x01x\": it holds the control character \\x01"), std::string::npos);
    // Ten names were used up at \x09, so \x0A is the first one that must not be spelled out.
    EXPECT_EQ(text.find("\\x0Ax"), std::string::npos) << "the eleventh name is only counted";
    EXPECT_NE(text.find("\n\nAnd 3 more names like these, none of them listed."), std::string::npos) << text;
}

TEST_F(MapIntakeTest, AnotherVersionIsRefusedWhenAskedAndByTheDeepScan)
{
    // The plain reading takes any version, as it always did.
    const std::string path = dir.file("q3.bsp");
    // The last value is the version written into the file's header; the textures and sounds in it
    // are otherwise readable.
    testkit::writeFile(path, testkit::makeBsp({{"my/wall"}, "\"noise\" \"my/hum\"\n", 46}));
    maps::IntakeOptions kingpinOnly, deep;
    kingpinOnly.kingpinMapsOnly = true;
    deep.deep = true;
    intake.installPath = dir.path();
    for (const maps::IntakeOptions& options : {kingpinOnly, deep}) {
        // The same path is added in each round and the whole notice list is compared, so both must
        // start empty.
        intake.clear();
        notices.clear();
        // As with an unreadable file, a refused version still returns true: the map counts as
        // added and the error goes into the notices.
        EXPECT_TRUE(intake.addMap(path, options, notices));
        EXPECT_EQ(intake.custom.items(), V{"/main/maps/q3.bsp"}) << "its own entry, as the boxes say";
        EXPECT_EQ(notices, (maps::Notices{{maps::NoticeKind::Error, "not a Kingpin map (BSP version 46)", path}}));
    }
    intake.clear();
    notices.clear();
    EXPECT_TRUE(intake.addMap(path, {}, notices));
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/q3.bsp", "/main/sound/my/hum.wav", "/main/textures/my/wall.tga"}));
    EXPECT_TRUE(notices.empty());
}

TEST_F(MapIntakeTest, NamesThatWindowsReadsAsMoreThanAFileAreRefusedThere)
{
    // Each would reach past the install folder, or past the file, on Windows:
    // refused there as ".." is; elsewhere they are plain (if odd) names.
    const struct {
        const char* texture;
        const char* reason; // on Windows
    } cases[] = {
        {"c:/windows/evil", "it holds a \":\", which Windows reads as a drive or as a hidden stream of a file"},
        {"my/wall.tga:evil", "it holds a \":\", which Windows reads as a drive or as a hidden stream of a file"},
        {"//server/share/x", "it starts with two slashes, which Windows reads as another computer's share or a device"},
        {"\\\\?\\c\\x", "it starts with two slashes, which Windows reads as another computer's share or a device"},
        {"con", "its part \"con\" is the name of a device on Windows, not of a file"},
        {"my/aux.wal", "its part \"aux.wal\" is the name of a device on Windows, not of a file"},
        {"Lpt1 .x/wall", "its part \"Lpt1 .x\" is the name of a device on Windows, not of a file"},
    };
    for (const auto& c : cases) {
        intake.clear();
        notices.clear();
        EXPECT_TRUE(intake.addMap(bsp("m.bsp", {c.texture}, ""), {}, notices));
        // .tga is appended even where the name already seems to have an extension: "my/aux.wal"
        // becomes "my/aux.wal.tga".
        const std::string entry = "/main/textures/" + std::string(c.texture) + ".tga";
#ifdef _WIN32
        EXPECT_EQ(intake.custom.items(), V{"/main/maps/m.bsp"}) << c.texture;
        ASSERT_EQ(notices.size(), 1u) << c.texture;
        // The expected text runs the name through shownName because the warning prints names in
        // that form, not as raw bytes.
        EXPECT_NE(notices[0].text.find(std::string("A surface's texture is \"") + maps::shownName(c.texture) +
                                       "\": " + c.reason + ". It is not listed."),
                  std::string::npos)
            << notices[0].text;
#else
        EXPECT_TRUE(intake.custom.contains(entry)) << c.texture;
        EXPECT_TRUE(notices.empty()) << c.texture;
#endif
    }
    // The map's own name follows the last separator of the system's.
    intake.clear();
    notices.clear();
    const std::string nested = bsp("kp/main/maps/ztn2dm3.bsp", {}, "");
#ifdef _WIN32
    std::string backslashed = nested;
    // Turns each slash round, so the map name has to be found after a backslash; otherwise the
    // entry would contain the whole path.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    EXPECT_TRUE(intake.addMap(backslashed, {}, notices));
#else
    EXPECT_TRUE(intake.addMap(nested, {}, notices));
#endif
    EXPECT_EQ(intake.custom.items(), V{"/main/maps/ztn2dm3.bsp"});
}
