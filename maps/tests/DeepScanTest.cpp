// The deep scan: the entity reader, the model readers, and the rules that
// turn a map's entities into the further files it needs, on generated
// install trees and on Kingpin's own example maps.
#include "maps/BspReader.h"
#include "maps/DeepScan.h"
#include "maps/EntityReader.h"
#include "maps/MapIntake.h"
#include "maps/MapReader.h"
#include "maps/ModelSkins.h"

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
        {"{ \"name\" \"a.wav  b.pcx\" \"message\" \"{x} // y\" target t1 }",
         {"name=a.wav  b.pcx|message={x} // y|target=t1"}},
        // A NUL ends the text (the lump's last byte); an unclosed block keeps its keys.
        {"{ \"a\" \"1\" }", {"a=1"}},
        {"{ \"a\" \"1\" \"b\"", {"a=1"}},
        {"", {}},
        {"} } { \"a\" \"\" }", {"a="}},
    };
    for (const auto& c : cases) EXPECT_EQ(flatten(maps::parseEntities(c.text)), c.expected) << c.text;
    EXPECT_EQ(flatten(maps::parseEntities(std::string_view("{ \"a\" \"1\" }\0{ \"b\" \"2\" }", 23))), V{"a=1"});

    const std::vector<maps::Entity> e = maps::parseEntities("{ \"ClassName\" \"Cast_Runt\" \"t\" \"1\" \"T\" \"2\" }");
    EXPECT_EQ(e.at(0).classname(), "Cast_Runt") << "as written: the game matches it letter for letter";
    ASSERT_NE(e.at(0).value("t"), nullptr);
    EXPECT_EQ(*e.at(0).value("t"), "2") << "the last of a key given twice";
    EXPECT_EQ(e.at(0).value("t "), nullptr);
}

// A reader hands the parser a file's text in the stretches it reads: every
// token, comment and block may be cut anywhere, and the entities must be
// those of the whole text.
TEST(EntityReader, TextCutIntoPiecesAnywhereGivesTheEntitiesOfTheWhole)
{
    const struct {
        std::string text;
        V expected;
    } cases[] = {
        {"// c\r\n{\r\n\"classname\" \"func_wall\"\r\n{\r\n( 1 2 3 ) wood 0 0\r\n}\r\n\"model\" \"*3\"\r\n}\r\n",
         {"classname=func_wall|model=*3"}},
        {"{ \"message\" \"{x} // y\" target t1 /x \"a\"\"b\" c\"d\" }", {"message={x} // y|target=t1|/x=a|b=c\"d\""}},
        {"{ key/ \"v\" / \"w\" }{ \"a\" \"1\" \"b\"", {"key/=v|/=w", "a=1"}},
        {"{ \"a\" \"open to the end", {"a=open to the end"}},
        {"{ word word2 } /", {"word=word2"}},
        {"{ \"a\" \"1\" }//x", {"a=1"}},
        {std::string("{ \"a\" \"1\" }\0{ \"b\" \"2\" }", 23), {"a=1"}},
        // In a brush only a brace, a quote or a comment at a token's start counts.
        {"{ \"a\" \"1\" { ( 1 ) wall x}y a\"b c//d /e // } \"\r\n \"q}\" } \"b\" \"2\" }", {"a=1|b=2"}},
        {"{ \"a\" \"1\" { x {y} } \"b\" \"2\" }", {"a=1"}},
        {"{ \"a\" \"1\" {\n}// }\n\"c\" \"3\" }", {"a=1|c=3"}},
        {"{ {\"k\" \"v\"}\"x\"}{\"m\" \"n\"}/", {"", "m=n"}},
    };
    for (const auto& [text, whole] : cases) {
        ASSERT_EQ(flatten(maps::parseEntities(text)), whole) << text;
        for (size_t a = 0; a <= text.size(); ++a) {
            for (size_t b = a; b <= text.size(); ++b) {
                maps::EntityParser parser;
                parser.feed(std::string_view(text).substr(0, a));
                parser.feed(std::string_view(text).substr(a, b - a));
                parser.feed(std::string_view(text).substr(b));
                ASSERT_EQ(flatten(parser.finish()), whole) << text << " cut at " << a << " and " << b;
            }
        }
        maps::EntityParser bytes;
        for (const char c : text) bytes.feed(std::string_view(&c, 1));
        EXPECT_EQ(flatten(bytes.finish()), whole) << text << " byte by byte";
    }
}

