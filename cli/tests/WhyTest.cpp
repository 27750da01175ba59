// What listed each file: "list --why" and the missing files that "pack"
// names, run through the real trovelin-cli with the real library.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Two maps that share a texture and a sound, with an installation holding what they use except
// my/hum.wav. That gap gives pack something to miss.
class Why : public ::testing::Test {
protected:
    testkit::TempDir dir;
    void SetUp() override
    {
        // Must come first: maps/one.bsp, copied below, is not written by this fixture itself.
        writeStockFolder(dir);
        // my/Door is the texture one.bsp uses in another case, so both maps must end up as sources
        // of one entry.
        testkit::writeFile(dir.file("maps/two.map"), "\"sky\" \"red\"\r( 1 ) my/Door 0\r\"noise\" \"my/hum.wav\"\r");
        const std::string main = dir.file("kingpin/main");
        testkit::writeFile(main + "/maps/one.bsp", testkit::readFile(dir.file("maps/one.bsp")));
        testkit::writeFile(main + "/maps/two.bsp", "b");
        testkit::writeFile(main + "/textures/my/door.tga", "t");
        // The sky "red" stands for six files, one for each face.
        for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
            testkit::writeFile(main + "/env/red" + face + ".tga", "s");
        testkit::writeFile(main + "/readme.txt", "r");
    }
};

} // namespace

TEST_F(Why, ListPrintsTheSourceAfterEachEntry)
{
    const CliRun r = run(dir.path(), "list --why maps/one.bsp maps/two.map");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A tab parts the entry from its sources. A file that both maps use has one line with the
    // sources joined by "; ", and a key is named where an entity's value asked for the file;
    // textures and the maps themselves have none.
    EXPECT_EQ(r.out,
              "/main/env/redbk.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/env/reddn.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/env/redft.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/env/redlf.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/env/redrt.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/env/redup.tga\tfrom maps/two.map, key \"sky\"\n"
              "/main/maps/one.bsp\tfrom maps/one.bsp\n"
              "/main/maps/two.bsp\tfrom maps/two.map\n"
              "/main/sound/my/hum.wav\tfrom maps/one.bsp, key \"noise\"; maps/two.map, key \"noise\"\n"
              "/main/textures/my/door.tga\tfrom maps/one.bsp; maps/two.map\n");
    // Without --why the list is unchanged.
    EXPECT_EQ(run(dir.path(), "list maps/one.bsp").out,
              "/main/maps/one.bsp\n/main/sound/my/hum.wav\n/main/textures/my/door.tga\n");
}

TEST_F(Why, PackNamesTheSourceOfEachMissingFile)
{
    // --insert adds one file that exists and one that does not, so the missing files have two
    // kinds of source: by hand and from a map.
    const CliRun r = run(dir.path(),
                         "pack -o out.zip --install kingpin maps/one.bsp maps/two.map --insert "
                         "kingpin/main/readme.txt kingpin/main/gone.txt");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.err, testkit::native("Not found: /main/gone.txt\nNot found: /main/sound/my/hum.wav\n"));
    // The first line of stdout is the summary and the rest is the list of missing files. Without a
    // newline there would be nothing to split, so the test stops there.
    const size_t summary = r.out.find('\n');
    ASSERT_NE(summary, std::string::npos);
    // The two maps list 10 files and --insert adds 2, which makes 12; gone.txt and hum.wav are
    // missing, so 10 are packed. What follows ", archive" is not compared.
    EXPECT_EQ(r.out.substr(0, r.out.find(", archive")), "packed 10 of 12 files, 2 missing");
    EXPECT_EQ(r.out.substr(summary + 1),
              "missing: /main/gone.txt\tadded by hand\n"
              "missing: /main/sound/my/hum.wav\tfrom maps/one.bsp, key \"noise\"; maps/two.map, key \"noise\"\n");
}
