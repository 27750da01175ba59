// trovelin-cli verify on hand-made releases (Python's zipfile, not our
// packer) against a generated game with pak0.pak and a second pak.
#include "CliRun.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"
#ifdef _WIN32
#include "ZipBuilder.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

using Entries = std::map<std::string, std::string>; // name in the release -> bytes

// The map uses a stock and a custom texture, one that only the second pak
// holds, a custom sound and a stock sky; more entities may follow.
std::string theMap(const std::string& noise = "my/hum", const std::string& more = "")
{
    // With the default arguments the map needs ten files: three textures, one sound and the six
    // faces of the sky. The text in more goes after the last closing brace, so it must hold whole
    // entities, each with its own braces.
    return testkit::makeBsp({{"stock/wall", "my/door", "wip/only"},
                             "{\n\"classname\" \"worldspawn\"\n\"sky\" \"stocksky\"\n}\n{\n"
                             "\"classname\" \"target_speaker\"\n\"noise\" \"" +
                                 noise + "\"\n}\n" + more});
}

// install/main/pak0.pak with the stock, pak1.pak with one texture more.
void writeGame(const testkit::TempDir& dir)
{
    // One wall and six sky faces make the seven files that a clean release finds in pak0.pak.
    std::vector<testkit::PakFile> stock{{"textures/stock/wall.tga", "w"}};
    for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
        stock.push_back({std::string("env/stocksky") + face + ".tga", "s"});
    testkit::writeFile(dir.file("kingpin/main/pak0.pak"), testkit::makePak(stock));
    // The map asks for wip/only, so this file is found only if letter case is ignored inside paks.
    testkit::writeFile(dir.file("kingpin/main/pak1.pak"), testkit::makePak({{"textures/WIP/Only.tga", "o"}}));
}

// Holds the two custom files the map needs and leaves wip/only to pak1.pak. The readme.txt lies
// beside main/ and must not become a finding, unlike a texture put there, which the case "outside"
// covers.
Entries cleanRelease()
{
    return {{"main/maps/one.bsp", theMap()},
            {"main/textures/my/door.tga", std::string(400, 'd')},
            {"main/sound/my/hum.wav", std::string(300, 'h')},
            {"readme.txt", "One map.\n"}};
}

// The release as Python's zipfile writes it, deflated. Under wine, which
// cannot reach the build machine's Python, the tests' own byte-by-byte
// writer stores it instead.
void writeZip(const testkit::TempDir& dir, const std::string& zip, const Entries& entries)
{
#ifdef _WIN32
    ziptest::ZipLayout layout;
    for (const auto& [name, bytes] : entries) {
        ziptest::EntryLayout entry;
        entry.name = name;
        entry.data = bytes;
        layout.entries.push_back(entry);
    }
    testkit::writeFile(dir.file(zip), ziptest::makeZip(layout).bytes);
#else
    // The script takes the archive's path as its argument and gets one write call for each entry.
    std::string script = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    int i = 0;
    for (const auto& [name, bytes] : entries) {
        // The bytes go to numbered files and the entry's name is passed to z.write separately, so
        // names that differ only in case, or hold folders, never meet on the build machine's disk.
        const std::string file = dir.file("parts/" + std::to_string(i++));
        testkit::writeFile(file, bytes);
        // The quoted text becomes Python source here, so what shellQuote returns has to read as a
        // Python string literal as well as a shell word.
        script += "z.write(" + testkit::shellQuote(file) + ", " + testkit::shellQuote(name) + ")\n";
    }
    // Closing writes the archive's central directory, without which it can't be read.
    script += "z.close()\n";
    testkit::writeFile(dir.file("make.py"), script);
    std::string output;
    // ASSERT_EQ returns from this helper alone; the calling test is marked failed but runs on.
    ASSERT_EQ(testkit::runShell("python3 " + testkit::shellQuote(dir.file("make.py")) + " " +
                                    testkit::shellQuote(dir.file(zip)),
                                output),
              0)
        << output;
#endif
}

