// The deep scan: the entity reader, the model readers, and the rules that
// turn a map's entities into the further files it needs, on generated
// install trees and on Kingpin's own example maps.
#include "maps/DeepScan.h"
#include "maps/EntityReader.h"
#include "maps/MapIntake.h"
#include "maps/ModelSkins.h"

#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using V = std::vector<std::string>;

namespace {

// The entities as "classname|key=value|key=value" lines, keys as written.
V flatten(const std::vector<maps::Entity>& entities)
{
    V out;
    for (const maps::Entity& e : entities) {
        std::string line;
        for (const maps::EntityKey& k : e.keys) line += (line.empty() ? "" : "|") + k.key + "=" + k.value;
        out.push_back(line);
    }
    return out;
}

} // namespace

TEST(EntityReader, ReadsBlocksOfKeysAsTheGameDoes)
{
    const struct {
        const char* text;
        V expected;
    } cases[] = {
        {"{\n\"classname\" \"worldspawn\"\n\"sky \" \"st\"\n}\n{\n\"classname\" \"light\"\n}\n",
         {"classname=worldspawn|sky =st", "classname=light"}},
        // A source's brushes are blocks inside the entity; comments and CR LF ends.
        {"// entity 0\r\n{\r\n\"classname\" \"func_wall\"\r\n// brush 0\r\n{\r\n( 1 2 3 ) ( 4 5 6 ) ( 7 8 9 ) "
         "wood/plank 0 0 0 1 1\r\n}\r\n\"model\" \"*3\"\r\n}\r\n",
         {"classname=func_wall|model=*3"}},
        // Quotes keep blanks, braces and slashes; a bare word counts too.
        {"{ \"name\" \"a.wav  b.pcx\" \"message\" \"{x} // y\" target t1 }", {"name=a.wav  b.pcx|message={x} // y|target=t1"}},
        // A NUL ends the text (the lump's last byte); an unclosed block keeps its keys.
        {"{ \"a\" \"1\" }", {"a=1"}},
        {"{ \"a\" \"1\" \"b\"", {"a=1"}},
        {"", {}},
        {"} } { \"a\" \"\" }", {"a="}},
    };
    for (const auto& c : cases) EXPECT_EQ(flatten(maps::parseEntities(c.text)), c.expected) << c.text;
    EXPECT_EQ(flatten(maps::parseEntities(std::string_view("{ \"a\" \"1\" }\0{ \"b\" \"2\" }", 23))), V{"a=1"});

    const std::vector<maps::Entity> e = maps::parseEntities("{ \"ClassName\" \"Cast_Runt\" \"t\" \"1\" \"T\" \"2\" }");
    EXPECT_EQ(e.at(0).classname(), "cast_runt");
    ASSERT_NE(e.at(0).value("t"), nullptr);
    EXPECT_EQ(*e.at(0).value("t"), "2") << "the last of a key given twice";
    EXPECT_EQ(e.at(0).value("t "), nullptr);
}

