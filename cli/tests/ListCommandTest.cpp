// Runs the real trovelin-cli in a prepared folder, as a script would.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives each test its own folder with stock data and maps, then runs the list command there and
// compares exit code, stdout and stderr separately. The listing goes to stdout even when some maps
// had problems, which are named on stderr and turn the exit code to 2; wrong usage gives 1 and an
// empty stdout. The corpus tests use the same stock folder but take their maps from a shared
// collection, and skip when it is absent.
class ListCommand : public ::testing::Test {
protected:
    testkit::TempDir dir;
    void SetUp() override
    {
        writeStockFolder(dir);
        // Lone carriage returns end the lines here, and my/Door is mixed case while the expected
        // listing has my/door.tga.
        testkit::writeFile(dir.file("maps/two.map"), "\"sky\" \"red\"\r( 1 ) my/Door 0\r( 1 ) my/floor 0\r");
    }
};

} // namespace

TEST_F(ListCommand, PrintsTheCustomListOfAllMaps)
{
    const CliRun r = run(dir.path(), "list maps/one.bsp maps/two.map");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // One merged, sorted list for both maps: the sky name red becomes six env files, and two.map
    // is entered as two.bsp, since --map is not given.
    EXPECT_EQ(r.out,
              "/main/env/redbk.tga\n/main/env/reddn.tga\n/main/env/redft.tga\n/main/env/redlf.tga\n"
              "/main/env/redrt.tga\n/main/env/redup.tga\n/main/maps/one.bsp\n/main/maps/two.bsp\n"
              "/main/sound/my/hum.wav\n/main/textures/my/door.tga\n/main/textures/my/floor.tga\n");
}

TEST_F(ListCommand, OptionsAreTheCheckBoxes)
{
    // With textures, sounds, sky and bsp switched off and --map on, the map source is the one
    // entry left.
    const CliRun r = run(dir.path(), "list --no-textures --no-sounds --no-sky --no-bsp --map maps/two.map");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "/main/maps/two.map\n");
}

TEST_F(ListCommand, ProblemsGoToStderrAndExitTwo)
{
    // ONE.map counts as a repeat of one.bsp, so neither letter case nor extension tells maps
    // apart. The unreadable missing.bsp still gets its own entry in the list.
    const CliRun r = run(dir.path(), "list maps/one.bsp maps/ONE.map maps/missing.bsp");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "maps/ONE.map: Map already in list.\nmaps/missing.bsp: File I/O error.\n");
    EXPECT_NE(r.out.find("/main/maps/missing.bsp\n"), std::string::npos);
    const std::string escaped = run(dir.path(), "list maps/\x1B[2J.bsp").err;
    EXPECT_EQ(escaped.find("maps/\\x1B[2J.bsp: File I/O error.\n"), 0u) << "the name as ls prints it: " << escaped;
}

TEST_F(ListCommand, AMapThatFailedToReadGivesWayToALaterOneOfItsName)
{
    testkit::writeFile(dir.file("bad/ONE.bsp"), "not a map");
    // The listing of the good map alone is the yardstick: a failed map of the same name must
    // neither block it nor add a line.
    const std::string one = run(dir.path(), "list maps/one.bsp").out;
    const struct {
        const char* args;
        std::string err;
    } cases[] = {
        {"list gone/one.bsp maps/one.bsp", "gone/one.bsp: File I/O error.\n"},
        {"list bad/ONE.bsp maps/one.bsp", "bad/ONE.bsp: Invalid BSP file.\n"},
        {"list gone/one.bsp bad/ONE.bsp maps/one.bsp",
         "gone/one.bsp: File I/O error.\nbad/ONE.bsp: Invalid BSP file.\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(dir.path(), c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, one) << c.args;
    }
}

TEST_F(ListCommand, UsageErrorsExitOne)
{
    // The last case is a call with no words at all.
    for (const char* args : {"list", "list --bogus maps/one.bsp", "frobnicate", ""}) {
        const CliRun r = run(dir.path(), args);
        EXPECT_EQ(r.exitCode, 1) << args;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args;
        EXPECT_EQ(r.out, "") << args;
    }
    EXPECT_EQ(run(dir.path(), "--version").out, "trovelin-cli 1.3\n");
    EXPECT_EQ(run(dir.path(), "list --help").exitCode, 0);
}

TEST(ListCommandCorpus, KingpinExampleMapsListTheSameWithEveryLineEnd)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    testkit::TempDir dir;
    writeStockFolder(dir);
    // Both ship with LF line ends; read line by line they name over a
    // hundred custom files each.
    for (const char* name : {"bar_sy.map", "rival_teams.map"}) {
        const std::string lf = testkit::readFile(corpus + "/kingpin/" + name);
        const std::pair<const char*, const char*> ends[] = {{"lf", "\n"}, {"crlf", "\r\n"}, {"cr", "\r"}};
        std::string first;
        for (const auto& [folder, end] : ends) {
            testkit::writeFile(dir.file(std::string(folder) + "/" + name), testkit::withLineEnds(lf, end));
            const CliRun r = run(dir.path(), std::string("list ") + folder + "/" + name);
            // Exit code 0 also means that no line end made the reader report a problem.
            EXPECT_EQ(r.exitCode, 0) << name << " " << folder << ": " << r.err;
            EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 100) << name << " " << folder;
            // The LF run comes first and sets the text the other two must equal; the count above
            // keeps an empty output from passing as that text.
            if (first.empty()) first = r.out;
            else EXPECT_EQ(r.out, first) << name << " " << folder;
        }
    }
}

TEST(ListCommandCorpus, AQuakeThreeMapIsRefusedAndGivesOnlyItsOwnEntry)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    testkit::TempDir dir;
    writeStockFolder(dir);
    // Searching an install folder with --deep must not add anything for a map that was refused.
    for (const char* command : {"list", "list --deep --install ."}) {
        const CliRun r =
            run(dir.path(), std::string(command) + " " + testkit::shellQuote(corpus + "/bsp/q3-De4th_run1.bsp"));
        EXPECT_EQ(r.exitCode, 2) << command;
        EXPECT_EQ(r.err, corpus + "/bsp/q3-De4th_run1.bsp: not a Kingpin map (BSP version 46)\n") << command;
        EXPECT_EQ(r.out, "/main/maps/q3-De4th_run1.bsp\n") << command;
    }
}
