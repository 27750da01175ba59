#include "platform/StringLists.h"

#include <gtest/gtest.h>

using platform::Collator;
using platform::PlainStringList;
using platform::SortedStringList;

TEST(SortedStringList, KeepsOrderAndTheFirstSpellingOfEqualEntries)
{
    const Collator c("C");
    SortedStringList list(c);
    EXPECT_TRUE(list.add("walls/Brick.tga"));
    EXPECT_TRUE(list.add("sky/a.tga"));
    EXPECT_FALSE(list.add("WALLS/brick.TGA"));
    EXPECT_FALSE(list.add("walls/Brick.tga"));
    EXPECT_TRUE(list.add("Floor/x.tga"));
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Floor/x.tga", "sky/a.tga", "walls/Brick.tga"}));
    EXPECT_TRUE(list.contains("FLOOR/X.TGA"));
    EXPECT_FALSE(list.contains("floor/y.tga"));
    // Removed by any spelling, every spelling gone with it.
    EXPECT_TRUE(list.remove("WALLS/BRICK.tga"));
    EXPECT_FALSE(list.contains("walls/Brick.tga"));
    EXPECT_FALSE(list.contains("WALLS/brick.TGA"));
    EXPECT_FALSE(list.remove("walls/brick.tga"));
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Floor/x.tga", "sky/a.tga"}));
    EXPECT_TRUE(list.add("walls/brick.tga"));
    EXPECT_EQ(list.items(), (std::vector<std::string>{"Floor/x.tga", "sky/a.tga", "walls/brick.tga"}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.add("WALLS/brick.TGA")); // forgotten after clear
    EXPECT_EQ(list[0], "WALLS/brick.TGA");
}

TEST(SortedStringList, OrdersByTheLocale)
{
    const Collator c("en_US");
    SortedStringList list(c);
    for (const char* s : {"b", "A", "c", "a_b", "ab"}) list.add(s);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"A", "a_b", "ab", "b", "c"}));
}

TEST(PlainStringList, KeepsFileOrderDuplicatesAndBlanks)
{
    const Collator c("C");
    PlainStringList list(c);
    for (const char* s : {"b", "a", "b", "", "Sky "}) list.add(s);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "a", "b", "", "Sky "}));
    EXPECT_TRUE(list.contains("B"));
    EXPECT_TRUE(list.contains(""));
    EXPECT_TRUE(list.contains("sky "));
    EXPECT_FALSE(list.contains("sky")); // the trailing blank is part of the entry
    list.add("later");                  // entries added after a look-up are found too
    EXPECT_TRUE(list.contains("LATER"));
    list.clear();
    EXPECT_FALSE(list.contains("b"));
}
