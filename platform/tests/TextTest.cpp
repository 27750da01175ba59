// The byte-wise comparisons that map keys, install folders, file names and
// stored suffixes share: only the 26 ASCII letters fold.
#include "platform/Text.h"

#include <gtest/gtest.h>

TEST(Text, EqualAndEndingIgnoringCaseFoldOnlyAsciiLetters)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true},
        {"Classname", "CLASSNAME", true},
        {"pak0.PAK", "PAK0.pak", true},
        {"main", "mai", false},
        {"mai", "main", false},
        {"[", "{", false},                 // 'Z' + 1 and 'z' + 1: no letters
        {"@", "`", false},                 // 'A' - 1 and 'a' - 1
        {"\xC9t\xC9", "\xE9t\xE9", false}, // É and é in Windows-1252 stay apart
        {"\xC9t\xC9", "\xC9T\xC9", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::equalIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(platform::endsWithIgnoringCase(std::string("x/") + std::string(c.a), c.b), c.equal)
            << c.a << " / " << c.b;
    }
    EXPECT_FALSE(platform::endsWithIgnoringCase("p", ".PNG"));
}