TEST(EntityReader, TheMapReadersGiveTheEntitiesOfWhatTheyRead)
{
    testkit::TempDir dir;
    const std::string bsp = dir.file("a.BSP");
    testkit::writeFile(bsp, testkit::makeBsp({{"wall"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    maps::FoundAssets found;
    std::vector<maps::Entity> entities(1); // left from the map before
    EXPECT_TRUE(maps::readBspFile(bsp, found, &entities).empty());
    EXPECT_EQ(flatten(entities), V{"classname=worldspawn"});
    EXPECT_EQ(found.textures.items(), V{"wall.tga"}) << "the same reading gives both";

    std::string damaged = testkit::makeBsp({{}, "{ \"a\" \"1\" }"});
    damaged[12] = '\x7f'; // the entities lump's length, far past the end
    std::string texturesPastEnd = testkit::makeBsp({{}, "{ \"a\" \"1\" }"});
    texturesPastEnd[54] = '\x7f'; // the texture lump's length: nothing of the map is used
    testkit::writeFile(dir.file("b.bsp"), damaged);
    testkit::writeFile(dir.file("c.bsp"), "IBSP");
    testkit::writeFile(dir.file("d.bsp"), texturesPastEnd);
    for (const char* name : {"b.bsp", "c.bsp", "d.bsp", "absent.bsp"}) {
        entities.resize(1);
        EXPECT_FALSE(maps::readBspFile(dir.file(name), found, &entities).empty()) << name;
        EXPECT_TRUE(entities.empty()) << name;
    }

    // A source stops at Ctrl+Z, as the game's editor wrote it; its text is
    // kept across the reader's stretches, here longer than one.
    std::string brushes = "{\r\n";
    while (brushes.size() < (3 << 20)) brushes += "( 1 ) walls/brick 0\r\n";
    brushes += "}\r\n";
    testkit::writeFile(dir.file("e.map"), "{ \"a\" \"1\"\r\n" + brushes + "}\n{ \"b\" \"2\" }\x1A{ \"c\" \"3\" }");
    EXPECT_TRUE(maps::readMapFile(dir.file("e.map"), found, &entities).empty());
    EXPECT_EQ(flatten(entities), (V{"a=1", "b=2"}));
    EXPECT_EQ(found.textures.items(), V{"walls/brick.tga"});
    // An entity across the end of the reader's first stretch (1 MiB), cut in
    // a key, a value, a comment and between a key and its value.
    const std::string tail = "{ \"classname\" \"worldspawn\" // note\r\n \"sky\" \"night\" }\r\n{ \"b\" \"2\" }";
    for (size_t cut = 2; cut < tail.size(); cut += 3) {
        const std::string before = "{ \"a\" \"1\" }\r\n";
        const std::string padding((1 << 20) - before.size() - cut, ' ');
        testkit::writeFile(dir.file("f.map"), before + padding + tail);
        EXPECT_TRUE(maps::readMapFile(dir.file("f.map"), found, &entities).empty());
        EXPECT_EQ(flatten(entities), (V{"a=1", "classname=worldspawn|sky=night", "b=2"})) << "cut at " << cut;
    }
    entities.resize(1);
    EXPECT_FALSE(maps::readMapFile(dir.file("absent.map"), found, &entities).empty());
    EXPECT_TRUE(entities.empty());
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
        V skins;           // when read
        const char* error; // part of the reason when not
    } cases[] = {
        {"md2", md2, maps::ModelKind::Md2, {"models/a/skin.pcx", "models/a/skin2.pcx"}, nullptr},
        {"mdx", mdx, maps::ModelKind::Mdx, {"models/b/body.tga"}, nullptr},
        {"no skins", testkit::makeMdx({}), maps::ModelKind::Mdx, {}, nullptr},
        {"sp2 frames",
         testkit::makeSp2({"sprites/a_1.pcx", "sprites/a_2.pcx"}),
         maps::ModelKind::Sp2,
         {"sprites/a_1.pcx", "sprites/a_2.pcx"},
         nullptr},
        {"an md2 named .sp2", md2, maps::ModelKind::Sp2, {}, "IDS2"},
        {"a sprite cut inside its frames",
         testkit::makeSp2({"s.pcx"}).substr(0, 91),
         maps::ModelKind::Sp2,
         {},
         "past its end"},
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
        {"", "models/./a//b.md2", "models/a/b.md2"},
        // No name the game needs has a ".." part or a control character.
        {"sound/", "../music/x.wav", nullptr},
        {"sound/", "../../x.wav", nullptr},
        {"", "../baseq2/models/x.md2", nullptr},
        {"", "models\\..\\x.md2", nullptr},
        {"", "models/a..b/x.md2", "models/a..b/x.md2"},
        {"sound/", "x.wav\x1B]0;t\x07", nullptr},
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

// What the deep scan makes of one entity's keys: the findings as
// "path<tab>classname<tab>key" (a skin "path<tab>model"), and the warnings.
struct RuleOutcome {
    V findings;
    V warnings;
};

RuleOutcome scanOne(const std::string& keys, const maps::InstallFiles& files)
{
    maps::DeepScanResult result;
    maps::deepScan(maps::parseEntities("{ " + keys + " }"), "m", files, result);
    RuleOutcome out;
    for (const maps::DeepFinding& f : result.findings)
        out.findings.push_back(f.name + "\t" + (f.model.empty() ? f.classname + "\t" + f.key : f.model));
    out.warnings = result.warnings;
    return out;
}

} // namespace

// Each row is one rule of the game, named beside it by the source file and
// function it follows: the Kingpin game library v1.21 (gamesrc/), the
// Quake II engine (server/, client/, ref_gl/), the rebuilt Kingpin server
// kpded2.
TEST(DeepScanRules, FollowTheGame)
{
    testkit::TempDir install;
    const std::string main = install.path() + "/main/";
    testkit::writeFile(main + "models/x/sprite.sp2", testkit::makeSp2({"sprites/f1.pcx", "sprites/f2.pcx"}));
    testkit::writeFile(main + "models/x/item.md2", testkit::makeMd2({"models/x/skin.tga"}));
    testkit::writeFile(main + "env/cityWinrefl.tga", "w");
    const maps::InstallFiles files(install.path());
    const struct {
        std::string keys;
        V findings;
        V warned; // one part of each warning, in order; {} for none
    } rows[] = {
        // Character folders: G_spawn.c spawns[] maps cast_rosie to SP_cast_bitch and
        // cast_punk2 (and misc_grunt) to SP_cast_thug; AI_BITCH.C SP_cast_bitch and
        // AI_THUG.C SP_cast_thug load models/actors/bitch/ and thug/.
        {"classname cast_rosie art_skins \"002 003 004\"",
         {"models/actors/bitch/head_002.tga\tcast_rosie\tart_skins",
          "models/actors/bitch/body_003.tga\tcast_rosie\tart_skins",
          "models/actors/bitch/legs_004.tga\tcast_rosie\tart_skins"},
         {}},
        {"classname cast_punk2",
         {"models/actors/thug/head_001.tga\tcast_punk2\tclassname",
          "models/actors/thug/body_001.tga\tcast_punk2\tclassname",
          "models/actors/thug/legs_001.tga\tcast_punk2\tclassname"},
         {}},
        {"classname misc_grunt art_skins \"005 001 001\"",
         {"models/actors/thug/head_005.tga\tmisc_grunt\tart_skins",
          "models/actors/thug/body_001.tga\tmisc_grunt\tart_skins",
          "models/actors/thug/legs_001.tga\tmisc_grunt\tart_skins"},
         {}},
        // Characters without art skins: AI_DOG.C SP_cast_dog sets art_skins to NULL;
        // G_MISC.C SP_cast_punk_window and g_joe_misc.c SP_cast_buma/SP_cast_bumb load fixed models.
        {"classname cast_dog", {}, {}},
        {"classname cast_dog art_skins \"001 001 001\"", {}, {"fixed skins"}},
        {"classname cast_punk_window", {}, {}},
        {"classname cast_buma", {}, {}},
        {"classname cast_bumb", {}, {}},
        // Default skins: AI_PUNK.C SP_cast_punk (as AI_RUNT.C, AI_THUG.C, AI_WHORE.C,
        // ai_shorty.c, ai_bum_sit.c) sets "001 001 001"; ai_thug_sit.c SP_cast_thug2 and
        // AI_BITCH.C SP_cast_bitch keep the skin inside the model.
        {"classname cast_bum_sit",
         {"models/actors/bum_sit/head_001.tga\tcast_bum_sit\tclassname",
          "models/actors/bum_sit/body_001.tga\tcast_bum_sit\tclassname",
          "models/actors/bum_sit/legs_001.tga\tcast_bum_sit\tclassname"},
         {}},
        {"classname cast_thug_sit", {}, {}},
        {"classname cast_bitch", {}, {}},
        {"classname cast_rosie", {}, {}},
        {"classname cast_thug_sit art_skins \"010 011 012\"",
         {"models/actors/thug_sit/head_010.tga\tcast_thug_sit\tart_skins",
          "models/actors/thug_sit/body_011.tga\tcast_thug_sit\tart_skins",
          "models/actors/thug_sit/legs_012.tga\tcast_thug_sit\tart_skins"},
         {}},
        // Classnames: G_spawn.c ED_CallSpawn compares with strcmp, items first.
        {"classname Cast_Punk", {}, {"\"Cast_Punk\": the game matches class names letter for letter"}},
        {"classname Weapon_Pistol model models/x/item.md2", {}, {"knows \"weapon_pistol\""}},
        {"classname cast_nobody", {}, {"no such character"}},
        // art_skins: AI_RUNT.C SP_cast_runt turns the blanks of bytes 0-10 into NULs and
        // reads the skins at bytes 0, 4 and 8 (SV_SkinIndex of kpded2 expects 3 characters).
        {"classname cast_runt art_skins \"1 2 3\"", {}, {"three 3-character skin numbers"}},
        {"classname cast_runt art_skins \"001 001 0011\"", {}, {"three 3-character skin numbers"}},
        {"classname cast_runt art_skins \"\"", {}, {"three 3-character skin numbers"}},
        // Next maps: server/sv_init.c SV_Map cuts at "+" (the rest is played next), then at
        // "$", drops a leading "*"; ".cin" is a film (client/cl_cin.c SCR_PlayCinematic: video/),
        // ".pcx" a picture (pics/), ".dm2" a demo (server/sv_user.c: demos/), and kpded2's
        // SV_Map takes Kingpin's ".tga" cards as pictures too. Everything else is maps/NAME.bsp.
        {"classname target_changelevel map \"*sr2$start\"", {"maps/sr2.bsp\ttarget_changelevel\tmap"}, {}},
        {"classname target_changelevel map \"dm2$spot\"", {"maps/dm2.bsp\ttarget_changelevel\tmap"}, {}},
        {"classname worldspawn nextmap \"intro.cin+mymap2$a+end.pcx+card.tga+old.dm2\"",
         {"video/intro.cin\tworldspawn\tnextmap", "maps/mymap2.bsp\tworldspawn\tnextmap",
          "pics/end.pcx\tworldspawn\tnextmap", "pics/card.tga\tworldspawn\tnextmap",
          "demos/old.dm2\tworldspawn\tnextmap"},
         {}},
        {"classname target_changelevel map \"mymap.bsp\"", {}, {"looks for maps/mymap.bsp.bsp"}},
        // Cut-scene pictures: G_MISC.C PrecacheCutStuff hands them to the renderer, whose
        // ref_gl/gl_draw.c Draw_FindPic takes a name with a leading slash as the path and
        // makes any other pics/NAME.pcx (kpded2 SV_ImageIndex keeps only "/pics/..." names).
        {"classname misc_cutscene_trigger name \"/pics/card.pcx\"", {"pics/card.pcx\tmisc_cutscene_trigger\tname"}, {}},
        {"classname misc_use_cutscene name \"card.pcx\"", {}, {"looks for as pics/card.pcx.pcx"}},
        // Broken cut-scene lists: G_MISC.C PrecacheCutStuff splits at single blanks and stops
        // the map with "Bad precache string" below 5 or from 64 characters, an empty part
        // included; extensions are its last three letters, as written.
        {"classname misc_cutscene_camera name \"a/b.wav models/c.md2 d/e.WAV notes.txt \"",
         {"sound/a/b.wav\tmisc_cutscene_camera\tname", "models/c.md2\tmisc_cutscene_camera\tname"},
         {}},
        {"classname misc_cutscene_camera name \" a/b.wav\"", {}, {"Bad precache string"}},
        {"classname misc_cutscene_camera name \"a/b.wav  c/d.wav\"", {}, {"Bad precache string"}},
        {"classname misc_cutscene_camera name \"x/y.wav ab\"", {}, {"at \"ab\""}},
        {"classname misc_cutscene_camera name \"sound/" + std::string(60, 'x') + ".wav\"", {}, {"Bad precache string"}},
        // Backslashes: G_spawn.c ED_NewString turns "\n" into a line break and drops the
        // character after any other backslash.
        {"classname weapon_pistol model \"models\\props\\chair.md2\"", {}, {"backslash"}},
        {"classname worldspawn nextmap \"dm\\2\"", {}, {"backslash"}},
        // Model keys: G_items.c SpawnItem and droptofloor use the mapper's model; other
        // spawn functions (G_MISC.C, g_joe_misc.c) set their own or a brush model.
        {"classname item_pack model models/x/item.md2",
         {"models/x/item.md2\titem_pack\tmodel", "models/x/skin.tga\tmodels/x/item.md2"},
         {}},
        {"classname props_phone model models/x/item.md2", {}, {}},
        {"classname misc_prop model models/x/item.md2", {}, {}},
        // Noises played as written: G_FUNC.C SP_func_lift, G_TARGET.C SP_target_secret and
        // SP_target_goal pass the noise to soundindex as it is (G_FUNC.C SP_func_train adds ".wav").
        {"classname func_lift noise lift/go", {}, {"adds no \".wav\", so it looks for sound/lift/go"}},
        {"classname target_secret noise found", {}, {"sound/found and plays nothing"}},
        {"classname target_goal noise done.wav", {}, {}},
        {"classname func_train noise trains/move.wav", {}, {"adds \".wav\" itself"}},
        // The same for path_corner_cast's sound: G_MISC.C path_corner_cast_touch.
        {"classname path_corner_cast name voices/hey", {}, {"sound/voices/hey and plays nothing"}},
        {"classname path_corner_cast name voices/hey.wav", {"sound/voices/hey.wav\tpath_corner_cast\tname"}, {}},
        // The sky's window reflection: kpded2 server/sv_init.c SV_SpawnServer offers
        // env/SKYwinrefl.tga beside the six faces when the file exists.
        {"classname worldspawn sky city", {"env/citywinrefl.tga\tworldspawn\tsky"}, {}},
        {"classname worldspawn sky town", {}, {}},
        // Sprites: ref_gl/gl_model.c Mod_LoadSpriteModel loads each frame's image.
        {"classname weapon_crowbar model models/x/sprite.sp2",
         {"models/x/sprite.sp2\tweapon_crowbar\tmodel", "sprites/f1.pcx\tmodels/x/sprite.sp2",
          "sprites/f2.pcx\tmodels/x/sprite.sp2"},
         {}},
    };
    for (const auto& row : rows) {
        const RuleOutcome out = scanOne(row.keys, files);
        EXPECT_EQ(out.findings, row.findings) << row.keys;
        ASSERT_EQ(out.warnings.size(), row.warned.size()) << row.keys << "\n" << testing::PrintToString(out.warnings);
        for (size_t i = 0; i < row.warned.size(); ++i) {
            EXPECT_NE(out.warnings[i].find(row.warned[i]), std::string::npos) << row.keys << "\n" << out.warnings[i];
            EXPECT_TRUE(out.warnings[i].find("(entity 0)") != std::string::npos ||
                        out.warnings[i].find("The entity 0 ") != std::string::npos)
                << "names the entity: " << out.warnings[i];
        }
    }
}

namespace {

// A game installation with custom models beside the stock archive, and a
// compiled map that names every kind of file the deep scan follows.
class DeepIntake : public ::testing::Test {
protected:
    testkit::TempDir dir;
    maps::MapIntake intake;
    maps::Notices notices;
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
                 "{\n\"classname\" \"item_pack\"\n\"model\" \"models/props/crate/tris.md2\"\n}\n"
                 "{\n\"classname\" \"key_fuse\"\n\"model\" \"models/props/crate/tris.md2\"\n}\n"
                 "{\n\"classname\" \"func_door\"\n\"model\" \"*12\"\n}\n"
                 "{\n\"classname\" \"props_x\"\n\"objectbounds_filename1\" \"models/props/lamp.mdx\"\n}\n"
                 "{\n\"classname\" \"cast_runt\"\n\"name\" \"dogg\"\n\"art_skins\" \"044 001 047\"\n}\n"
                 "{\n\"classname\" \"cast_bitch\"\n}\n"
                 "{\n\"classname\" \"misc_cutscene_trigger\"\n"
                 "\"name\" \"models/cut/guy.mdx intro/talk.wav stock/cut.wav /pics/title.pcx /pics/stock.pcx notes.txt\"\n}\n"
                 "{\n\"classname\" \"path_corner_cast\"\n\"name\" \"voices/hey.wav\"\n}\n"
                 "{\n\"classname\" \"target_changelevel\"\n\"map\" \"kpdm2$start\"\n}\n"
                 "{\n\"classname\" \"target_changelevel\"\n\"map\" \"Episode2$x\"\n}\n"
                 "{\n\"classname\" \"item_battery\"\n\"model\" \"../../etc/passwd.md2\"\n}\n"
                 "{\n\"classname\" \"item_coil\"\n\"model\" \"models/broken.md2\"\n}\n"
                 "{\n\"classname\" \"item_jetpack\"\n\"model\" \"models/bad.mdx\"\n}\n"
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
    ASSERT_TRUE(intake.addMap(mapPath, deep(true), notices));
    EXPECT_EQ(intake.custom.items(), (V{
                                         "/main/maps/Episode2.bsp",
                                         "/main/maps/m.bsp",
                                         "/main/maps/mymap2.bsp",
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
    ASSERT_EQ(notices.size(), 1u) << "one warning for the map";
    EXPECT_EQ(notices[0].kind, maps::NoticeKind::Warning);
    EXPECT_EQ(notices[0].about, mapPath);
    const std::string& text = notices[0].text;
    EXPECT_EQ(text.find("The deep scan of " + mapPath), 0u) << text;
    for (const char* named : {"\"sky \"", "../../etc/passwd.md2", "models/broken.md2", "models/bad.mdx",
                              "\"trains/move.wav.wav\"", "item_battery", "\"../../up\""})
        EXPECT_NE(text.find(named), std::string::npos) << named << " in\n" << text;

    EXPECT_EQ(intake.whyListed("/main/models/props/crate/crate.pcx"),
              "from " + mapPath + ", model file models/props/crate/tris.md2");
    EXPECT_EQ(intake.whyListed("/main/models/props/crate/tris.md2"),
              "from " + mapPath + ", item_pack, key \"model\"; " + mapPath + ", key_fuse, key \"model\"");
    EXPECT_EQ(intake.whyListed("/main/models/actors/runt/head_044.tga"),
              "from " + mapPath + ", cast_runt, key \"art_skins\"");
    EXPECT_EQ(intake.whyListed("/main/models/actors/runt/head_044p1.tga"),
              "from " + mapPath + ", cast_runt, key \"art_skins\"");
    EXPECT_EQ(intake.whyListed("/main/maps/mymap2.bsp"), "from " + mapPath + ", worldspawn, key \"nextmap\"");
    EXPECT_EQ(intake.whyListed("/main/navdata/m.nav"), "from " + mapPath);

    // What packing would not find: the files no one made yet.
    EXPECT_EQ(
        intake.missingOnDisk(),
        (V{"/main/maps/Episode2.bsp", "/main/maps/m.bsp", "/main/maps/mymap2.bsp",
           "/main/models/actors/runt/legs_047.tga", "/main/models/cut/guy.mdx", "/main/models/props/crate/crate.pcx",
           "/main/models/props/crate/crate2.pcx", "/main/models/props/lamp/lamp.tga",
           "/main/models/weapons/g_tommy/custom_skin.tga", "/main/pics/title.pcx", "/main/sound/intro/talk.wav",
           "/main/sound/trains/move.wav", "/main/sound/voices/hey.wav", "/main/textures/custom/door.tga"}))
        << "found ignoring case: models/props/Lamp.MDX";
}

TEST_F(DeepIntake, OffChangesNothing)
{
    maps::MapIntake plain;
    plain.stock = intake.stock;
    ASSERT_TRUE(plain.addMap(mapPath, {}, notices));
    ASSERT_TRUE(intake.addMap(mapPath, deep(false), notices));
    EXPECT_EQ(intake.custom.items(), plain.custom.items());
    EXPECT_EQ(intake.custom.items(), (V{"/main/maps/m.bsp", "/main/sound/trains/move.wav",
                                        "/main/textures/custom/door.tga", "/main/textures/paked/wall.tga"}))
        << "the stock lists alone decide";
    ASSERT_EQ(notices.size(), 2u) << "one warning from each intake, for the noise that climbs out";
    EXPECT_EQ(notices[0], notices[1]);
    EXPECT_EQ(notices[0].text, mapPath +
                                   " names files that are not listed:\n\nThe key \"noise\" names "
                                   "\"../../up\": it has a \"..\" part, which climbs out of its folder. "
                                   "It is not listed.");
}

TEST_F(DeepIntake, NothingOfAnInvalidMapGoesIntoTheDeepScan)
{
    std::string bytes = testkit::readFile(mapPath);
    bytes[54] = '\x7f'; // the texture lump's length, past the end; the entities are whole
    testkit::writeFile(mapPath, bytes);
    ASSERT_TRUE(intake.addMap(mapPath, deep(true), notices));
    EXPECT_EQ(notices, (maps::Notices{{maps::NoticeKind::Error, "Invalid BSP file.", mapPath}}));
    EXPECT_EQ(intake.custom.items(), V{"/main/maps/m.bsp"}) << "no next map, no route file";
}

TEST_F(DeepIntake, TheCheckBoxesStillDecideForTheirKinds)
{
    maps::IntakeOptions options = deep(true);
    options.textures = options.sounds = options.bsp = false;
    ASSERT_TRUE(intake.addMap(mapPath, options, notices));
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
    maps::Notices notices;
    testkit::TempDir install; // no archives: everything the maps name is custom here
    const struct {
        const char* file;
        V present; // entries the deep scan must list
        V warned;  // names in its warning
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
        maps::FoundAssets found;
        ASSERT_TRUE(maps::readMapFile(path, found, &entities).empty()) << path;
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
        plain.addMap(path, options, notices);
        off.addMap(path, options, notices);
        EXPECT_EQ(off.custom.items(), plain.custom.items());
        notices.clear();
        options.deep = true;
        on.addMap(path, options, notices);
        for (const std::string& entry : plain.custom)
            EXPECT_TRUE(on.custom.contains(entry)) << c.file << ": the deep scan keeps " << entry;
        for (const std::string& entry : c.present) EXPECT_TRUE(on.custom.contains(entry)) << c.file << ": " << entry;
        EXPECT_EQ(notices.size(), c.warned.empty() ? 0u : 1u) << c.file;
        for (const std::string& named : c.warned)
            EXPECT_NE(notices.at(0).text.find(named), std::string::npos) << c.file << ": " << named;
    }
}
