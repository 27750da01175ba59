// Stock lists from generated ".pak" archives: the directory reader's checks
// and the names each list takes.
#include "maps/PakReader.h"
#include "maps/StockListBuilder.h"
#include "platform/Paths.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using Names = std::vector<std::string>;

// Shifts bind tighter than the mask here, so each byte is cut out lowest first: 64 becomes 40 00
// 00 00 in hex.
std::string le32(uint32_t v)
{
    // The braces build a string of exactly four chars, so zero bytes are kept; a C string would
    // end at the first of them.
    return {char(v & 0xff), char(v >> 8 & 0xff), char(v >> 16 & 0xff), char(v >> 24 & 0xff)};
}

// Makes a 12-byte header whose two directory fields can claim anything, whatever really follows in
// rest. With rest left empty the file is 12 bytes long.
std::string pakWithHeader(uint32_t dirOffset, uint32_t dirLength, const std::string& rest = "")
{
    return "PACK" + le32(dirOffset) + le32(dirLength) + rest;
}

} // namespace

TEST(PakReader, ReadsNestedAndUpperCaseNames)
{
    testkit::TempDir dir;
    const std::string path = dir.file("pak0.pak");
    testkit::writeFile(path, testkit::makePak({{"TEXTURES/Walls/Deep/Brick1.TGA", "abc"}, {"sound/a.wav", ""}}));
    std::vector<maps::PakEntry> entries;
    std::string error;
    // Fatal on failure, as the indexing below needs the entries to be there.
    ASSERT_TRUE(maps::readPakDirectory(path, entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "TEXTURES/Walls/Deep/Brick1.TGA");
    // The first file's data starts right behind the 12-byte header. The stored name above keeps
    // its case and its folders: lower-casing is left to addPakName.
    EXPECT_EQ(entries[0].offset, 12u);
    EXPECT_EQ(entries[0].length, 3u);
    EXPECT_EQ(entries[1].name, "sound/a.wav");
    EXPECT_EQ(entries[1].length, 0u);
}

TEST(PakReader, RefusesDamagedArchivesWithAReason)
{
    // The only directory entry fills the last 64 bytes: 56 for the name, 4 for the offset, 4 for
    // the length. The edits below count back from the end by that layout.
    const std::string good = testkit::makePak({{"textures/a.tga", std::string(100, 'x')}});
    std::string pastEnd = good;
    pastEnd[good.size() - 8] = char(0xf0); // the entry's offset, now far beyond the end
    std::string noNul = good;
    // All 56 name bytes are filled, so no NUL is left to end the name, while the offset and length
    // behind it stay valid.
    std::memset(noNul.data() + good.size() - 64, 'a', 56);
    std::string noName = good;
    // A NUL in the first byte makes the name empty, though its other letters are still there.
    noName[good.size() - 64] = '\0';
    // Each row breaks one rule and, as far as it can, keeps the others, so that the reason names
    // the check meant. Offset 0xffffffc0 plus length 64 is 2^32, which wraps to 0 in 32 bits and
    // would look like it fits. Length 0xffffffc0 is a multiple of 64 and claims 67108863 entries.
    // The 65-byte directory does lie inside its file, and only its remainder is wrong.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason; // part of the message
    } cases[] = {
        {"empty", "", "too short"},
        {"short header", std::string("PACK\0\0\0", 7), "too short"},
        {"not a pak", "This is a text file that happens to be called .pak\n", "does not begin with PACK"},
        {"truncated", good.substr(0, good.size() - 10), "directory"},
        {"directory past the end", pakWithHeader(12, 64), "ends past the end"},
        {"directory offset overflows", pakWithHeader(0xffffffc0u, 64, std::string(64, '\0')), "ends past the end"},
        {"entry past the end", pastEnd, "entry 1 (textures/a.tga) ends past the end"},
        {"ragged directory", pakWithHeader(12, 65, std::string(65, '\0')), "not a multiple of 64"},
        {"absurd count", pakWithHeader(12, 0xffffffc0u), "claims"},
        {"name without end", noNul, "has no end"},
        {"empty name", noName, "no name"},
        {"directory over the header", pakWithHeader(0, 64, std::string(64, '\0')), "overlaps"},
    };
    testkit::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.file("bad.pak");
        testkit::writeFile(path, c.bytes);
        // Starts with an entry from elsewhere, to show that a refusal also empties the caller's
        // vector.
        std::vector<maps::PakEntry> entries{{"stale", 0, 0}};
        std::string error;
        EXPECT_FALSE(maps::readPakDirectory(path, entries, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(entries.empty()) << c.what;
    }
    std::vector<maps::PakEntry> entries;
    std::string error;
    EXPECT_FALSE(maps::readPakDirectory(dir.file("missing.pak"), entries, error));
    EXPECT_FALSE(maps::readPakDirectory(dir.path(), entries, error)); // a folder
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
    // A directory of length 0 at offset 12 ends exactly at the end of the file, which is a valid
    // archive with no entries.
    testkit::writeFile(dir.file("empty-dir.pak"), pakWithHeader(12, 0));
    EXPECT_TRUE(maps::readPakDirectory(dir.file("empty-dir.pak"), entries, error)) << error;
    EXPECT_TRUE(entries.empty());
}

TEST(StockListBuilder, SortsNamesIntoTheirLists)
{
    // The expected names are lower case, use forward slashes and have lost their leading folder. A
    // sky also loses its extension and the two letters of its side, so "env/srbk.tga" gives "sr",
    // while "env/bk.tga" has nothing left and is dropped. In "env/sr.d/bk" the dot belongs to a
    // folder and does not count as an extension.
    const struct {
        const char* stored;
        Names textures, sounds, skys;
    } cases[] = {
        {"textures/walls/brick1.tga", {"walls/brick1.tga"}, {}, {}},
        {"TEXTURES/Walls/Deep/BRICK2.TGA", {"walls/deep/brick2.tga"}, {}, {}},
        {"textures\\win\\glass.tga", {"win/glass.tga"}, {}, {}},
        {"textures/walls/brick1.wal", {}, {}, {}},
        {"textures/.tga", {}, {}, {}},
        {"mytextures/x.tga", {}, {}, {}},
        {"sound/world/Rain.WAV", {}, {"world/rain.wav"}, {}},
        {"sound/world/rain.ogg", {}, {}, {}},
        {"sounds/world/rain.wav", {}, {}, {}},
        {"env/srbk.tga", {}, {}, {"sr"}},
        {"ENV/NightCityUP.PCX", {}, {}, {"nightcity"}},
        {"env/space/blueft.tga", {}, {}, {"space/blue"}},
        {"env/bk.tga", {}, {}, {}},
        {"env/readme.txt", {}, {}, {}},
        {"env/srbk", {}, {}, {}},
        {"env/sr.d/bk", {}, {}, {}},
        {"maps/dm1.bsp", {}, {}, {}},
    };
    for (const auto& c : cases) {
        // Fresh for each row, because addPakName adds to the lists it is given.
        maps::StockNames names;
        maps::addPakName(c.stored, names);
        EXPECT_EQ(names.textures, c.textures) << c.stored;
        EXPECT_EQ(names.sounds, c.sounds) << c.stored;
        EXPECT_EQ(names.skys, c.skys) << c.stored;
    }
}

// Lays out an install with two good archives, two damaged ones, a loose file and an archive in a
// subfolder, and the tests compare what the builder takes from it.
class BuildFromInstall : public ::testing::Test {
protected:
    testkit::TempDir dir;
    // Must stay declared after dir, which its initializer uses.
    std::string install = dir.file("kingpin");

    void SetUp() override
    {
        // Folder, archive and entry names mix upper and lower case on purpose. Three sides of the
        // sky "sr" are stored, one of them in upper case, and have to end as a single name.
        testkit::writeFile(dir.file("kingpin/Main/PAK0.PAK"), testkit::makePak({{"textures/walls/brick1.tga", "t"},
                                                                                {"TEXTURES/Floor/Conc2.TGA", "t"},
                                                                                {"sound/world/rain.wav", "w"},
                                                                                {"env/srbk.tga", "s"},
                                                                                {"env/srdn.tga", "s"},
                                                                                {"env/SRup.tga", "s"},
                                                                                {"env/hellft.pcx", "s"},
                                                                                {"maps/dm1.bsp", "IBSP"}}));
        // Repeats a texture of the first archive, which must be listed only once.
        testkit::writeFile(dir.file("kingpin/Main/pak1.pak"), testkit::makePak({{"textures/walls/brick1.tga", "again"},
                                                                                {"sound/bar/a/b/jukebox.wav", "w"}}));
        // Lies in the game folder but in no archive, so it must not reach the lists.
        testkit::writeFile(dir.file("kingpin/Main/textures/custom/loose.tga"), "loose");
        // Losing its last 30 bytes cuts into the only directory entry, so the directory ends past
        // the end of the file and "lost.tga" must not be listed.
        const std::string truncated = testkit::makePak({{"textures/lost.tga", std::string(200, 'x')}});
        testkit::writeFile(dir.file("kingpin/Main/pak2.pak"), truncated.substr(0, truncated.size() - 30));
        testkit::writeFile(dir.file("kingpin/Main/notes.pak"), "not an archive at all");
        // Intact, but one folder too deep: it appears neither among the archives read nor among
        // those skipped.
        testkit::writeFile(dir.file("kingpin/Main/sub/pak9.pak"), testkit::makePak({{"textures/deeper.tga", "t"}}));
    }
};

TEST_F(BuildFromInstall, ReadsEveryGoodArchiveAndSkipsTheBadOnes)
{
    maps::StockBuild build;
    std::string error;
    // Two unreadable archives do not make the build fail; they are only reported in paksSkipped.
    ASSERT_TRUE(maps::buildStockNames(install, build, error)) << error;
#ifdef _WIN32
    // Found by the name asked for, where the file system ignores case.
    const std::string main = platform::joinPath(install, "main");
#else
    const std::string main = platform::joinPath(install, "Main");
#endif
    EXPECT_EQ(build.gameFolder, main);
    EXPECT_EQ(build.paksRead, (Names{platform::joinPath(main, "PAK0.PAK"), platform::joinPath(main, "pak1.pak")}));
    // Fatal on a wrong count, since the next lines index both elements.
    ASSERT_EQ(build.paksSkipped.size(), 2u);
    EXPECT_EQ(build.paksSkipped[0].path, platform::joinPath(main, "notes.pak"));
    EXPECT_EQ(build.paksSkipped[1].path, platform::joinPath(main, "pak2.pak"));
    // Sorted and without duplicates over both archives, although "walls/brick1.tga" was met first.
    EXPECT_EQ(build.names.textures, (Names{"floor/conc2.tga", "walls/brick1.tga"}));
    EXPECT_EQ(build.names.sounds, (Names{"bar/a/b/jukebox.wav", "world/rain.wav"}));
    EXPECT_EQ(build.names.skys, (Names{"hell", "sr"}));
}

TEST_F(BuildFromInstall, NoGameFolderIsAnError)
{
    maps::StockBuild build;
    std::string error;
    EXPECT_FALSE(maps::buildStockNames(dir.file("nowhere"), build, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos);
    // An install folder that exists but holds no game folder fails with a different message from a
    // missing one.
    std::filesystem::create_directories(dir.file("empty"));
    EXPECT_FALSE(maps::buildStockNames(dir.file("empty"), build, error));
    EXPECT_NE(error.find("\"main\""), std::string::npos);
}

TEST(StockListWriter, ReplacesAllThreeAndLeavesNothingBeside)
{
    testkit::TempDir dir;
    // Old content, to show that the list is replaced and not appended to.
    testkit::writeFile(dir.file("textures.txt"), "old.tga\r\n");
    // The empty sky list must still give a file, one of zero bytes.
    maps::StockNames names{{"a/b.tga", "c.tga"}, {"w.wav"}, {}};
    std::string error;
    ASSERT_TRUE(maps::writeStockNames(dir.path(), names, error)) << error;
    EXPECT_EQ(testkit::readFile(dir.file("textures.txt")), "a/b.tga\r\nc.tga\r\n");
    EXPECT_EQ(testkit::readFile(dir.file("sounds.txt")), "w.wav\r\n");
    EXPECT_EQ(testkit::readFile(dir.file("skys.txt")), "");
    // Counts regular files, each true adding 1; a temporary file left behind would make it more
    // than 3.
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, 3u);

    // What a run killed while writing the lists left goes with the next one.
    const std::string leftover = testkit::leftoverOfGoneProcess(dir.file("sounds.txt"));
    testkit::writeFile(leftover, "half");
    ASSERT_TRUE(maps::writeStockNames(dir.path(), names, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(leftover));

    // The writer does not create a missing target folder.
    EXPECT_FALSE(maps::writeStockNames(dir.file("nowhere"), names, error));
    EXPECT_NE(error.find("no such folder"), std::string::npos);
}