TEST(EntityReader, ReadsTheLumpOfACompiledMapAndRefusesAnythingElse)
{
    testkit::TempDir dir;
    const std::string bsp = dir.file("a.BSP");
    testkit::writeFile(bsp, testkit::makeBsp({{"wall"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    std::vector<maps::Entity> entities;
    std::string error;
    EXPECT_TRUE(maps::readEntities(bsp, entities, error));
    EXPECT_EQ(flatten(entities), V{"classname=worldspawn"});

    std::string damaged = testkit::makeBsp({{}, "{ }"});
    damaged[12] = '\x7f'; // the entities lump's length, far past the end
    testkit::writeFile(dir.file("b.bsp"), damaged);
    testkit::writeFile(dir.file("c.bsp"), "IBSP");
    for (const char* name : {"b.bsp", "c.bsp", "absent.bsp"}) {
        EXPECT_FALSE(maps::readEntities(dir.file(name), entities, error)) << name;
        EXPECT_TRUE(entities.empty());
        EXPECT_FALSE(error.empty());
    }
    // A source stops at Ctrl+Z, as the game's editor wrote it.
    testkit::writeFile(dir.file("d.map"), "{ \"a\" \"1\" }\x1A{ \"b\" \"2\" }");
    EXPECT_TRUE(maps::readEntities(dir.file("d.map"), entities, error));
    EXPECT_EQ(flatten(entities), V{"a=1"});
}

TEST(ModelSkins, ReadsTheSkinTableOrSaysWhyNot)
{
    const std::string md2 = testkit::makeMd2({"models/a/skin.pcx", "", "models/a/skin2.pcx"});
    const std::string mdx = testkit::makeMdx({"models/b/body.tga"});
    std::string longName = testkit::makeMd2({"x"});
    std::fill(longName.begin() + 68, longName.end(), 'n'); // 64 bytes without a NUL
    std::string pastEnd = md2;
    pastEnd[20] = 4; // four skins, three stored
    std::string negative = mdx;
    negative[52 + 3] = '\x80';
    std::string version = md2;
    version[4] = 7;
    const struct {
        const char* what;
        std::string bytes;
        maps::ModelKind kind;
        V skins;      // when read
        const char* error; // part of the reason when not
    } cases[] = {
        {"md2", md2, maps::ModelKind::Md2, {"models/a/skin.pcx", "models/a/skin2.pcx"}, nullptr},
        {"mdx", mdx, maps::ModelKind::Mdx, {"models/b/body.tga"}, nullptr},
        {"no skins", testkit::makeMdx({}), maps::ModelKind::Mdx, {}, nullptr},
        {"a full-length name", longName, maps::ModelKind::Md2, {std::string(64, 'n')}, nullptr},
        {"an md2 named .mdx", md2, maps::ModelKind::Mdx, {}, "IDPX"},
        {"an mdx named .md2", mdx, maps::ModelKind::Md2, {}, "IDP2"},
        {"too short for the mdx header", mdx.substr(0, 91), maps::ModelKind::Mdx, {}, "too short"},
        {"empty", "", maps::ModelKind::Md2, {}, "too short"},
        {"another version", version, maps::ModelKind::Md2, {}, "version 7"},
        {"a count past the end", pastEnd, maps::ModelKind::Md2, {}, "past its end"},
        {"a negative offset", negative, maps::ModelKind::Mdx, {}, "past its end"},
        {"cut inside the table", md2.substr(0, md2.size() - 1), maps::ModelKind::Md2, {}, "past its end"},
    };
    for (const auto& c : cases) {
        V skins{"left over"};
        std::string error;
        const bool read = maps::readModelSkins(c.bytes, c.kind, skins, error);
        EXPECT_EQ(read, c.error == nullptr) << c.what;
        EXPECT_EQ(skins, c.skins) << c.what;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST(DeepScan, GamePathsStayInsideTheGameFolder)
{
    const struct {
        const char* folder;
        const char* value;
        const char* path; // null: refused
    } cases[] = {
        {"", "models/a/tris.md2", "models/a/tris.md2"},
        {"sound/", "voices\\hey.wav", "sound/voices/hey.wav"},
        {"sound/", "../music/x.wav", "music/x.wav"},
        {"", "models/./a//b.md2", "models/a/b.md2"},
        {"sound/", "../../x.wav", nullptr},
        {"", "../baseq2/models/x.md2", nullptr},
        {"", "/models/x.md2", "models/x.md2"},
        {"", ".", ""},
    };
    for (const auto& c : cases) {
        std::string path = "left over";
        EXPECT_EQ(maps::gamePath(c.folder, c.value, path), c.path != nullptr) << c.value;
        if (c.path) {
            EXPECT_EQ(path, c.path) << c.value;
        }
    }
    EXPECT_EQ(maps::missingOnDiskText(3), "3 files missing on disk");
    EXPECT_EQ(maps::missingOnDiskText(1), "1 file missing on disk");
    EXPECT_EQ(maps::missingOnDiskText(0), "0 files missing on disk");
}

namespace {

// A game installation with custom models beside the stock archive, and a
// compiled map that names every kind of file the deep scan follows.
class DeepIntake : public ::testing::Test {
protected:
    testkit::TempDir dir;
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope{prompts};
    maps::MapIntake intake;
    std::string install, mapPath;

    void SetUp() override
    {
        install = dir.path() + "/kingpin";
        intake.installPath = install + "/";
        intake.stock.sounds.add("stock/cut.wav");
        intake.stock.textures.add("stock/wall.tga");
        const std::string main = install + "/main/";
        testkit::writeFile(main + "pak0.pak",
                           testkit::makePak({{"models/weapons/g_tommy/tris.md2",
                                              testkit::makeMd2({"models/weapons/g_tommy/tommy.tga",
                                                                "models/weapons/g_tommy/custom_skin.tga"})},
                                             {"models/weapons/g_tommy/tommy.tga", "t"},
                                             {"MODELS/ACTORS/RUNT/BODY_001.TGA", "t"},
                                             {"maps/kpdm2.bsp", "b"},
                                             {"pics/stock.pcx", "p"},
                                             {"textures/paked/wall.tga", "t"}}));
        testkit::writeFile(main + "models/props/crate/tris.md2",
                           testkit::makeMd2({"models/props/crate/crate.pcx", "models\\props\\crate\\crate2.pcx"}));
        testkit::writeFile(main + "models/props/Lamp.MDX", testkit::makeMdx({"models/props/lamp/lamp.tga"}));
        testkit::writeFile(main + "models/actors/runt/head_044.tga", "h");
        testkit::writeFile(main + "models/actors/runt/head_044p1.tga", "h");
        testkit::writeFile(main + "navdata/m.nav", "n");
        std::string broken = testkit::makeMd2({"models/broken/skin.pcx"});
        broken[20] = 9;
        testkit::writeFile(main + "models/broken.md2", broken);
        testkit::writeFile(main + "models/bad.mdx", testkit::makeMd2({"models/bad/skin.pcx"}));
        mapPath = dir.file("maps/m.bsp");
        testkit::writeFile(
            mapPath,
            testkit::makeBsp(
                {{"custom/door", "paked/wall", "stock/wall"},
                 "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"mymap2\"\n\"sky \" \"st\"\n}\n"
                 "{\n\"classname\" \"weapon_tommygun\"\n\"model\" \"models/weapons/g_tommy/tris.md2\"\n}\n"
                 "{\n\"classname\" \"misc_prop\"\n\"model\" \"models/props/crate/tris.md2\"\n}\n"
                 "{\n\"classname\" \"item_x\"\n\"model\" \"models/props/crate/tris.md2\"\n}\n"
                 "{\n\"classname\" \"func_door\"\n\"model\" \"*12\"\n}\n"
                 "{\n\"classname\" \"props_x\"\n\"objectbounds_filename1\" \"models/props/lamp.mdx\"\n}\n"
                 "{\n\"classname\" \"cast_runt\"\n\"name\" \"dogg\"\n\"art_skins\" \"044 001 047\"\n}\n"
                 "{\n\"classname\" \"cast_bitch\"\n}\n"
                 "{\n\"classname\" \"misc_cutscene_trigger\"\n"
                 "\"name\" \"models/cut/guy.mdx intro/talk.wav  stock/cut.wav title.pcx stock.pcx notes.txt\"\n}\n"
                 "{\n\"classname\" \"path_corner_cast\"\n\"name\" \"voices/hey.wav\"\n}\n"
                 "{\n\"classname\" \"target_changelevel\"\n\"map\" \"kpdm2$start\"\n}\n"
                 "{\n\"classname\" \"target_changelevel\"\n\"map\" \"Episode2$x\"\n}\n"
                 "{\n\"classname\" \"misc_x\"\n\"model\" \"../../etc/passwd.md2\"\n}\n"
                 "{\n\"classname\" \"misc_y\"\n\"model\" \"models/broken.md2\"\n}\n"
                 "{\n\"classname\" \"misc_z\"\n\"model\" \"models/bad.mdx\"\n}\n"
                 "{\n\"classname\" \"func_train\"\n\"noise\" \"trains/move.wav\"\n}\n"
                 "{\n\"classname\" \"target_speaker\"\n\"noise\" \"../../up\"\n}\n"}));
    }

    static maps::IntakeOptions deep(bool on)
    {
        maps::IntakeOptions options;
        options.deep = on;
        return options;
    }
};

} // namespace

TEST_F(DeepIntake, ListsEveryFileTheMapNeedsAndNothingStock)
{
    ASSERT_TRUE(intake.addMap(mapPath, deep(true)));
    EXPECT_EQ(intake.custom.items(), (V{
                                         "/main/maps/Episode2.bsp",
                                         "/main/maps/m.bsp",
                                         "/main/maps/mymap2.bsp",
                                         "/main/models/actors/bitch/body_001.tga",
                                         "/main/models/actors/bitch/head_001.tga",
                                         "/main/models/actors/bitch/legs_001.tga",
                                         "/main/models/actors/runt/head_044.tga",
                                         "/main/models/actors/runt/head_044p1.tga",
                                         "/main/models/actors/runt/legs_047.tga",
                                         "/main/models/bad.mdx",
                                         "/main/models/broken.md2",
                                         "/main/models/cut/guy.mdx",
                                         "/main/models/props/crate/crate.pcx",
                                         "/main/models/props/crate/crate2.pcx",
                                         "/main/models/props/crate/tris.md2",
                                         "/main/models/props/lamp.mdx",
                                         "/main/models/props/lamp/lamp.tga",
                                         "/main/models/weapons/g_tommy/custom_skin.tga",
                                         "/main/navdata/m.nav",
                                         "/main/pics/title.pcx",
                                         "/main/sound/intro/talk.wav",
                                         "/main/sound/trains/move.wav",
                                         "/main/sound/voices/hey.wav",
                                         "/main/textures/custom/door.tga",
                                     }));
    ASSERT_EQ(prompts.shown.size(), 1u) << "one warning for the map";
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    const std::string& text = prompts.shown[0].text;
    EXPECT_EQ(text.find("The deep scan of " + mapPath), 0u) << text;
    for (const char* named : {"\"sky \"", "../../etc/passwd.md2", "models/broken.md2", "models/bad.mdx",
                              "\"trains/move.wav.wav\"", "misc_x", "/main/sound/../../up.wav"})
        EXPECT_NE(text.find(named), std::string::npos) << named << " in\n" << text;

    EXPECT_EQ(intake.whyListed("/main/models/props/crate/crate.pcx"),
              "from " + mapPath + ", model file models/props/crate/tris.md2");
    EXPECT_EQ(intake.whyListed("/main/models/props/crate/tris.md2"),
              "from " + mapPath + ", misc_prop, key \"model\"; " + mapPath + ", item_x, key \"model\"");
    EXPECT_EQ(intake.whyListed("/main/models/actors/runt/head_044.tga"),
              "from " + mapPath + ", cast_runt, key \"art_skins\"");
    EXPECT_EQ(intake.whyListed("/main/models/actors/bitch/head_001.tga"),
              "from " + mapPath + ", cast_bitch, key \"classname\"");
    EXPECT_EQ(intake.whyListed("/main/maps/mymap2.bsp"), "from " + mapPath + ", worldspawn, key \"nextmap\"");
    EXPECT_EQ(intake.whyListed("/main/navdata/m.nav"), "from " + mapPath);

    // What packing would not find: the files no one made yet.
    EXPECT_EQ(intake.missingOnDisk(), (V{"/main/maps/Episode2.bsp", "/main/maps/m.bsp", "/main/maps/mymap2.bsp",
                                         "/main/models/actors/bitch/body_001.tga",
                                         "/main/models/actors/bitch/head_001.tga",
                                         "/main/models/actors/bitch/legs_001.tga",
                                         "/main/models/actors/runt/legs_047.tga", "/main/models/cut/guy.mdx",
                                         "/main/models/props/crate/crate.pcx", "/main/models/props/crate/crate2.pcx",
                                         "/main/models/props/lamp/lamp.tga",
                                         "/main/models/weapons/g_tommy/custom_skin.tga", "/main/pics/title.pcx",
                                         "/main/sound/intro/talk.wav", "/main/sound/trains/move.wav",
                                         "/main/sound/voices/hey.wav", "/main/textures/custom/door.tga"}))
        << "found ignoring case: models/props/Lamp.MDX";
}

TEST_F(DeepIntake, OffChangesNothing)
{
    maps::MapIntake plain;
    plain.stock = intake.stock;
    ASSERT_TRUE(plain.addMap(mapPath, {}));
    ASSERT_TRUE(intake.addMap(mapPath, deep(false)));
    EXPECT_EQ(intake.custom.items(), plain.custom.items());
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/m.bsp", "/main/sound/../../up.wav", "/main/sound/trains/move.wav",
                 "/main/textures/custom/door.tga", "/main/textures/paked/wall.tga"}))
        << "the stock lists alone decide, and a noise may climb out of main/ as ever";
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DeepIntake, TheCheckBoxesStillDecideForTheirKinds)
{
    maps::IntakeOptions options = deep(true);
    options.textures = options.sounds = options.bsp = false;
    ASSERT_TRUE(intake.addMap(mapPath, options));
    const V& items = intake.custom.items();
    for (const char* gone : {"/main/maps/m.bsp", "/main/sound/trains/move.wav", "/main/textures/custom/door.tga"})
        EXPECT_EQ(std::count(items.begin(), items.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(items.begin(), items.end(), "/main/sound/voices/hey.wav"), 1)
        << "the deep scan's own findings are not the noise keys";
}

TEST(DeepScanCorpus, KingpinExampleMaps)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "the shared corpus is absent";
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    testkit::TempDir install; // no archives: everything the maps name is custom here
    const struct {
        const char* file;
        V present;          // entries the deep scan must list
        V warned;           // names in its warning
    } cases[] = {
        {"bar_sy.map",
         {"/main/maps/sy_h.bsp", "/main/models/actors/runt/head_044.tga", "/main/models/actors/runt/body_023.tga",
          "/main/models/actors/runt/legs_010.tga"},
         {"\"sky \"", "\"count \"", "\"cast_group \"", "\"team \""}},
        {"rival_teams.map", {"/main/maps/kpdm2.bsp"}, {}},
    };
    for (const auto& c : cases) {
        const std::string path = corpus + "/kingpin/" + c.file;
        std::vector<maps::Entity> entities;
        std::string error;
        ASSERT_TRUE(maps::readEntities(path, entities, error)) << error;
        ASSERT_FALSE(entities.empty());
        EXPECT_EQ(entities.front().classname(), "worldspawn") << c.file;
        size_t withoutExtension = 0;
        for (const maps::Entity& e : entities) {
            EXPECT_NE(e.value("classname"), nullptr) << c.file;
            if (const std::string* noise = e.value("noise")) withoutExtension += noise->find('.') == std::string::npos;
        }
        EXPECT_GT(withoutExtension, 0u) << c.file << ": target_speaker sounds are named without .wav";

        maps::MapIntake plain, off, on;
        for (maps::MapIntake* i : {&plain, &off, &on}) i->installPath = install.path();
        maps::IntakeOptions options;
        plain.addMap(path, options);
        off.addMap(path, options);
        EXPECT_EQ(off.custom.items(), plain.custom.items());
        prompts.shown.clear();
        options.deep = true;
        on.addMap(path, options);
        for (const std::string& entry : plain.custom)
            EXPECT_TRUE(on.custom.contains(entry)) << c.file << ": the deep scan keeps " << entry;
        for (const std::string& entry : c.present) EXPECT_TRUE(on.custom.contains(entry)) << c.file << ": " << entry;
        EXPECT_EQ(prompts.shown.size(), c.warned.empty() ? 0u : 1u) << c.file;
        for (const std::string& named : c.warned)
            EXPECT_NE(prompts.shown.at(0).text.find(named), std::string::npos) << c.file << ": " << named;
    }
}
