// "list --deep", "list --check" and "pack --deep", run through the real
// trovelin-cli on a generated installation.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// A small game under kingpin/main and a map whose entities lead to further files in two ways: a
// "model" key names a model file, which names skins in turn, and an "art_skins" key stands for the
// textures of an actor. Some of these files lie in pak0.pak and some loose, so the tests can tell
// stock from custom.
class Deep : public ::testing::Test {
protected:
    testkit::TempDir dir;
    // Ends in '/', so the names below are appended without one.
    std::string main;
    void SetUp() override
    {
        writeStockFolder(dir);
        main = dir.path() + "/kingpin/main/";
        testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + dir.path() + "/kingpin\n");
        // The only texture is a stock one, so a plain scan finds just the map itself. For
        // cast_runt, "002 001 001" leads to head_002, body_001 and legs_001.
        testkit::writeFile(dir.file("maps/deep.bsp"),
                           testkit::makeBsp({{"stock/wall"},
                                             "{\n\"classname\" \"worldspawn\"\n}\n"
                                             "{\n\"classname\" \"item_pack\"\n\"model\" \"models/crate/tris.md2\"\n}\n"
                                             "{\n\"classname\" \"cast_runt\"\n\"art_skins\" \"002 001 001\"\n}\n"}));
        // What lies in the pak counts as the game's own: of the three actor textures only head_002
        // stays custom, and of the model's two skins only crate.pcx.
        testkit::writeFile(main + "pak0.pak", testkit::makePak({{"models/actors/runt/body_001.tga", "t"},
                                                                {"models/actors/runt/legs_001.tga", "t"},
                                                                {"models/crate/stock.pcx", "p"}}));
        testkit::writeFile(main + "models/crate/tris.md2",
                           testkit::makeMd2({"models/crate/crate.pcx", "models/crate/stock.pcx"}));
        // Spelled otherwise than the model spells it, so the checks pass only if files are found
        // without regard to letter case.
        testkit::writeFile(main + "models/crate/Crate.PCX", "c");
        testkit::writeFile(main + "models/actors/runt/head_002.tga", "h");
        testkit::writeFile(main + "maps/deep.bsp", testkit::readFile(dir.file("maps/deep.bsp")));
    }
};

} // namespace

