// The message table, its formats and the exception made from it.
#include "zipmaster/ZipMsg.h"
#include "zipmaster/ZipMstr.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using zipmaster::EZipMaster;

// Pins the whole table: the thirteen ranges add up to 101 numbers, so adding, dropping or moving a
// message means editing the ranges here too.
TEST(ZipMsgTable, HoldsTheHundredAndOneNumbersInTheirGroups)
{
    // Numbers reports the length through its reference argument, so the copy below has to come
    // after the call.
    int count = 0;
    const int* numbers = ZipMsg::Numbers(count);
    const std::vector<int> all(numbers, numbers + count);

    std::vector<int> expected;
    // Both ends are inclusive: {10101, 10105} expands to five numbers, and {10401, 10401} to just
    // one.
    const std::pair<int, int> groups[] = {
        {10101, 10105}, {10140, 10143}, {10150, 10159}, {10180, 10185}, {10201, 10204}, {10301, 10307}, {10401, 10401},
        {10501, 10503}, {10601, 10604}, {10701, 10704}, {10801, 10803}, {10901, 10903}, {11001, 11047}};
    for (const auto& [first, last] : groups)
        for (int id = first; id <= last; ++id) expected.push_back(id);
    // Vector equality also compares order and length, so a duplicate or an unsorted entry fails
    // even when the set of numbers is right.
    EXPECT_EQ(all, expected);
    for (int id : all) EXPECT_NE(ZipMsg::Text(id), nullptr) << id;

    // Mostly numbers just outside a group, such as 10100 and 10106 around the first one. An
    // unknown number must give a null pointer, not an empty text.
    for (int id : {0, 10100, 10106, 10205, 11048, -1}) EXPECT_EQ(ZipMsg::Text(id), nullptr) << id;
}

TEST(ZipMsgTable, TextsAreExactIncludingLineFeedsAndTrailingBlanks)
{
    // The expected side is a std::string, so the characters are compared and not the pointers.
    // Leading and trailing blanks count, because callers can join pieces such as " renamed to: "
    // with names.
    const std::pair<int, std::string> cases[] = {
        {10101, "Fatal Error in ZipDLL.DLL: abort exception"},
        {10104, "Error - passwords do NOT match\nPassword ignored"},
        {10105, "Copying: "},
        {10143, " renamed to: "},
        {10152, "&Ok"},
        {10155, "Enter Password "},
        {10159, " for file: "},
        {10181, "Overwrite file '%s' in '%s' ?"},
        {10201, "Seek error reading Zip archive!"},
        {10202, "Unknown error in List() function\n"},
        {10203, "Warning - Error in zip structure!"},
        {10204, "Warning - Garbage at the end of the zipfile!"},
        {10304, "Error %.1d occurred during Auto SFX creation."},
        {10801, "Error - On or more of the 4 property strings mentioned below exceeds 255 characters!"},
        {11003, "Not a valid drive: %s"},
        {11024, "UnKnown error in function ReadSpan(), WriteSpan(), Rename() or CopyZippedFiles()\n"},
        {11034, "Please insert disk volume %.1d of %.1d"},
        {11035, "\nin drive: %s"},
        {11038, "This is the %dth disk in a backup set,\nplease insert the last disk of this set"},
        {11040, "ATTENTION: This is previous disk no %d!!!\nAre you sure you want to overwrite the contents"},
        {11047, "Central directory"},
    };
    for (const auto& [id, text] : cases) EXPECT_EQ(ZipMsg::Text(id), text) << id;
}

TEST(ZipMsgFormat, FillsDirectivesInOrder)
{
    struct Case {
        std::string format;
        std::vector<ZipMsg::FormatArg> args;
        std::string expected;
    };
    // Precision is a minimum digit count that excludes the sign, so "%.3d" turns -7 into "-007".
    // "%%" uses up no argument, which leaves "x" for the "%s" after it. An argument of the other
    // kind is still written out, and an unknown directive or a lone final percent stays as it is.
    const Case cases[] = {
        {"Not a valid drive: %s", {std::string("/mnt/")}, "Not a valid drive: /mnt/"},
        {"Error %.1d occurred", {-3}, "Error -3 occurred"},
        {"volume %.1d of %.1d", {1, 12}, "volume 1 of 12"},
        {"%.3d", {7}, "007"},
        {"%.3d", {-7}, "-007"},
        {"the %dth disk", {3}, "the 3th disk"},
        {"100%% sure %s", {"x"}, "100% sure x"},
        {"%s and %s", {"one"}, "one and %s"}, // no argument left: kept as written
        {"%d", {std::string("text")}, "text"},
        {"%s", {42}, "42"},
        {"%x %", {1}, "%x %"},
        {"no directive", {1}, "no directive"},
    };
    for (const Case& c : cases) {
        std::string out;
        // The arguments are spelled out as a braced list for each size. A row with three arguments
        // needs its own case here, otherwise out stays empty.
        switch (c.args.size()) {
        case 1:
            out = ZipMsg::Format(c.format, {c.args[0]});
            break;
        case 2:
            out = ZipMsg::Format(c.format, {c.args[0], c.args[1]});
            break;
        }
        EXPECT_EQ(out, c.expected) << c.format;
    }
    // The lowest 64-bit value has no positive counterpart in its own type, so a formatter that
    // simply negates it before writing the digits would overflow.
    EXPECT_EQ(ZipMsg::Format("%.1d", {(long long)INT64_MIN}), "-9223372036854775808");
}

// Only CreateFromId takes the display flag from its caller; the Int and Str variants are expected
// to set it to true.
TEST(EZipMasterTest, ThreeConstructorsSetTextIdAndDisplayFlag)
{
    // Expected start of the text for a number the table lacks; the number follows in decimal, so
    // 12345 ends in "ID is: 12345".
    const std::string fallback = "ZipMsgXX.res is probably not linked to the executable\nMissing String ID is: ";
    struct Case {
        EZipMaster e;
        int id;
        std::string text;
        bool display;
    };
    const Case cases[] = {
        {EZipMaster::CreateFromId(11036, true), 11036, "This archive is not a valid Zip archive", true},
        {EZipMaster::CreateFromId(11007, false), 11007, "User canceled operation", false},
        {EZipMaster::CreateFromIdInt(10304, -9), 10304, "Error -9 occurred during Auto SFX creation.", true},
        {EZipMaster::CreateFromIdInt(11038, 3), 11038,
         "This is the 3th disk in a backup set,\nplease insert the last disk of this set", true},
        {EZipMaster::CreateFromIdStr(11004, "/media/usb/"), 11004, "Drive /media/usb/ is NOT defined", true},
        // a number without text: the fallback and the number, never formatted
        {EZipMaster::CreateFromId(12345, false), 12345, fallback + "12345", false},
        {EZipMaster::CreateFromIdInt(12346, 7), 12346, fallback + "12346", true},
        {EZipMaster::CreateFromIdStr(10, "%s"), 10, fallback + "10", true},
    };
    // The message number is kept even when the fallback text is used, and the help context is 0
    // for every way of construction.
    for (const Case& c : cases) {
        EXPECT_EQ(c.e.MessageId(), c.id);
        EXPECT_EQ(c.e.what(), c.text) << c.id;
        EXPECT_EQ(c.e.DisplayFlag(), c.display) << c.id;
        EXPECT_EQ(c.e.HelpContext(), 0);
    }
}