// The findings' kind and path, one "kind path" each, in the order printed.
std::vector<std::string> findings(const std::string& out)
{
    std::vector<std::string> result;
    std::istringstream lines(out);
    // Findings and notes are printed before the line that starts with "game:", so reading stops
    // there. When there are neither, that is the first line and the result is empty.
    for (std::string line; std::getline(lines, line) && !line.starts_with("game:");) {
        const size_t tab = line.find('\t');
        // Takes the first two cells. In "missing\tmain/a\tmain/maps/m.bsp\twhy" the tabs are at 7
        // and 14, so the path starts at 8 and is 14 - 7 - 1 = 6 characters long, giving "missing
        // main/a".
        result.push_back(line.substr(0, tab) + " " + line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return result;
}

// One change to the clean release and what verify must then print. An empty expected also stands
// for exit code 0, anything else for 2.
struct Case {
    const char* name;
    // Put in after the removals; a name already there gets the new bytes.
    Entries add;
    std::vector<std::string> remove;
    // Goes after the release's name on the command line.
    const char* options;
    std::vector<std::string> expected;
};

} // namespace

TEST(Verify, EachKindIsFoundWhereItIsAndNowhereElse)
{
    // The name has 63 characters, and sound/ and .wav bring the path below main/ to 73. The
    // release does hold the file, so the finding must be too-long and not missing.
    const std::string longSound = "my/" + std::string(60, 'l');
    // The release's model is named by an entity, and its skin only inside the model file, so
    // finding the skin missing shows that the model itself was opened.
    const std::string itemWithModel = "{\n\"classname\" \"item_pack\"\n\"model\" \"models/my/item.md2\"\n}\n";
    // Expected lists are compared whole, so a case also fails on a second finding. In "case", for
    // example, the release's My/Door.tga must not be reported as unused too, and the finding
    // carries the path as the map spells it.
    const std::vector<Case> cases = {
        {"clean", {}, {}, "", {}},
        {"clean with both paks named", {}, {}, "--paks pak0.pak,pak1.pak", {}},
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
        // The model comes from the release, and its skin is looked for too.
        {"missing (a skin of the release's model)",
         {{"main/maps/one.bsp", theMap("my/hum", itemWithModel)},
          {"main/models/my/item.md2", testkit::makeMd2({"models/my/skin.tga"})}},
         {},
         "",
         {"missing main/models/my/skin.tga"}},
        {"outside", {{"textures/my/door.tga", "d"}}, {}, "", {"outside textures/my/door.tga"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's release and game from reaching the next.
        testkit::TempDir dir;
        writeGame(dir);
        Entries entries = cleanRelease();
        // Removing comes before adding, so a case can take a file out and put another in its
        // place.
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
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The 2 are the door and the hum, the 7 the wall and six sky faces, the 1 is wip/only. The map
    // itself and readme.txt are not counted, being files no map loads.
    EXPECT_EQ(r.out,
              "game: pak0.pak pak1.pak\n"
              "pak1.pak: 1 file the release's maps load relies on it\n"
              "2 files found in the release, 7 in pak0.pak, 1 in pak1.pak\n");
    const CliRun json = run(dir.path(), "verify --json --install kingpin release.zip");
    EXPECT_EQ(json.exitCode, 0) << json.err;
    EXPECT_NE(json.out.find("\"maps\":[\"main/maps/one.bsp\"]"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"findings\":[]"), std::string::npos) << json.out;
}

// A release or a game that cannot be read gives exit code 1 and says why.
TEST(Verify, WhatCannotBeReadIsSaid)
{
    testkit::TempDir dir;
    writeGame(dir);
    testkit::writeFile(dir.file("bad.zip"), "not an archive");
    writeZip(dir, "release.zip", cleanRelease());
    // Each pair is the arguments and a part of the message expected. Naming pak5.pak fails the
    // whole run although pak0.pak is there, and leaving out --install is an error too.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"--install kingpin bad.zip", "bad.zip: not a readable archive"},
        {"--install kingpin nothing.zip", "nothing.zip: no such file"},
        {"--install kingpin --paks pak0.pak,pak5.pak release.zip", "pak5.pak: no such pak"},
        {"--install nowhere release.zip", "no pak0.pak ... pak9.pak"},
        {"release.zip", "no install folder"},
    };
    for (const auto& [args, said] : cases) {
        SCOPED_TRACE(args);
        const CliRun r = run(dir.path(), std::string("verify ") + args);
        EXPECT_EQ(r.exitCode, 1);
        // Errors go to the error stream alone, so nothing that looks like a report is printed.
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    }
}

TEST(Verify, TheSameReleaseAsOurSelfExtractorVerifiesTheSame)
{
    const std::filesystem::path stub = std::filesystem::path(TROVELIN_CLI).parent_path() / "ZIPSFX.BIN";
    // The sfx command needs this stub; without it the test is skipped, not failed.
    if (!std::filesystem::exists(stub)) GTEST_SKIP() << "no ZIPSFX.BIN beside trovelin-cli (no mingw-w64)";
    testkit::TempDir dir;
    writeGame(dir);
    Entries entries = cleanRelease();
    // With one file gone the two reports have a finding to agree on, not just an empty list.
    entries.erase("main/textures/my/door.tga");
    writeZip(dir, "release.zip", entries);
    const CliRun zip = run(dir.path(), "verify --install kingpin release.zip");
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nCaption=One map\n");
    // The lambda ends the life of the TrashIn object with the sfx run, before verify is started.
    const CliRun sfx = [&] {
        const TrashIn trash(dir.file("data"));
        return run(dir.path(), "sfx release.zip");
    }();
    ASSERT_EQ(sfx.exitCode, 0) << sfx.err;
    const CliRun exe = run(dir.path(), "verify --install kingpin release.exe");
    EXPECT_EQ(exe.exitCode, 2) << exe.err;
    EXPECT_EQ(findings(exe.out), std::vector<std::string>{"missing main/textures/my/door.tga"});
    // The whole output must match, counts and game lines included, not only the findings.
    EXPECT_EQ(exe.out, zip.out);
}

// Each real Kingpin map, packed by pack from an install whose pak0.pak holds
// every file the map loads but one texture, which lies loose: the release
// holds the map and that texture, and verifies clean; a Quake III map is
// not a map of the game.
TEST(Verify, CorpusMapsPackedByPackVerify)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) GTEST_SKIP() << "no corpus of real maps beside the tree";
    for (const auto& item : std::filesystem::directory_iterator(corpus + "/bsp")) {
        const std::string name = item.path().stem().string();
        SCOPED_TRACE(name);
        const std::string bytes = testkit::readFile(item.path().string());
        // The length 8 is given because the text holds zero bytes, at which a plain C string would
        // end. The bytes are IBSP and the version 0x26, 38, lowest byte first.
        const bool kingpin = bytes.compare(0, 8, std::string("IBSP\x26\0\0\0", 8)) == 0;
        testkit::TempDir dir;
        // The stock lists are left empty so that they name no file of the map as stock.
        for (const char* list : {"textures.txt", "sounds.txt", "skys.txt"}) testkit::writeFile(dir.file(list), "");
        const std::string map = "kingpin/main/maps/" + name + ".bsp";
        testkit::writeFile(dir.file(map), bytes);
        // A first pak0.pak with one unrelated file, there for the listing below; it is written
        // over once the files the map loads are known.
        testkit::writeFile(dir.file("kingpin/main/pak0.pak"), testkit::makePak({{"textures/none.tga", "n"}}));
        const CliRun listed = run(dir.path(), "list --deep --install kingpin " + map);
        std::vector<testkit::PakFile> stock;
        std::string loose;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            // Turns "/main/textures/a.tga" into "textures/a.tga", the form in which a pak names
            // its files.
            const std::string below = line.substr(std::string("/main/").size());
            if (below.starts_with("maps/" + name)) continue;
            // The first texture of a Kingpin map stays out of the pak and is written loose, so
            // pack has one file to put in the release. For other maps everything goes into the
            // pak.
            if (kingpin && loose.empty() && below.starts_with("textures/")) loose = below;
            else stock.push_back({below, "s"});
        }
        testkit::writeFile(dir.file("kingpin/main/pak0.pak"), testkit::makePak(stock));
        if (!loose.empty()) testkit::writeFile(dir.file("kingpin/main/" + loose), "loose");
        const CliRun packed = run(dir.path(), "pack --deep -o release.zip --install kingpin " + map);
        // For a map of another game pack gives 2 but still writes release.zip, which the verify
        // run below reads.
        ASSERT_EQ(packed.exitCode, kingpin ? 0 : 2) << packed.out << packed.err;
        const CliRun r = run(dir.path(), "verify --install kingpin release.zip");
        if (kingpin) {
            EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
            EXPECT_EQ(findings(r.out), std::vector<std::string>{}) << r.out;
            // The line end in front matters: without it the search would also match the end of "10
            // files found in the release".
            EXPECT_EQ(r.out.find("\n0 files found in the release"), std::string::npos) << r.out; // the loose one
        } else {
            EXPECT_EQ(findings(r.out), std::vector<std::string>{"not-a-map main/maps/" + name + ".bsp"}) << r.out;
        }
    }
}

