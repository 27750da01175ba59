// A stranger's map against trovelin-cli: names that climb out of their folder
// with "..", that hold a NUL (which cuts the name where it becomes a C
// string), or that carry terminal escapes. None may list or pack a file the
// map does not own, and nothing the map wrote may reach the terminal raw.
#include "FaultRun.h"

#include <gtest/gtest.h>

namespace {

using faults::ChildResult;

// The files a release must never carry, planted where the names aim.
void plantSecrets(const faults::PackFolder& folder)
{
    testkit::writeFile(folder.install + "/main/server.cfg", "set rcon_password secret\n");
    testkit::writeFile(folder.install + "/kingpin.cfg", "bind x quit\n");
    testkit::writeFile(folder.install + "/main/textures/my/wall.tga", "a custom texture");
    for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
        testkit::writeFile(folder.install + "/main/textures/red" + std::string(face) + ".tga", face);
}

// A map source with one brush face naming texture.
std::string mapWithFace(const std::string& texture)
{
    return "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) " + texture + " 0 0 0 1 1\n}\n}\n";
}

bool hasRawControl(const std::string& s)
{
    for (const char c : s)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t') || c == 0x7F) return true;
    return false;
}

TEST(HostileMap, NamesThatClimbCutOrEscapeAreNeitherListedNorPacked)
{
    const struct Case {
        const char* what;
        bool source;         // a .map source (else a compiled map)
        std::string content; // the entities of a compiled map, or the source's text
        std::vector<std::string> textures;
        bool deep;
        std::string shown;  // the value as the warning gives it
        std::string reason; // why it is not listed
    } cases[] = {
        {"a noise that climbs into main/",
         false,
         "\"noise\" \"x.wav/../../server.cfg\"\n",
         {},
         false,
         "x.wav/../../server.cfg",
         "it has a \"..\" part"},
        {"a noise that climbs to the install's root, with backslashes",
         false,
         "\"noise\" \"x.wav\\..\\..\\..\\kingpin.cfg\"\n",
         {},
         false,
         "x.wav\\..\\..\\..\\kingpin.cfg",
         "it has a \"..\" part"},
        {"a sky that climbs to another folder of main/",
         false,
         "\"sky\" \"../textures/red\"\n",
         {},
         false,
         "../textures/red",
         "it has a \"..\" part"},
        {"a face texture cut by a NUL",
         true,
         mapWithFace(std::string("../../kingpin.cfg\0", 18)),
         {},
         false,
         "../../kingpin.cfg\\x00",
         "control character \\x00"},
        {"a face texture with a NUL and no climb",
         true,
         mapWithFace(std::string("my/wall\0x", 9)),
         {},
         false,
         "my/wall\\x00x",
         "control character \\x00"},
        {"a texture of terminal escapes",
         false,
         "",
         {"\x1B]0;HACKED\x07\x1B[2J x"},
         false,
         "\\x1B]0;HACKED\\x07\\x1B[2J x",
         "control character \\x1B"},
        {"a deep scan's noise that climbs into main/",
         false,
         "{\n\"classname\" \"target_speaker\"\n\"noise\" \"x.wav/../../server.cfg\"\n}\n",
         {},
         true,
         "x.wav/../../server.cfg",
         "it has a \"..\" part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        faults::PackFolder folder{0, 0};
        plantSecrets(folder);
        std::string map = folder.map;
        if (c.source) {
            map = folder.install + "/main/maps/one.map";
            testkit::writeFile(map, c.content);
            testkit::writeFile(folder.install + "/main/maps/one.bsp", "a compiled map");
        } else {
            testkit::writeFile(map, testkit::makeBsp({c.textures, c.content}));
        }
        std::vector<std::string> list = {TROVELIN_CLI, "list", "--why", "--install", folder.install};
        testkit::TempDir out;
        const std::string archive = out.file("release.zip");
        std::vector<std::string> pack = {TROVELIN_CLI, "pack", "-o", archive, "--install", folder.install};
        for (std::vector<std::string>* argv : {&list, &pack}) {
            if (c.deep) argv->push_back("--deep");
            argv->push_back(map);
        }

        const ChildResult listed = faults::run(list, {.cwd = folder.dir.path()});
        EXPECT_EQ(listed.exitCode, 2) << listed.err;
        EXPECT_EQ(listed.out, "/main/maps/one.bsp\tfrom " + map + "\n");
        EXPECT_NE(listed.err.find(map), std::string::npos) << listed.err;
        EXPECT_NE(listed.err.find("\"" + c.shown + "\": "), std::string::npos) << listed.err;
        EXPECT_NE(listed.err.find(c.reason), std::string::npos) << listed.err;

        const ChildResult packed = faults::run(pack, {.cwd = folder.dir.path()});
        EXPECT_EQ(packed.exitCode, 2) << packed.err;
        EXPECT_EQ(packed.out.substr(0, packed.out.find('\n')), "packed 1 of 1 files, 0 missing, archive " +
                                                                   std::to_string(testkit::readFile(archive).size()) +
                                                                   " bytes");
        EXPECT_EQ(faults::checkedEntries(archive), "main/maps/one.bsp\n");
        for (const ChildResult* r : {&listed, &packed})
            EXPECT_FALSE(hasRawControl(r->out + r->err)) << r->out << r->err;
    }
}

TEST(HostileMap, OrdinaryNamesGiveNoWarning)
{
    // Dots inside a name, a folder of dots and letters, and names beyond ASCII
    // are a mapper's own: listed and packed as ever, without a word.
    faults::PackFolder folder{0, 0};
    const std::vector<std::string> names = {"my/wall", "my/v1..2/wall", "my/..hidden", "my/caf\xC3\xA9"};
    for (const std::string& name : names) testkit::writeFile(folder.install + "/main/textures/" + name + ".tga", name);
    testkit::writeFile(folder.map, testkit::makeBsp({names, "\"noise\" \"my/x..y\"\n"}));
    testkit::writeFile(folder.install + "/main/sound/my/x..y.wav", "a sound");
    testkit::TempDir out;
    const ChildResult r = faults::run(folder.pack(out.file("release.zip")), {.cwd = folder.dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(faults::checkedEntries(out.file("release.zip")),
              "main/maps/one.bsp\nmain/sound/my/x..y.wav\nmain/textures/my/..hidden.tga\n"
              "main/textures/my/caf\xC3\xA9.tga\nmain/textures/my/v1..2/wall.tga\nmain/textures/my/wall.tga\n");
}

} // namespace
