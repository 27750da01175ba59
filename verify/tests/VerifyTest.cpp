// trovelin-cli verify on hand-made releases (Python's zipfile, not our
// packer) against a generated game with pak0.pak and a second pak.
#include "CliRun.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using Entries = std::map<std::string, std::string>; // name in the release -> bytes

// The map uses a stock and a custom texture, one that only the second pak
// holds, a custom sound and a stock sky.
std::string theMap(const std::string& noise = "my/hum")
{
    return testkit::makeBsp({{"stock/wall", "my/door", "wip/only"},
                             "{\n\"classname\" \"worldspawn\"\n\"sky\" \"stocksky\"\n}\n{\n"
                             "\"classname\" \"target_speaker\"\n\"noise\" \"" +
                                 noise + "\"\n}\n"});
}

// install/main/pak0.pak with the stock, pak1.pak with one texture more.
void writeGame(const testkit::TempDir& dir)
{
    std::vector<testkit::PakFile> stock{{"textures/stock/wall.tga", "w"}};
    for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
        stock.push_back({std::string("env/stocksky") + face + ".tga", "s"});
    testkit::writeFile(dir.file("kingpin/main/pak0.pak"), testkit::makePak(stock));
    testkit::writeFile(dir.file("kingpin/main/pak1.pak"), testkit::makePak({{"textures/WIP/Only.tga", "o"}}));
}

Entries cleanRelease()
{
    return {{"main/maps/one.bsp", theMap()},
            {"main/textures/my/door.tga", std::string(400, 'd')},
            {"main/sound/my/hum.wav", std::string(300, 'h')},
            {"readme.txt", "One map.\n"}};
}

// The release as Python's zipfile writes it, deflated.
void writeZip(const testkit::TempDir& dir, const std::string& zip, const Entries& entries)
{
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    int i = 0;
    for (const auto& [name, bytes] : entries) {
        const std::string file = dir.file("parts/" + std::to_string(i++));
        testkit::writeFile(file, bytes);
        script += "z.write(" + testkit::shellQuote(file) + ", " + testkit::shellQuote(name) + ")\n";
    }
    script += "z.close()\n";
    testkit::writeFile(dir.file("make.py"), script);
    std::string output;
    ASSERT_EQ(testkit::runShell("python3 " + testkit::shellQuote(dir.file("make.py")) + " " +
                                    testkit::shellQuote(dir.file(zip)),
                                output),
              0)
        << output;
}

// The findings' kind and path, one "kind path" each, in the order printed.
std::vector<std::string> findings(const std::string& out)
{
    std::vector<std::string> result;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line) && !line.starts_with("game:");) {
        const size_t tab = line.find('\t');
        result.push_back(line.substr(0, tab) + " " + line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return result;
}

struct Case {
    const char* name;
    Entries add;
    std::vector<std::string> remove;
    const char* options;
    std::vector<std::string> expected;
};

} // namespace

TEST(Verify, EachKindIsFoundWhereItIsAndNowhereElse)
{
    const std::string longSound = "my/" + std::string(60, 'l');
    const std::vector<Case> cases = {
        {"clean", {}, {}, "", {}},
        {"missing", {}, {"main/textures/my/door.tga"}, "", {"missing main/textures/my/door.tga"}},
        {"missing without the second pak", {}, {}, "--paks pak0.pak", {"missing main/textures/wip/only.tga"}},
        {"shadowed", {{"main/textures/stock/wall.tga", "mine"}}, {}, "", {"shadowed main/textures/stock/wall.tga"}},
        {"case",
         {{"main/textures/My/Door.tga", "d"}},
         {"main/textures/my/door.tga"},
         "",
         {"case main/textures/my/door.tga"}},
        {"too-long",
         {{"main/maps/one.bsp", theMap(longSound)}, {"main/sound/" + longSound + ".wav", "l"}},
         {"main/sound/my/hum.wav"},
         "",
         {"too-long main/sound/" + longSound + ".wav"}},
        {"not-a-map (version)",
         {{"main/maps/q3.bsp", testkit::makeBsp({{"a"}, "", 46})}},
         {},
         "",
         {"not-a-map main/maps/q3.bsp"}},
        {"not-a-map (truncated)",
         {{"main/maps/cut.bsp", theMap().substr(0, 200)}},
         {},
         "",
         {"not-a-map main/maps/cut.bsp"}},
        {"unused", {{"main/textures/old/left.tga", "x"}}, {}, "", {"unused main/textures/old/left.tga"}},
        {"outside", {{"textures/my/door.tga", "d"}}, {}, "", {"outside textures/my/door.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        writeGame(dir);
        Entries entries = cleanRelease();
        for (const std::string& name : c.remove) entries.erase(name);
        for (const auto& [name, bytes] : c.add) entries[name] = bytes;
        writeZip(dir, "release.zip", entries);
        const CliRun r = run(dir.path(), std::string("verify --install kingpin release.zip ") + c.options);
        EXPECT_EQ(r.exitCode, c.expected.empty() ? 0 : 2) << r.out << r.err;
        EXPECT_EQ(findings(r.out), c.expected) << r.out;
    }
}

TEST(Verify, TheReportNamesThePaksAndWhatReliesOnThem)
{
    testkit::TempDir dir;
    writeGame(dir);
    writeZip(dir, "release.zip", cleanRelease());
    const CliRun r = run(dir.path(), "verify --install kingpin release.zip");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "game: pak0.pak pak1.pak\n"
              "pak1.pak: 1 file of the release's maps rely on it\n"
              "2 files found in the release, 7 in pak0.pak, 1 in pak1.pak\n");
    const CliRun json = run(dir.path(), "verify --json --install kingpin release.zip");
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"maps\":[\"main/maps/one.bsp\"]"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"findings\":[]"), std::string::npos) << json.out;
}

TEST(Verify, AFileThatIsNoArchiveCannotBeRead)
{
    testkit::TempDir dir;
    writeGame(dir);
    testkit::writeFile(dir.file("release.zip"), "not an archive");
    EXPECT_EQ(run(dir.path(), "verify --install kingpin release.zip").exitCode, 1);
    EXPECT_EQ(run(dir.path(), "verify --install kingpin nothing.zip").exitCode, 1);
}
