#include "readme/ReleaseNotes.h"

#include "maps/EntityReader.h"
#include "packaging/PackRun.h"
#include "platform/IniFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// The spawn points as the Kingpin game library finds them: G_Find with
// strcmp on the class name (P_client.c, SelectSpawnPoint and
// SelectFarthestDeathmatchSpawnPoint); a deathmatch spawn's "style" is its
// team, 1 or 2, read with atoi (G_save.c fields, F_INT); worldspawn's
// "message", "sounds" and "sky" as SP_worldspawn (G_spawn.c) takes them, "sr"
// when no sky is named.
TEST(ReleaseNotes, SpawnPointsGiveGameTypeAndPlayersAsTheGameFindsThem)
{
    struct Case {
        const char* entities;
        const char* gameType;
        const char* players;
    };
    const Case cases[] = {
        {R"({"classname" "info_player_start"})", "Single player", "1"},
        {R"({"classname" "info_player_start"}{"classname" "info_player_coop"})", "Single player, cooperative", "1"},
        {R"({"classname" "info_player_deathmatch"}{"classname" "info_player_deathmatch"})", "Deathmatch",
         "up to 2 (2 deathmatch spawn points)"},
        {R"({"classname" "info_player_deathmatch" "style" "1"}{"classname" "info_player_deathmatch" "style" " 2x"}
            {"classname" "info_player_deathmatch" "style" "3"}{"classname" "info_player_deathmatch"})",
         "Deathmatch, team play", "up to 4 (4 deathmatch spawn points; team 1: 1, team 2: 1)"},
        // Another letter case is another class to the game: no spawn point.
        {R"({"classname" "Info_Player_Deathmatch"}{"classname" "info_player_start "})", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const readme::MapFacts facts = readme::factsOf("maps/x.bsp", maps::parseEntities(c.entities));
        EXPECT_EQ(readme::gameTypeText(facts), c.gameType) << c.entities;
        EXPECT_EQ(readme::playersText(facts), c.players) << c.entities;
    }

    const readme::MapFacts world = readme::factsOf(
        "/x/maps/dock.bsp",
        maps::parseEntities(R"({"classname" "worldspawn" "message" "The\nDock" "sounds" "7 " "sky" "night"})"));
    EXPECT_EQ(world.file, "dock.bsp");
    EXPECT_EQ(world.title, "The Dock");
    EXPECT_EQ(world.cdTrack, 7);
    EXPECT_EQ(world.sky, "night");
    // "sky " is not "sky": the game keeps its own.
    EXPECT_EQ(readme::factsOf("a.bsp", maps::parseEntities(R"({"classname" "worldspawn" "sky " "night"})")).sky, "");
}

// A little install: one map with two custom textures (one missing on disk),
// a custom sound, a sky whose faces are missing and the map itself, and the mapper's fields with a
// character that Windows-1252 holds and one it does not.
struct Release {
    testkit::TempDir dir;
    maps::MapIntake intake;
    readme::FreeFields fields;
    Release()
    {
        testkit::writeFile(dir.file("kingpin/main/textures/my/door.tga"), std::string(1000, 'd'));
        testkit::writeFile(dir.file("kingpin/main/sound/my/hum.wav"), std::string(48, 'h'));
        testkit::writeFile(dir.file("kingpin/main/maps/dock.bsp"),
                           testkit::makeBsp({{"my/door", "my/gone"},
                                             "{\n\"classname\" \"worldspawn\"\n\"message\" \"Dock \x1b[2J\"\n"
                                             "\"sounds\" \"4\"\n\"sky\" \"night\"\n}\n{\n\"noise\" \"my/hum\"\n"
                                             "\"classname\" \"target_speaker\"\n}\n"}));
        intake.installPath = dir.file("kingpin");
        maps::Notices notices;
        intake.addMap(dir.file("kingpin/main/maps/dock.bsp"), {}, notices);
        fields.author = "Zoë";
        fields.contact = "zoe@example.org";
        fields.knownBugs = "line one\r\nline two → three\r\n";
    }
};

