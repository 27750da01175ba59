// A release of several maps as scripts make it, through the real
// trovelin-cli: --follow adds a map's next maps, pack --dry-run weighs the
// release without writing it, list --json gives the list to a script.
#include "CliRun.h"
#include "HostProgram.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

// An install with the series a -> b -> c -> a: b also goes to a map nobody
// installed, c to the game's own kpdm1 (in pak0.pak); the three share a
// texture, and each has one of its own.
class Series : public ::testing::Test {
protected:
    testkit::TempDir dir;
    // The install's main folder as an absolute path with a trailing slash, so that names can be
    // appended directly. Expected messages use it too.
    std::string main;

    void SetUp() override
    {
        writeStockFolder(dir);
        main = dir.path() + "/kingpin/main/";
        // The install path is absolute here, so maps found by following are reported with absolute
        // paths even when the command line gave a relative one.
        testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + dir.path() + "/kingpin\n");
        map("a", "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"b\"\n}\n");
        // The value names two maps: c, with a start point after the "$", and gone, after the "+".
        // The first must be followed, the second reported as missing.
        map("b",
            "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"target_changelevel\"\n"
            "\"map\" \"c$start+gone\"\n}\n");
        // The way back to a closes the loop, so following has to stop at a map it already has.
        map("c",
            "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"a\"\n}\n{\n\"classname\" \"target_changelevel\"\n"
            "\"map\" \"kpdm1\"\n}\n");
        // kpdm1 exists as a loose file and in pak0.pak. The tests expect neither the map nor its
        // texture own/kpdm1 in a list, so the entry in the pak must decide that it is the game's.
        map("kpdm1", "{\n\"classname\" \"worldspawn\"\n}\n");
        testkit::writeFile(main + "pak0.pak", testkit::makePak({{"maps/kpdm1.bsp", "stock"}}));
        testkit::writeFile(main + "textures/series/wall.tga", std::string(2000, 'w'));
        // The textures differ in size so that the dry run's listing can tell them apart. own/c.tga
        // is left out on purpose: it is the one missing file behind "6 of 7" and exit code 2.
        testkit::writeFile(main + "textures/own/a.tga", "aa");
        testkit::writeFile(main + "textures/own/b.tga", "bbb");
    }

    // Writes a map that uses the shared texture and one named after itself, so each map followed
    // adds exactly one new texture to the list.
    void map(const std::string& name, const std::string& entities)
    {
        testkit::writeFile(main + "maps/" + name + ".bsp",
                           testkit::makeBsp({{"series/wall", "own/" + name}, entities}));
    }
};

} // namespace

