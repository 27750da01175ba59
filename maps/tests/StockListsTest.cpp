/*
 * Checks how the text of a stock list is cut into lines and how the three lists are loaded from a
 * folder. The first test calls splitStockLines on strings in memory; the second has loadStockLists
 * read real files and compares both the notices and the lists filled.
 */
#include "maps/StockLists.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using maps::splitStockLines;
using V = std::vector<std::string>;

TEST(StockLists, SplitsAtEveryKindOfLineEnd)
{
    // A NUL ends the reading, so "a\nb\0c\nd" gives only "a" and "b"; its length 7 is passed
    // because a plain literal would stop there.
    struct Case {
        std::string text;
        V lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}}, // LF then CR: two ends
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb", {"a", "b"}}, // the last line needs no end
        {"", {}},
        {"\n", {""}},
        {" a \nb\t\n", {" a ", "b\t"}}, // blanks belong to the entry
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {"\xE9t\xE9\n", {"\xE9t\xE9"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitStockLines(c.text), c.lines) << c.text;
}

TEST(StockLists, LoadsAllThreeAndWarnsForEachMissingOneInOrder)
{
    testkit::TempDir dir;
    // Stored in another case than "sounds.txt", yet it must be found without a notice.
    testkit::writeFile(dir.file("Sounds.TXT"), "world/wind.wav\r\n");
    std::filesystem::create_directory(dir.file("textures.txt")); // exists, but cannot be read
    maps::StockLists lists;
    using maps::NoticeKind;
    EXPECT_EQ(maps::loadStockLists(dir.path(), lists),
              (maps::Notices{{NoticeKind::Warning, "File skys.txt access error", dir.file("skys.txt")},
                             {NoticeKind::Warning, "File textures.txt access error", dir.file("textures.txt")}}));
    EXPECT_EQ(lists.sounds.items(), V{"world/wind.wav"});
    EXPECT_EQ(lists.skys.size(), 0u);
    EXPECT_EQ(lists.textures.size(), 0u);
}
