/*
 * Tests maps::readBspFile on small maps that testkit::makeBsp builds in memory and the tests then
 * damage by overwriting single header fields. Most go through readBytes, which writes the bytes to
 * a temporary file, reads it and returns the assets with the message texts. Tests about the file
 * itself, or about the further arguments, call readBspFile directly. stale() stands for the
 * results of an earlier map, to show whether a failed read clears or keeps them.
 */
#include "maps/BspReader.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using maps::FoundAssets;

namespace {

struct Read {
    FoundAssets found;
    std::vector<std::string> messages;
};

// start is what found holds before the read. Kind and path of each notice are checked here, so the
// tests need to compare only the texts.
Read readBytes(const std::string& bytes, FoundAssets start = {})
{
    testkit::TempDir dir;
    const std::string path = dir.file("m.bsp");
    testkit::writeFile(path, bytes);
    Read r{std::move(start), {}};
    for (const maps::Notice& n : maps::readBspFile(path, r.found)) {
        EXPECT_EQ(n.kind, maps::NoticeKind::Error);
        EXPECT_EQ(n.about, path);
        r.messages.push_back(n.text);
    }
    return r;
}

// Overwrites four bytes in place and does not grow the string, so at + 4 must not exceed its size.
void setLe32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

FoundAssets stale()
{
    FoundAssets f;
    f.textures.add("old.tga");
    f.sounds.add("old");
    f.sky = "old";
    return f;
}

} // namespace

TEST(BspReader, TakesTexturesOnceInTheFirstSpellingAndTheirNamesWhole)
{
    // Fills the 32-byte name field completely, leaving no room for a NUL; the reader must stop at
    // the field's end.
    const std::string exactly32(32, 'n');
    const Read r = readBytes(testkit::makeBsp(
        {{"walls/Brick", "floor/tile", "WALLS/BRICK", "", exactly32, "walls/brick", "floor/tile"}, "", 1234}));
    EXPECT_TRUE(r.messages.empty());
    // Seven names give four entries: "WALLS/BRICK" and "walls/brick" repeat "walls/Brick", and
    // "floor/tile" comes twice. The empty name is kept as a bare ".tga". The version 1234 is no
    // obstacle, as readBytes does not ask for Kingpin maps only.
    EXPECT_EQ(r.found.textures.items(),
              (std::vector<std::string>{".tga", "floor/tile.tga", exactly32 + ".tga", "walls/Brick.tga"}));
}

TEST(BspReader, ReadsSkyAndNoiseFromTheirFixedColumns)
{
    // A value starts right after the key, a blank and its opening quote: at offset 7 for "sky" and
    // 9 for "noise". The last line has no LF and is not read, so its sound is absent from the
    // expected list.
    const std::string entities =
        "{\n"
        "\"classname\" \"worldspawn\"\n"
        "\"sky\" \"first\"\n"
        "\"sky\" \"Hell\"\r\n" // CR stays in the line; the value ends at the quote
        "\"noise\" \"world/wind.wav\"\n"
        "\"noise\" \"world/drip\"\n"
        "\"noise\" \"\"\n"
        "\t\"noise\" \"tabbed\"\n" // column 10 is then the value's opening quote
        "\"Sky\" \"wrongcase\"\n"
        "\"noise\" \"unterminated\n"
        "\"noise\"\n" // shorter than the value column
        "}\n"
        "\"noise\" \"after-last-lf\"";
    const Read r = readBytes(testkit::makeBsp({{}, entities}));
    EXPECT_TRUE(r.messages.empty());
    // The later "sky" line replaces "first", while "Sky" does not count because the key's case
    // must match.
    EXPECT_EQ(r.found.sky, "Hell");
    EXPECT_EQ(r.found.sounds.items(), (std::vector<std::string>{"", "unterminated", "world/drip", "world/wind.wav"}));
}

TEST(BspReader, TabBeforeSkyAndEmptySkyGiveNoSky)
{
    // The tab moves the opening quote to offset 7, where the value should start, so the value ends
    // at once. That empty value still replaces "a", as the plain empty one does below.
    EXPECT_EQ(readBytes(testkit::makeBsp({{}, "\"sky\" \"a\"\n\t\"sky\" \"b\"\n"})).found.sky, "");
    EXPECT_EQ(readBytes(testkit::makeBsp({{}, "\"sky\" \"a\"\n\"sky\" \"\"\n"})).found.sky, "");
}

TEST(BspReader, IgnoresTheRemainderOfAPartialRecord)
{
    // Two textures make two records of 76 bytes, 152 in all; the lump's length is stored at byte
    // 52.
    std::string bytes = testkit::makeBsp({{"a", "b"}, ""});
    uint32_t length;
    std::memcpy(&length, bytes.data() + 52, 4);
    setLe32(bytes, 52, length - 1); // 151 bytes: one whole record
    EXPECT_EQ(readBytes(bytes).found.textures.items(), std::vector<std::string>{"a.tga"});
    // One byte short of a single record, so no texture is left.
    setLe32(bytes, 52, 75);
    EXPECT_TRUE(readBytes(bytes).found.textures.empty());
}

