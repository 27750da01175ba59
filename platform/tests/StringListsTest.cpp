#include "platform/StringLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <random>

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

// Additions are merged in only when the order is read: reads between them,
// removals of entries not merged yet and repeats in other letters must all
// see what one sorted insertion after the other would have made.
TEST(SortedStringList, ReadsBetweenAdditionsSeeTheSameListAsInsertingEachInPlace)
{
    const Collator c("en_US");
    SortedStringList list(c);
    std::vector<std::string> expected; // kept sorted by insertion, the first spelling of each
    std::mt19937 random(7);
    const auto spelling = [&](int n) {
        std::string s = "tex/" + std::to_string(n) + (n % 3 ? "_a" : "B");
        for (char& ch : s)
            if (random() % 2) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        return s;
    };
    const auto at = [&](const std::string& s) {
        return std::lower_bound(expected.begin(), expected.end(), s,
                                [&](const std::string& a, const std::string& b) { return c.compare(a, b) < 0; });
    };
    for (int step = 0; step < 3000; ++step) {
        const std::string s = spelling(int(random() % 700));
        const auto place = at(s);
        const bool present = place != expected.end() && c.equal(*place, s);
        switch (random() % 8) {
        case 0:
            ASSERT_EQ(list.remove(s), present) << s;
            if (present) expected.erase(place);
            break;
        case 1:
            ASSERT_EQ(list.items(), expected) << "after step " << step;
            break;
        default:
            ASSERT_EQ(list.add(s), !present) << s;
            if (!present) expected.insert(place, s);
        }
        ASSERT_EQ(list.size(), expected.size());
        const auto now = at(s);
        ASSERT_EQ(list.contains(s), now != expected.end() && c.equal(*now, s)) << s;
    }
    EXPECT_EQ(list.items(), expected);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]);
}

// A copy is a list of its own: what either does later, the original's
// going away included, leaves the other as it was.
TEST(SortedStringList, ACopyOutlivesAndIgnoresTheOriginal)
{
    const Collator c("C");
    auto original = std::make_unique<SortedStringList>(c);
    for (const char* s : {"b", "D", "a"}) original->add(s);
    original->items();                                      // these merged
    for (const char* s : {"C", "e", "B"}) original->add(s); // these not yet
    SortedStringList copy(*original);
    SortedStringList assigned(c);
    assigned.add("z");
    assigned = *original;
    original->remove("a");
    original->add("f");
    original.reset();
    for (SortedStringList* list : {&copy, &assigned}) {
        EXPECT_EQ(list->items(), (std::vector<std::string>{"a", "b", "C", "D", "e"}));
        EXPECT_TRUE(list->remove("c"));
        EXPECT_FALSE(list->add("E"));
        EXPECT_TRUE(list->add("ab"));
        EXPECT_EQ(list->items(), (std::vector<std::string>{"a", "ab", "b", "D", "e"}));
    }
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
