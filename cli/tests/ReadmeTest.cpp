// 'readme' and 'pack --readme' through the real trovelin-cli with the real
// library; the packed notes read back with Python's zipfile.
#include "CliRun.h"
#include "HostProgram.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Checks the release notes twice over: as the text that readme prints, and as the entry that pack
// --readme stores beside the map. The fixture builds an install with one map, its one texture and
// the settings, so that title, author, players and sizes are known beforehand. The printed notes
// then serve as the model for the packed ones, after their line ends and character set are
// converted the way the archive should hold them. Checks that open an archive need python3 and are
// skipped without it.
class Readme : public ::testing::Test {
protected:
    testkit::TempDir dir;
    void SetUp() override
    {
        writeStockFolder(dir);
        testkit::writeFile(dir.file("kingpin/main/maps/dock.bsp"),
                           testkit::makeBsp({{"my/door"},
                                             "{\n\"classname\" \"worldspawn\"\n\"message\" \"Night Dock\"\n}\n"
                                             "{\n\"classname\" \"info_player_deathmatch\"\n}\n"}));
        testkit::writeFile(dir.file("kingpin/main/textures/my/door.tga"), std::string(2000, 'd'));
        // The settings have CR LF line ends on purpose: a CR left on a value would show up in the
        // printed notes, which must hold none.
        testkit::writeFile(dir.file("trovelin.ini"),
                           "[Path]\r\nKingpinInstallPath=kingpin\r\n[Readme]\r\n"
                           "Author=Zoë\r\nContact=zoe@example.org\r\n");
    }
    // The entry's bytes as Python's zipfile reads them after checking every
    // entry's CRC, and the archive's names, each line "name" or "=bytes" in
    // Python's repr.
    std::string zipped(const std::string& archive, const std::string& entry)
    {
        // An entry that is absent prints "-", so a caller can also check that no notes were
        // packed. A failed CRC check ends Python before the names are printed, and the comparison
        // in the caller then fails.
        int code = 0;
        return testkit::runShell("cd " + testkit::shellQuote(dir.path()) +
                                     " && python3 -c 'import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                     "assert z.testzip() is None; print(\"\\n\".join(z.namelist())); "
                                     "print(\"=\" + repr(z.read(sys.argv[2])) if sys.argv[2] in z.namelist() "
                                     "else \"-\")' " +
                                     archive + " " + entry,
                                 code);
    }
};

} // namespace

TEST_F(Readme, PrintsTheNotesFilledFromTheMapTheInstallAndTheSettings)
{
    const CliRun r = run(dir.path(), "readme kingpin/main/maps/dock.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The size is the texture's 2000 bytes plus a map of a few hundred, in units of 1024 bytes.
    // Changing the entity text or the texture in SetUp can change it.
    for (const char* expected :
         {"Title           : Night Dock\n", "Author          : Zoë\n", "E-mail or web   : zoe@example.org\n",
          "  Game type     : Deathmatch\n", "  Players       : up to 1 (1 deathmatch spawn point)\n",
          "Textures (1):\n  textures/my/door.tga\n", "Total size      : 2.3 KB in 2 files\n"})
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\nin\n" << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos);

    // Emptying the settings takes away the install path, which the command cannot do without.
    testkit::writeFile(dir.file("trovelin.ini"), "");
    const CliRun none = run(dir.path(), "readme kingpin/main/maps/dock.bsp");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.err.find("no install folder"), std::string::npos) << none.err;
}

TEST_F(Readme, PackPutsTheSameNotesInTheArchiveInWindows1252WithCrLf)
{
    const CliRun printed = run(dir.path(), "readme kingpin/main/maps/dock.bsp");
    ASSERT_EQ(printed.exitCode, 0) << printed.err;
    // Builds the packed form from the printed one: a CR before each line feed here, then the
    // author's two-byte letter made one byte below.
    std::string expected;
    for (const char c : printed.out) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    const std::string oe = "\xC3\xAB"; // ë in UTF-8, one byte 0xEB in Windows-1252
    const size_t at = expected.find(oe);
    // Replaces the first such letter and no other, so the settings must not bring a second one
    // into the notes.
    expected = expected.substr(0, at) + '\xEB' + expected.substr(at + oe.size());

    testkit::writeFile(dir.file("expected"), expected);
    int code = 0;
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    // Python's repr of the expected bytes has the same form as the line zipped() prints, so binary
    // text can be compared as plain output.
    const std::string want =
        testkit::runShell("python3 -c 'import sys; print(\"=\" + repr(open(sys.argv[1], \"rb\").read()))' " +
                              testkit::shellQuote(dir.file("expected")),
                          code);
    // Written afresh and updated alike.
    for (const char* options : {"--readme", "--readme", "--readme --replace"}) {
        // The first round creates out.zip, the second updates it and the third replaces it. In
        // each the notes must be there once, after the map and its texture.
        const CliRun r = run(dir.path(), std::string("pack ") + options + " -o out.zip kingpin/main/maps/dock.bsp");
        EXPECT_EQ(r.exitCode, 0) << options << r.err;
        EXPECT_NE(r.out.find("\nrelease notes: main/maps/dock.txt\n"), std::string::npos) << r.out;
        EXPECT_EQ(zipped("out.zip", "main/maps/dock.txt"),
                  "main/maps/dock.bsp\nmain/textures/my/door.tga\nmain/maps/dock.txt\n" + want)
            << options;
    }
    // Without it, the run as it always was.
    const CliRun plain = run(dir.path(), "pack -o plain.zip kingpin/main/maps/dock.bsp");
    EXPECT_EQ(plain.out.find("release notes"), std::string::npos) << plain.out;
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    EXPECT_EQ(zipped("plain.zip", "main/maps/dock.txt"), "main/maps/dock.bsp\nmain/textures/my/door.tga\n-\n");
}

TEST_F(Readme, PackRefusesNotesWithoutAMap)
{
    // The texture is packed by name with --insert, so there is no map to take a title or a file
    // name from.
    const CliRun r = run(dir.path(), "pack --readme -o out.zip --insert kingpin/main/textures/my/door.tga");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("--readme needs a map"), std::string::npos) << r.err;
    EXPECT_NE(::access(dir.file("out.zip").c_str(), F_OK), 0);
}

// The game's own teamplay example (Kingpin SDK 1.21) in a made-up install.
TEST_F(Readme, KingpinTeamplayExample)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    // The map is copied into the install so that its entry and its notes get their place under
    // main/maps.
    testkit::writeFile(dir.file("kingpin/main/maps/rival_teams.map"),
                       testkit::readFile(corpus + "/kingpin/rival_teams.map"));
    const CliRun r = run(dir.path(), "pack --readme --map -o rt.zip kingpin/main/maps/rival_teams.map");
    EXPECT_EQ(r.exitCode, 2) << r.err; // its stock files are not in this install
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    const std::string got = zipped("rt.zip", "main/maps/rival_teams.txt");
    // zipped() returns a repr, where CR and LF are spelled out as backslash sequences; hence the
    // doubled backslashes. The player count is expected to follow the 19 deathmatch points, not
    // the 9 + 7 = 16 team ones.
    for (const char* expected :
         {"Title           : Rival Teams\\r\\n", "  Game type     : Single player, deathmatch, team play\\r\\n",
          "  Players       : up to 19 (19 deathmatch spawn points; team 1: 9, team 2: 7)\\r\\n",
          "  CD track      : 3\\r\\n", "  Sky           : st\\r\\n", "type:\\r\\n    map rival_teams\\r\\n"})
        EXPECT_NE(got.find(expected), std::string::npos) << expected << "\nin\n" << got;
}