TEST(BspReader, BrokenFilesAreReportedAndLeaveNothing)
{
    const std::string good = testkit::makeBsp({{"walls/x"}, "\"sky\" \"s\"\n"});
    std::string wrongMagic = good;
    wrongMagic[0] = 'V';
    std::string texinfoPastEnd = good, entitiesPastEnd = good, hugeLump = good;
    setLe32(texinfoPastEnd, 52, 76 * 1000);
    // The lump now starts two bytes before the end of the file, and its unchanged length runs past
    // it.
    setLe32(entitiesPastEnd, 8, uint32_t(good.size()) - 2);
    // Added to the lump's offset in 32 bits, this length would wrap round to offset - 1 and seem
    // to fit; the range check must not be fooled by that.
    setLe32(hugeLump, 12, 0xFFFFFFFFu);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"wrong magic", wrongMagic, "Invalid BSP file."},
        {"shorter than its header", good.substr(0, 100), "Invalid BSP file."},
        {"empty", "", "Invalid BSP file."},
        {"magic only", "IBSP", "Invalid BSP file."},
        {"texture lump past the end", texinfoPastEnd, "Invalid BSP file."},
        {"entities lump past the end", entitiesPastEnd, "Invalid BSP file."},
        {"absurd lump length", hugeLump, "Invalid BSP file."},
    };
    for (const Case& c : cases) {
        // Starting from stale() shows that a refused file also clears what an earlier map left.
        const Read r = readBytes(c.bytes, stale());
        EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_TRUE(r.found.textures.empty() && r.found.sounds.empty() && r.found.sky.empty()) << c.name;
    }
}

TEST(BspReader, FilesThatCannotBeReadGiveAnIoErrorAndKeepEarlierResults)
{
    testkit::TempDir dir;
    // The second path is a folder, which must give the same error as a missing file.
    for (const std::string& path : {dir.path() + "/missing.bsp", dir.path()}) {
        FoundAssets found = stale();
        EXPECT_EQ(maps::readBspFile(path, found), (maps::Notices{{maps::NoticeKind::Error, "File I/O error.", path}}));
        // Opening a folder can succeed with only the read failing, so what found then holds is not
        // checked.
        if (path != dir.path()) {
            EXPECT_EQ(found.sky, "old") << "a file that does not open changes nothing";
        }
    }
}

TEST(BspReader, ReadsAReadOnlyMap)
{
    testkit::TempDir dir;
    const std::string path = dir.file("ro.bsp");
    testkit::writeFile(path, testkit::makeBsp({{"ro"}, ""}));
    // With only read permission, an open that also asked for write access would fail for an
    // ordinary user.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    FoundAssets found;
    EXPECT_TRUE(maps::readBspFile(path, found).empty());
    EXPECT_EQ(found.textures.items(), std::vector<std::string>{"ro.tga"});
}

TEST(BspReader, KingpinOnlyRefusesAnotherVersionAndReadsAnyOtherwise)
{
    struct Case {
        uint32_t version;
        bool kingpinOnly;
        const char* message; // none: read
    } cases[] = {
        {38, true, nullptr},
        {46, true, "not a Kingpin map (BSP version 46)"},
        {37, true, "not a Kingpin map (BSP version 37)"},
        {46, false, nullptr},
    };
    testkit::TempDir dir;
    const std::string path = dir.file("m.bsp");
    for (const Case& c : cases) {
        testkit::writeFile(path, testkit::makeBsp({{"walls/x"}, "\"sky\" \"s\"\n", c.version}));
        std::vector<maps::Entity> entities;
        // Stale results make both outcomes visible: a map that is read turns the sky "old" into
        // "s", a refused one leaves it empty.
        FoundAssets found = stale();
        const maps::Notices notices = maps::readBspFile(path, found, &entities, c.kingpinOnly);
        const std::string what = std::to_string(c.version) + (c.kingpinOnly ? " kingpin only" : " any");
        if (!c.message) {
            EXPECT_TRUE(notices.empty()) << what;
            EXPECT_EQ(found.sky, "s") << what;
            continue;
        }
        // The refusal names the version found, and the checks below make sure that neither assets
        // nor entities of the refused map get out.
        EXPECT_EQ(notices, (maps::Notices{{maps::NoticeKind::Error, c.message, path}})) << what;
        EXPECT_TRUE(found.textures.empty() && found.sounds.empty() && found.sky.empty()) << what;
        EXPECT_TRUE(entities.empty()) << what;
    }
}