// Against an older release: the map changed under its old name is the one
// finding; what else came, went or changed are notes, printed after it.
TEST(Verify, AgainstAnOlderReleaseAChangedMapIsAFindingTheRestNotes)
{
    testkit::TempDir dir;
    writeGame(dir);
    Entries old = cleanRelease();
    old["main/sound/my/old.wav"] = "o";
    writeZip(dir, "old.zip", old);
    Entries entries = cleanRelease();
    // The extra entity names no file, so the map's bytes differ while the files it needs stay the
    // same.
    entries["main/maps/one.bsp"] = theMap("my/hum", "{\n\"classname\" \"info_null\"\n}\n");
    entries["main/textures/my/door.tga"] = "a new door";
    entries["notes.txt"] = "What changed.\n";
    writeZip(dir, "new.zip", entries);
    const CliRun r = run(dir.path(), "verify --install kingpin --against old.zip new.zip");
    EXPECT_EQ(r.exitCode, 2) << r.err;
    // The finding comes first although its kind is declared beside others; the notes follow by
    // path, not by kind, which is why removed, changed and added appear in this order.
    EXPECT_EQ(findings(r.out),
              (std::vector<std::string>{"changed-map main/maps/one.bsp", "removed main/sound/my/old.wav",
                                        "changed main/textures/my/door.tga", "added notes.txt"}))
        << r.out;
    // Notes alone leave the exit code 0.
    writeZip(dir, "same.zip", cleanRelease());
    // The older release differs from same.zip by old.wav alone, so the run yields one note and no
    // finding.
    writeZip(dir, "renamed.zip", old);
    const CliRun same = run(dir.path(), "verify --install kingpin --against renamed.zip same.zip");
    EXPECT_EQ(same.exitCode, 0) << same.out;
    EXPECT_EQ(findings(same.out), std::vector<std::string>{"removed main/sound/my/old.wav"});
}