TEST(ReleaseNotes, FilledFromTheMapTheCustomListAndTheFreeFields)
{
    Release r;
    const std::string notes = readme::releaseNotes(r.intake, r.fields);
    for (const char* expected : {
             "Title           : Dock \\x1B[2J\n", // the map's escape sequence cannot reach a terminal
             "File name       : dock.bsp\n",
             "Author          : Zoë\n",
             "E-mail or web   : zoe@example.org\n",
             "  CD track      : 4\n",
             "  Sky           : night\n",
             "  Game type     : not known (no spawn points)\n",
             "Textures (2):\n  textures/my/door.tga\n  textures/my/gone.tga\n",
             "Sounds (1):\n  sound/my/hum.wav\n",
             "Other files (7):\n  env/nightbk.tga\n", // the sky is no stock sky here
             "  env/nightup.tga\n  maps/dock.bsp\n",
             "Total size      : ", // the sizes on disk: 1000 + 48 + the map
             " in 3 files (7 listed files are not under the install folder)\n",
             "Known bugs\n----------\n  line one\n  line two → three\n\nPermissions\n",
             "Credits\n-------\n  (not given)\n",
             "console and type:\n    map dock\n",
         })
        EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\nin\n" << notes;
    const size_t mapBytes = testkit::readFile(r.dir.file("kingpin/main/maps/dock.bsp")).size();
    EXPECT_NE(notes.find(": " + packaging::sizeText(1048 + mapBytes) + " in 3 files"), std::string::npos) << notes;
    EXPECT_EQ(notes.find('\r'), std::string::npos);
    EXPECT_EQ(notes.find('\x1b'), std::string::npos);
    EXPECT_EQ(readme::notesEntry(r.intake), "/main/maps/dock.txt");

    bool replaced = false;
    const std::string packed = readme::archiveText(notes, replaced);
    EXPECT_TRUE(replaced); // the arrow
    EXPECT_NE(packed.find("Author          : Zo\xEB\r\n"), std::string::npos);
    EXPECT_NE(packed.find("  line two ? three\r\n"), std::string::npos);
    size_t bareLf = 0;
    for (size_t i = 0; i < packed.size(); ++i) bareLf += packed[i] == '\n' && (i == 0 || packed[i - 1] != '\r');
    EXPECT_EQ(bareLf, 0u);
}

TEST(ReleaseNotes, SeveralMapsTheFirstNamesTheReleaseAMapThatCannotBeReadSaysSo)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("kingpin/main/maps/bad.bsp"), "junk");
    testkit::writeFile(dir.file("kingpin/main/maps/yard.bsp"),
                       testkit::makeBsp({{}, R"({"classname" "worldspawn" "message" "Yard"})"}));
    maps::MapIntake intake;
    intake.installPath = dir.file("kingpin");
    maps::Notices notices;
    for (const char* map : {"bad.bsp", "yard.bsp"}) intake.addMap(dir.file("kingpin/main/maps/") + map, {}, notices);
    const std::string notes = readme::releaseNotes(intake, {});
    for (const char* expected : {
             "Title           : bad\n", // no title of its own: the map's name
             "File names      : bad.bsp, yard.bsp\n",
             "The levels\n----------\nbad.bsp\n  (could not be read)\n\nyard.bsp\n  Title         : Yard\n",
             "type one of:\n    map bad\n    map yard\n",
         })
        EXPECT_NE(notes.find(expected), std::string::npos) << expected << "\nin\n" << notes;
    EXPECT_EQ(readme::notesEntry(intake), "/main/maps/bad.txt");
}

TEST(ReleaseNotes, FreeFieldsComeFromTheReadmeSectionAndOnlyAuthorAndContactAreRemembered)
{
    testkit::TempDir dir;
    platform::IniFile ini(dir.file("trovelin.ini"));
    testkit::writeFile(ini.fileName(),
                       "[Readme]\r\nauthor=Ann\r\nDescription=\"Docks at night\"\r\n"
                       "KnownBugs=none\r\nPermissions=Share it\r\nCredits=id\r\n");
    readme::FreeFields fields = readme::readFreeFields(ini);
    EXPECT_EQ(fields, (readme::FreeFields{"Ann", "", "Docks at night", "id", "none", "Share it"}));

    fields = {"Bob", "bob.example.org", "changed", "changed", "changed", "changed"};
    readme::rememberAuthor(ini, fields);
    EXPECT_EQ(readme::readFreeFields(ini),
              (readme::FreeFields{"Bob", "bob.example.org", "Docks at night", "id", "none", "Share it"}));
}

// The game's own example maps (Kingpin SDK 1.21, examples/maps).
TEST(ReleaseNotes, KingpinExampleMaps)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    const readme::MapFacts rival = readme::readFacts(corpus + "/kingpin/rival_teams.map");
    EXPECT_EQ(rival.title, "Rival Teams");
    EXPECT_EQ(rival.cdTrack, 3);
    EXPECT_EQ(rival.sky, "st");
    EXPECT_EQ(readme::gameTypeText(rival), "Single player, deathmatch, team play");
    EXPECT_EQ(readme::playersText(rival), "up to 19 (19 deathmatch spawn points; team 1: 9, team 2: 7)");

    const readme::MapFacts bar = readme::readFacts(corpus + "/kingpin/bar_sy.map");
    EXPECT_EQ(bar.title, "Salty Dog");
    EXPECT_EQ(bar.sky, ""); // written "sky " with a blank, which the game does not take
    EXPECT_EQ(readme::gameTypeText(bar), "Single player, cooperative");
    EXPECT_EQ(readme::playersText(bar), "1");
}

} // namespace
