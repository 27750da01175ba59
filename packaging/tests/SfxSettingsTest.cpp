#include "packaging/SfxSettings.h"
#include "TestIcons.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace zipmaster;

namespace {

class SfxSettings : public ::testing::Test {
protected:
    testkit::TempDir dir;
    std::string ini() const { return dir.file("trovelin.ini"); }
    void settings(const std::string& text) { testkit::writeFile(ini(), text); }
    // The folder is passed along with the settings because the name "trovelin" is looked up there
    // as an icon file.
    void assign(TZipMaster& zm) { packaging::assignSfxValues(zm, platform::IniFile(ini()), dir.path()); }
};

} // namespace

// For 32 x 32 with 16 colours: 22 bytes of directory, 40 of picture header, 64 of palette, 512 of
// colours and 128 of mask make 766.
TEST_F(SfxSettings, IconFileSizeIsTheOneTheConversionWants) { EXPECT_EQ(packtest::iconFile().size(), 766u); }

TEST_F(SfxSettings, ValuesAndPrefixes)
{
    struct Case {
        const char* settings;
        std::string caption, message, command;
        OvrOpts mode;
    };
    const Case cases[] = {
        // No section: the caption default, nothing else assigned.
        {"", "Install Kingpin Map", "", "", OvrConfirm},
        {"[SFX]\nCaption=Hi\nMessage=Go on?\nMessageType=Confirmation\nCommandLine=a.exe|><b\nOverwriteMode=Never\n",
         "Hi", "\x02Go on?", "a.exe|><b", OvrNever},
        {"[SFX]\nMessage=Note\nMessageType=Information\nOverwriteMode=Always\n", "Install Kingpin Map", "\x01Note", "",
         OvrAlways},
        {"[SFX]\nMessage=Plain\nMessageType=Standard\n", "Install Kingpin Map", "Plain", "", OvrConfirm},
        // Recognised values are compared with case.
        {"[SFX]\nMessage=Plain\nMessageType=confirmation\nOverwriteMode=never\n", "Install Kingpin Map", "Plain", "",
         OvrConfirm},
        // An empty message is a message.
        {"[SFX]\nMessage=\nMessageType=Confirmation\n", "Install Kingpin Map", "\x02", "", OvrConfirm},
        {"[SFX]\nCaption=\nMessage=<none>\nMessageType=Confirmation\nCommandLine=<none>\n", "", "", "", OvrConfirm},
    };
    for (const Case& c : cases) {
        settings(c.settings);
        // A new object for each row, since values that are not assigned would otherwise carry over
        // from the row before.
        TZipMaster zm;
        assign(zm);
        EXPECT_EQ(zm.SFXCaption(), c.caption) << c.settings;
        EXPECT_EQ(zm.SFXMessage(), c.message) << c.settings;
        EXPECT_EQ(zm.SFXCommandLine(), c.command) << c.settings;
        EXPECT_EQ(zm.SFXOverWriteMode(), c.mode) << c.settings;
        EXPECT_TRUE(zm.SFXIcon().Empty()) << c.settings;
        EXPECT_TRUE(zm.SFXDefaultDir().empty());
    }
}

TEST_F(SfxSettings, WhatIsNotAssignedKeepsTheEarlierRunsValue)
{
    testkit::writeFile(dir.file("mine.ico"), packtest::iconFile(0x22));
    settings("[SFX]\nMessage=First\nMessageType=Information\nCommandLine=run.exe\nOverwriteMode=Always\nIcon=" +
             dir.file("mine.ico") + "\n");
    TZipMaster zm;
    assign(zm);
    ASSERT_EQ(zm.SFXIcon().Bytes().size(), 766u);
    // Caption is the one value here that gets assigned. There is no sfx.ico in the folder and no
    // error either, so "sfx" is not loaded as a file; it leaves the icon as it was.
    settings("[SFX]\nCaption=Second\nMessage=<none>\nCommandLine=<none>\nOverwriteMode=Sometimes\nIcon=sfx\n");
    assign(zm);
    EXPECT_EQ(zm.SFXCaption(), "Second");
    // The literal is split because F is a hexadecimal digit: "\x01First" would be read as the byte
    // 0x1F followed by "irst".
    EXPECT_EQ(zm.SFXMessage(),
              "\x01"
              "First");
    EXPECT_EQ(zm.SFXCommandLine(), "run.exe");
    EXPECT_EQ(zm.SFXOverWriteMode(), OvrAlways);
    const std::string icon = packtest::iconFile(0x22);
    EXPECT_EQ(zm.SFXIcon().Bytes(), std::vector<uint8_t>(icon.begin(), icon.end()));
}

TEST_F(SfxSettings, Icons)
{
    const std::string good = packtest::iconFile(0x33);
    testkit::writeFile(dir.file("Trovelin.ICO"), good); // found without regard to case
    testkit::writeFile(dir.file("text.ico"), "not an icon at all");
    // The length is given because the text contains NULs. The header announces two pictures, which
    // need 32 bytes of entries, but 16 follow. The cursor file below has type 2 where an icon has
    // 1.
    testkit::writeFile(dir.file("short.ico"), std::string("\0\0\1\0\2\0", 6) + std::string(16, 'x'));
    testkit::writeFile(dir.file("cursor.cur"), std::string("\0\0\2\0\1\0", 6) + std::string(16, 'x'));
    struct Case {
        std::string icon;
        std::string error; // empty: loads good
    };
    const Case cases[] = {
        {"trovelin", ""},
        {dir.file("Trovelin.ICO"), ""},
        {dir.file("gone.ico"), "Cannot open file " + dir.file("gone.ico")},
        {"", "Cannot open file "},
        {dir.file("text.ico"), "Icon image is not valid"},
        {dir.file("short.ico"), "Icon image is not valid"},
        {dir.file("cursor.cur"), "Icon image is not valid"},
        {dir.path(), "Cannot open file " + dir.path()},
    };
    for (const Case& c : cases) {
        settings("[SFX]\nCaption=Set first\nIcon=" + c.icon + "\n");
        TZipMaster zm;
        if (c.error.empty()) {
            assign(zm);
            EXPECT_EQ(std::string(zm.SFXIcon().Bytes().begin(), zm.SFXIcon().Bytes().end()), good) << c.icon;
        } else {
            try {
                assign(zm);
                ADD_FAILURE() << "no error for " << c.icon;
            } catch (const platform::Error& e) {
                // The exception carries the bare text; the full stop belongs to the report shown
                // to the user, not to the error.
                EXPECT_EQ(std::string(e.what()), c.error);
            }
            EXPECT_TRUE(zm.SFXIcon().Empty());
            EXPECT_EQ(zm.SFXCaption(), "Set first") << "the icon comes last";
        }
    }
}