TEST_F(Deep, ListNamesTheEntityAndKeyOrTheModelFile)
{
    const CliRun r = run(dir.path(), "list --deep --why maps/deep.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Four lines out of seven files reached: body_001, legs_001 and stock.pcx are left out because
    // pak0.pak holds them.
    EXPECT_EQ(r.out,
              "/main/maps/deep.bsp\tfrom maps/deep.bsp\n"
              "/main/models/actors/runt/head_002.tga\tfrom maps/deep.bsp, cast_runt, key \"art_skins\"\n"
              "/main/models/crate/crate.pcx\tfrom maps/deep.bsp, model file models/crate/tris.md2\n"
              "/main/models/crate/tris.md2\tfrom maps/deep.bsp, item_pack, key \"model\"\n");
    EXPECT_EQ(run(dir.path(), "list maps/deep.bsp").out, "/main/maps/deep.bsp\n") << "off changes nothing";
    // No game lies in that folder, so no pak marks body_001 and legs_001 as stock and they are
    // listed too. The model is still named, since the map itself asks for it.
    EXPECT_EQ(run(dir.path(), "list --deep --install " + dir.path() + "/elsewhere maps/deep.bsp").out,
              "/main/maps/deep.bsp\n/main/models/actors/runt/body_001.tga\n/main/models/actors/runt/head_002.tga\n"
              "/main/models/actors/runt/legs_001.tga\n/main/models/crate/tris.md2\n")
        << "--install overrides the settings; there the model cannot be read for its skins";
}

TEST_F(Deep, CheckMarksWhatIsMissingUnderTheInstallFolder)
{
    // Everything is in place at first, Crate.PCX under its other spelling included, so no line may
    // carry the mark.
    CliRun r = run(dir.path(), "list --check --deep maps/deep.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("missing"), std::string::npos) << r.out;

    std::filesystem::remove(main + "models/crate/Crate.PCX");
    r = run(dir.path(), "list --check --why --deep maps/deep.bsp");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The mark comes last, after the column that --why adds. Just this line is looked for, not the
    // whole output.
    EXPECT_NE(
        r.out.find("/main/models/crate/crate.pcx\tfrom maps/deep.bsp, model file models/crate/tris.md2\tmissing\n"),
        std::string::npos)
        << r.out;

    // Without --deep: the plain list, checked the same way.
    r = run(dir.path(), "list --check maps/one.bsp");
    // SetUp puts only deep.bsp into the install folder, so the map one.bsp and both of its custom
    // files are missing there, although the map was read from the working folder.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out,
              "/main/maps/one.bsp\tmissing\n/main/sound/my/hum.wav\tmissing\n/main/textures/my/door.tga\tmissing\n");
    // Two of the three names differ in letter case from what the map asks for. They count as
    // found, and the output keeps the map's spelling, not the disk's.
    testkit::writeFile(main + "maps/One.BSP", testkit::readFile(dir.file("maps/one.bsp")));
    testkit::writeFile(main + "sound/my/hum.wav", "w");
    testkit::writeFile(main + "textures/My/Door.TGA", "t");
    r = run(dir.path(), "list --check maps/one.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "/main/maps/one.bsp\n/main/sound/my/hum.wav\n/main/textures/my/door.tga\n");

    // With neither trovelin.ini nor --install there is nothing to check against, so the command
    // fails with 1 instead of marking every file as missing.
    std::filesystem::remove(dir.file("trovelin.ini"));
    r = run(dir.path(), "list --check maps/one.bsp");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("install folder"), std::string::npos) << r.err;
}

TEST_F(Deep, PackTakesTheDeepFindings)
{
    const std::string zip = dir.file("out.zip");
    const CliRun r = run(dir.path(), "pack --deep -o " + testkit::shellQuote(zip) + " maps/deep.bsp");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    // The same four files that list --deep names; the rest of the line, about the archive, is not
    // compared.
    EXPECT_NE(r.out.find("packed 4 of 4 files, 0 missing"), std::string::npos) << r.out;
    const CliRun names = run(dir.path(), "ls " + testkit::shellQuote(zip));
    // Entries in the archive have no leading '/', unlike the lines of list. They are looked for
    // one by one, so their order does not matter.
    for (const char* name : {"main/maps/deep.bsp", "main/models/actors/runt/head_002.tga",
                             "main/models/crate/crate.pcx", "main/models/crate/tris.md2"})
        EXPECT_NE(names.out.find(name), std::string::npos) << name << " in\n" << names.out;
    // The skin that pak0.pak holds must not be packed, though the model names it.
    EXPECT_EQ(names.out.find("stock.pcx"), std::string::npos);
}

TEST_F(Deep, AWarningOfTheDeepScanGivesExitCodeTwo)
{
    // The class differs from cast_runt only in its capitals, and the map has no textures, so any
    // line beyond the map itself would come from that entity.
    testkit::writeFile(dir.file("maps/typo.bsp"),
                       testkit::makeBsp({{},
                                         "{\n\"classname\" \"worldspawn\"\n}\n"
                                         "{\n\"classname\" \"Cast_Runt\"\n\"art_skins\" \"002 001 001\"\n}\n"}));
    const CliRun r = run(dir.path(), "list --deep maps/typo.bsp");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "/main/maps/typo.bsp\n") << "nothing for a class the game does not spawn";
    // Position 0 means the warning opens stderr, with nothing printed before it.
    EXPECT_EQ(r.err.find("The deep scan of maps/typo.bsp found"), 0u) << r.err;
    EXPECT_NE(r.err.find("\"Cast_Runt\""), std::string::npos) << r.err;
    EXPECT_EQ(run(dir.path(), "list maps/typo.bsp").exitCode, 0) << "without --deep there is nothing to warn about";

    // The help must state the rule tested above, that such values go to stderr and change the exit
    // code.
    const std::string help = run(dir.path(), "list --help").out;
    EXPECT_NE(help.find("(values the game would fail on) go to stderr and give"), std::string::npos) << help;
}
