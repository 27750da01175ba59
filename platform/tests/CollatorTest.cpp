/*
 * Compares strings through Collator in the "C" locale and in named ones, and expects zero for
 * spellings that differ just in letter case. Accented letters and bytes outside valid UTF-8 must
 * keep their differences. The last test ties sortKey to compare, so that a list sorted by stored
 * keys comes out like one sorted by direct comparison.
 */
#include "platform/Collator.h"

#include <gtest/gtest.h>

using platform::Collator;

TEST(Collator, CLocaleFoldsAsciiCaseOnly)
{
    const Collator c("C");
    EXPECT_EQ(c.compare("Textures/A.tga", "textures/a.TGA"), 0);
    EXPECT_LT(c.compare("abc", "abd"), 0);
    EXPECT_LT(c.compare("ab", "abc"), 0);
    // Bytes above ASCII are not folded and sort after ASCII.
    EXPECT_NE(c.compare("\xC9", "\xE9"), 0);
    EXPECT_GT(c.compare("\xE9", "z"), 0);
}

TEST(Collator, LocaleCollationIgnoresCaseButNotAccents)
{
    const Collator c("en_US.UTF-8");
    EXPECT_EQ(c.compare("SKY", "sky"), 0);
    EXPECT_EQ(c.compare("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0); // "Été" vs "éTÉ"
    EXPECT_NE(c.compare("e", "\xC3\xA9"), 0);
    // Locale order: letters by the alphabet, not by byte value.
    EXPECT_LT(c.compare("b", "C"), 0);
}

TEST(Collator, BytesThatAreNotUtf8StayDistinct)
{
    const Collator c("en_US.UTF-8");
    EXPECT_NE(c.compare("wall\xE9", "wall\xE8"), 0);
    EXPECT_EQ(c.compare("WALL\xE9", "wall\xE9"), 0);
}

TEST(Collator, SortKeysAgreeWithCompare)
{
    const char* words[] = {"a", "B", "b", "_x", "x_", "1", "Z9", "z10", "\xC3\xA9", "e", "wall\xE9", "", "a b"};
    for (const char* locale : {"C", "en_US", "de_DE", "sv_SE"}) {
        const Collator c(locale);
        for (const char* a : words) {
            for (const char* b : words) {
                const int byCompare = c.compare(a, b);
                const int byKey = c.sortKey(a).compare(c.sortKey(b));
                // Checking "less" and "equal" settles the sign, which is what counts; the two
                // numbers themselves may differ. The thirteen words give 169 ordered pairs per
                // locale, including each word against itself.
                EXPECT_EQ(byCompare < 0, byKey < 0) << locale << ": " << a << " vs " << b;
                EXPECT_EQ(byCompare == 0, byKey == 0) << locale << ": " << a << " vs " << b;
            }
        }
    }
}