// pack --verify: the release just written checked as verify checks it. A
// texture the stock lists miss is packed loose although pak0.pak holds it:
// packing is complete, and only the check says the player never sees it.
TEST(Verify, PackVerifyChecksWhatWasWritten)
{
    // Only the --sfx case needs the stub. It is passed over with continue, since GTEST_SKIP would
    // leave the whole test.
    const bool haveStub = std::filesystem::exists(std::filesystem::path(TROVELIN_CLI).parent_path() / "ZIPSFX.BIN");
    const struct {
        const char* name;
        const char* stockTextures;
        const char* options;
        int exitCode;
        std::vector<std::string> expected;
    } cases[] = {
        {"clean", "stock/wall.tga\n", "", 0, {}},
        {"shadowed", "", "", 2, {"shadowed main/textures/stock/wall.tga"}},
        {"the program made", "", "--sfx", 2, {"shadowed main/textures/stock/wall.tga"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.options) == "--sfx" && !haveStub) continue;
        testkit::TempDir dir;
        writeGame(dir);
        // When the list names stock/wall.tga, pack leaves that texture out and the check finds
        // nothing. With an empty list the texture is packed and then reported as shadowed.
        testkit::writeFile(dir.file("textures.txt"), c.stockTextures);
        testkit::writeFile(dir.file("sounds.txt"), "");
        testkit::writeFile(dir.file("skys.txt"), "stocksky\n");
        testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nCaption=One map\n");
        testkit::writeFile(dir.file("kingpin/main/maps/one.bsp"),
                           testkit::makeBsp({{"stock/wall", "my/door"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
        testkit::writeFile(dir.file("kingpin/main/textures/my/door.tga"), "d");
        // A loose copy of a texture that pak0.pak holds too, with other bytes, so that pack has a
        // file to take when the list doesn't name it.
        testkit::writeFile(dir.file("kingpin/main/textures/stock/wall.tga"), "mine");
        const CliRun r = [&] {
            const TrashIn trash(dir.file("data")); // the trash of --sfx
            return run(dir.path(), std::string("pack --verify ") + c.options +
                                       " -o release.zip --install kingpin kingpin/main/maps/one.bsp");
        }();
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
        // The pack's own lines first, then the report.
        const size_t report = r.out.find(std::string(c.options).empty() ? "\n" : ".exe\n");
        ASSERT_NE(report, std::string::npos) << r.out;
        // Searching for the line end again from the place found works for both forms: it is either
        // that very character or the one after ".exe". The report starts one further on.
        EXPECT_EQ(findings(r.out.substr(r.out.find('\n', report) + 1)), c.expected) << r.out;
        // An empty report would also give no findings, so the game line proves that the check ran
        // in the clean case.
        EXPECT_NE(r.out.find("game: pak0.pak pak1.pak\n"), std::string::npos) << r.out;
    }
}