TEST_F(Series, FollowAddsTheNextMapsUnderTheInstallOnce)
{
    // Three maps, their three own textures and the shared one make seven names, in order of path.
    // own/c.tga is listed although it does not exist, because a plain list does not look for it.
    const std::string listed =
        "/main/maps/a.bsp\n/main/maps/b.bsp\n/main/maps/c.bsp\n/main/textures/own/a.tga\n"
        "/main/textures/own/b.tga\n/main/textures/own/c.tga\n/main/textures/series/wall.tga\n";
    CliRun r = run(dir.path(), "list --follow kingpin/main/maps/a.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, listed);
    // Given twice, or from the middle of the series, the same maps once each.
    r = run(dir.path(), "list --follow kingpin/main/maps/b.bsp kingpin/main/maps/a.bsp");
    // Following b brings in c and then a before the second argument is taken, so it is the a on
    // the command line that gets the warning. The list itself must not change.
    EXPECT_EQ(r.out, listed);
    EXPECT_EQ(r.err, "kingpin/main/maps/a.bsp: Map already in list.\n") << "the map given twice, as ever";
    EXPECT_EQ(run(dir.path(), "list kingpin/main/maps/a.bsp").out,
              "/main/maps/a.bsp\n/main/textures/own/a.tga\n/main/textures/series/wall.tga\n")
        << "without --follow the one map";

    // With --deep the next maps that are not followed are still listed,
    // the missing one marked; the stock one is the game's.
    r = run(dir.path(), "list --follow --deep --check kingpin/main/maps/a.bsp");
    // --check turns the missing files, gone.bsp and own/c.tga, into exit code 2; the first plain
    // list of the same series gave 0.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.out.find("/main/maps/gone.bsp\tmissing\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("kpdm1"), std::string::npos) << r.out;

    r = run(dir.path(), "pack --follow -o out.zip kingpin/main/maps/a.bsp");
    EXPECT_EQ(r.exitCode, 2) << "own/c.tga is missing";
    // rfind with position 0 can match at the very start and nowhere else, so this tests what the
    // output begins with. The archive's size after it is left open.
    EXPECT_EQ(r.out.rfind("packed 6 of 7 files, 1 missing, archive ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("missing: /main/textures/own/c.tga\tfrom " + main + "maps/c.bsp\n"), std::string::npos)
        << "a map followed is named by its place in the install";
    std::string names;
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    // This form of runShell returns the exit code and fills in the output; the form used with an
    // int returns the output and fills in the code. The names are sorted, so the order of the
    // entries does not matter.
    ASSERT_EQ(testkit::runShell("python3 -c 'import sys,zipfile; print(\" \".join(sorted(zipfile.ZipFile(sys.argv[1])"
                                ".namelist())))' " +
                                    testkit::shellQuote(dir.file("out.zip")),
                                names),
              0)
        << names;
    EXPECT_EQ(names,
              "main/maps/a.bsp main/maps/b.bsp main/maps/c.bsp main/textures/own/a.tga "
              "main/textures/own/b.tga main/textures/series/wall.tga\n");
}

TEST_F(Series, FollowOnTheKingpinExampleMaps)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    // bar_sy goes on to "sy_h$from_bar", here a mapper's own map that comes
    // back to bar_sy; rival_teams to kpdm2, the game's own; grind to itself.
    testkit::writeFile(
        main + "maps/sy_h.bsp",
        testkit::makeBsp({{"own/sy_h"}, "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"bar_sy\"\n}\n"}));
    // Overwrites the pak from SetUp: in this test kpdm2 is the game's own map and kpdm1 no longer
    // is.
    testkit::writeFile(main + "pak0.pak", testkit::makePak({{"maps/kpdm2.bsp", "stock"}}));
    testkit::writeFile(main + "maps/grind.bsp", testkit::readFile(corpus + "/bsp/grind.bsp"));
    const std::string maps = testkit::shellQuote(corpus + "/kingpin/bar_sy.map") + " " +
                             testkit::shellQuote(corpus + "/kingpin/rival_teams.map") + " kingpin/main/maps/grind.bsp";
    // Leaving out textures, sounds and sky reduces both lists to the maps, so the difference
    // between them is what --follow added.
    const CliRun plain = run(dir.path(), "list --no-textures --no-sounds --no-sky " + maps);
    const CliRun followed = run(dir.path(), "list --no-textures --no-sounds --no-sky --follow " + maps);
    EXPECT_EQ(followed.exitCode, 0) << followed.err;
    EXPECT_EQ(followed.err, "");
    EXPECT_EQ(plain.out, "/main/maps/bar_sy.bsp\n/main/maps/grind.bsp\n/main/maps/rival_teams.bsp\n");
    // sy_h is the single addition. The way back to bar_sy and grind's link to itself add no second
    // entry, and the empty stderr shows that they are not reported as maps given twice.
    EXPECT_EQ(followed.out,
              "/main/maps/bar_sy.bsp\n/main/maps/grind.bsp\n/main/maps/rival_teams.bsp\n"
              "/main/maps/sy_h.bsp\n");
}

namespace {

// Every name under the folder, hidden ones too, with its size.
std::string folderListing(const std::string& dir)
{
    // A folder gets an empty size. A change of content that keeps the size would not show here,
    // which is why the test below also compares the old archive's bytes.
    std::string listing;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        listing += e.path().string() + " " + (e.is_regular_file() ? std::to_string(e.file_size()) : "") + "\n";
    return listing;
}

} // namespace

TEST_F(Series, DryRunWeighsTheReleaseAndWritesNothing)
{
    // An existing archive (here an empty one) is weighed against, never touched.
    const std::string emptyZip("PK\x05\x06" + std::string(18, '\0'));
    // A ZIP's end record alone, 4 bytes of signature and 18 zero bytes, is a valid archive without
    // entries. A file of zero bytes would not do, since pack refuses it as no ZIP archive.
    testkit::writeFile(dir.file("old.zip"), emptyZip);
    // Taken after old.zip is written, so the listing covers it and both rounds can be held against
    // the same state.
    const std::string before = folderListing(dir.path());
    for (const char* output : {"new.zip", "old.zip"}) {
        const CliRun r =
            run(dir.path(), std::string("pack --follow --dry-run -o ") + output + " kingpin/main/maps/a.bsp");
        EXPECT_EQ(r.exitCode, 2) << r.err;
        // The sum is 356 + 400 + 407 + 2 + 3 + 2000 = 3168 bytes, and 3168 / 1024 gives 3.1 KB.
        // The map sizes depend on the entity texts in SetUp, so an edit there changes these
        // numbers.
        EXPECT_EQ(r.out,
                  "/main/maps/a.bsp\t356\n/main/maps/b.bsp\t400\n/main/maps/c.bsp\t407\n"
                  "/main/textures/own/a.tga\t2\n/main/textures/own/b.tga\t3\n/main/textures/series/wall.tga\t2000\n"
                  "missing: /main/textures/own/c.tga\tfrom " +
                      main + "maps/c.bsp\nwould pack 6 of 7 files, 3168 bytes (3.1 KB), 1 missing\n");
        EXPECT_EQ(folderListing(dir.path()), before) << "no archive, no temporary file";
    }
    EXPECT_EQ(testkit::readFile(dir.file("old.zip")), emptyZip);

    // All there: exit code 0, and the real run packs what the dry run said.
    testkit::writeFile(main + "textures/own/c.tga", "c");
    const CliRun dry = run(dir.path(), "pack --follow --dry-run -o new.zip kingpin/main/maps/a.bsp");
    EXPECT_EQ(dry.exitCode, 0) << dry.out;
    EXPECT_NE(dry.out.find("\nwould pack 7 of 7 files, "), std::string::npos) << dry.out;
    const CliRun real = run(dir.path(), "pack --follow -o new.zip kingpin/main/maps/a.bsp");
    // The real run comes after the dry one and under the same name, so it also shows that the dry
    // run left nothing in its way.
    EXPECT_EQ(real.out.rfind("packed 7 of 7 files, 0 missing", 0), 0u) << real.out;
}

namespace {

// Runs a Python check on the JSON that trovelin-cli printed; its output.
std::string checkJson(const testkit::TempDir& dir, const std::string& json, const std::string& python, int& exitCode)
{
    // The JSON goes through a file, which keeps it clear of shell quoting. The check finds it
    // parsed as d, and a failed assert in it comes back as a nonzero exit code.
    testkit::writeFile(dir.file("out.json"), json);
    return testkit::runShell("python3 -c " +
                                 testkit::shellQuote("import json, sys\nd = json.load(open(sys.argv[1]))\n" + python) +
                                 " " + testkit::shellQuote(dir.file("out.json")),
                             exitCode);
}

} // namespace

TEST_F(Series, ListJsonGivesEachFileItsSourcesAndWhetherItIsMissing)
{
    // Following a already brings in b, so the b on the command line counts as a second one.
    CliRun r = run(dir.path(), "list --json --follow --deep kingpin/main/maps/a.bsp kingpin/main/maps/b.bsp");
    EXPECT_EQ(r.exitCode, 2) << "the map given twice";
    int code = 0;
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    // The last five characters of a source's path, such as "a.bsp", are enough to name the map and
    // cut off the temporary folder, which differs from run to run.
    std::string out = checkJson(dir, r.out,
                                "f = {e['path']: e for e in d['files']}\n"
                                "print(sorted(f))\n"
                                "print([s['map'][-5:] for s in f['/main/textures/series/wall.tga']['from']])\n"
                                "print(f['/main/maps/gone.bsp'])\n"
                                "print([p for p in f if f[p]['missing']])\n"
                                "print(d['warnings'])\n",
                                code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out,
              "['/main/maps/a.bsp', '/main/maps/b.bsp', '/main/maps/c.bsp', '/main/maps/gone.bsp', "
              "'/main/textures/own/a.tga', '/main/textures/own/b.tga', '/main/textures/own/c.tga', "
              "'/main/textures/series/wall.tga']\n"
              "['a.bsp', 'b.bsp', 'c.bsp']\n"
              "{'path': '/main/maps/gone.bsp', 'from': [{'map': '" +
                  main +
                  "maps/b.bsp', 'entity': 'target_changelevel', 'key': 'map', 'model': ''}], "
                  "'missing': True}\n"
                  "['/main/maps/gone.bsp', '/main/textures/own/c.tga']\n"
                  "['kingpin/main/maps/b.bsp: Map already in list.']\n");
    EXPECT_EQ(r.err, "kingpin/main/maps/b.bsp: Map already in list.\n") << "stderr says it as ever";

    // With no install folder known, whether a file is missing is not known.
    std::filesystem::remove(dir.file("trovelin.ini"));
    r = run(dir.path(), "list --json kingpin/main/maps/a.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    out = checkJson(dir, r.out, "print({e['path']: e['missing'] for e in d['files']}, d['warnings'])", code);
    // Python's None is JSON's null: a third answer beside true and false, for files that could not
    // be looked up.
    EXPECT_EQ(out,
              "{'/main/maps/a.bsp': None, '/main/textures/own/a.tga': None, "
              "'/main/textures/series/wall.tga': None} []\n");
}

TEST_F(Series, ListJsonHoldsWhatTheTextSaysForTheKingpinExampleMaps)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    for (const char* name : {"kingpin/bar_sy.map", "kingpin/rival_teams.map", "bsp/grind.bsp"}) {
        const std::string map = testkit::shellQuote(corpus + "/" + name);
        // --why makes the text give the sources that the JSON carries anyway; without it the two
        // could not be compared line by line.
        const CliRun text = run(dir.path(), "list --deep --why --check " + map);
        const CliRun json = run(dir.path(), "list --deep --check --json " + map);
        EXPECT_EQ(json.exitCode, text.exitCode) << name;
        EXPECT_EQ(json.err, text.err) << name;
        testkit::writeFile(dir.file("text.txt"), text.out);
        testkit::writeFile(dir.file("err.txt"), text.err);
        // Each line of the text, rebuilt from the JSON.
        int code = 0;
        SKIP_WITHOUT_HOST_PROGRAM("python3");
        // Rebuilds a line as path, sources and mark, for example gone.bsp, from b.bsp,
        // target_changelevel, key "map", missing. An empty entity, key or model adds nothing, and
        // several sources are joined by "; ". Order counts as well, since whole lists are
        // compared.
        const std::string out = checkJson(dir, json.out,
                                          "def why(s):\n"
                                          "    return s['map'] + (', ' + s['entity'] if s['entity'] else '') + "
                                          "(', key \"' + s['key'] + '\"' if s['key'] else '') + "
                                          "(', model file ' + s['model'] if s['model'] else '')\n"
                                          "lines = [e['path'] + '\\tfrom ' + '; '.join(why(s) for s in e['from']) + "
                                          "('\\tmissing' if e['missing'] else '') for e in d['files']]\n"
                                          "assert lines == open('" +
                                              dir.file("text.txt") +
                                              "').read().splitlines(), lines\n"
                                              "assert ''.join(w + '\\n' for w in d['warnings']) == open('" +
                                              dir.file("err.txt") + "').read()\n",
                                          code);
        EXPECT_EQ(code, 0) << name << ": " << out;
    }
}

TEST_F(Series, DryRunAgreesWithThePackOfTheKingpinExampleMaps)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    const std::string maps = testkit::shellQuote(corpus + "/kingpin/bar_sy.map") + " " +
                             testkit::shellQuote(corpus + "/kingpin/rival_teams.map") + " " +
                             testkit::shellQuote(corpus + "/bsp/grind.bsp");
    // Every other file they list is there, each of its own size.
    std::istringstream lines(run(dir.path(), "list --deep " + maps).out);
    std::string line;
    // Files at even places are written with 1, 201, 401 bytes and so on, so a file left out or
    // counted twice changes the sum. The odd places stay empty to give both runs something to
    // report as missing, unless the file is there already.
    for (size_t i = 0; std::getline(lines, line); ++i)
        if (i % 2 == 0) testkit::writeFile(dir.path() + "/kingpin" + line, std::string(100 * i + 1, 'x'));

    const CliRun dry = run(dir.path(), "pack --deep --dry-run -o release.zip " + maps);
    EXPECT_FALSE(std::filesystem::exists(dir.file("release.zip")));
    const CliRun real = run(dir.path(), "pack --deep -o release.zip " + maps);
    EXPECT_EQ(dry.exitCode, real.exitCode) << dry.err;
    // Keeps the lines about missing files, since the rest of the two outputs differs by design: a
    // dry run lists sizes and says "would pack".
    const auto missingLines = [](const std::string& out) {
        std::string missing;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("missing: ", 0) == 0) missing += l + "\n";
        return missing;
    };
    EXPECT_EQ(missingLines(dry.out), missingLines(real.out)) << "the same files missing, each with why it is listed";
    // The counts and the bytes of the archive's entries, by Python's zipfile.
    const std::string total = dry.out.substr(dry.out.rfind("would pack "));
    // "would pack " is 11 characters long, so "would pack 6 of 7 files, " yields "6 of 7", which
    // the real run's summary must repeat.
    const std::string counted = total.substr(11, total.find(" files, ") - 11);
    EXPECT_EQ(real.out.rfind("packed " + counted + " files, ", 0), 0u) << real.out << total;
    std::string bytes;
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    // file_size is the size before compression, the same measure as the dry run's total.
    ASSERT_EQ(testkit::runShell("python3 -c 'import sys, zipfile; print(sum(i.file_size for i in "
                                "zipfile.ZipFile(sys.argv[1]).infolist()))' " +
                                    testkit::shellQuote(dir.file("release.zip")),
                                bytes),
              0)
        << bytes;
    // " files, " is 8 characters long, so this is where the byte count starts. Python's output
    // ends in a line feed: its size less one is the number of digits to take, and the line feed is
    // put back for the comparison.
    EXPECT_EQ(total.substr(total.find(" files, ") + 8, bytes.size() - 1) + "\n", bytes) << total;
}
