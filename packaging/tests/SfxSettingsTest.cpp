/*
 * Checks how the [SFX] section of an ini file becomes properties of a TZipMaster, and how the same
 * settings are read and written as plain strings. The fixture keeps trovelin.ini in a temporary
 * folder, which also serves as the place where stock icons are looked up. assign() parses the ini
 * anew on each call, so a test writes its settings first and assigns afterwards. Calling it twice
 * on one object shows which values survive from the earlier run.
 */
#include "packaging/SfxSettings.h"
#include "TestIcons.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace zipmaster;

namespace {

// Shares its name with packaging::SfxSettings, so the tests qualify that one; a using directive
// for packaging would make the plain name ambiguous. A new fixture object is made for each test.
class SfxSettings : public ::testing::Test {
protected:
    testkit::TempDir dir;
    std::string ini() const { return dir.file("trovelin.ini"); }
    void settings(const std::string& text) { testkit::writeFile(ini(), text); }
    void assign(TZipMaster& zm) { packaging::assignSfxValues(zm, platform::IniFile(ini()), dir.path()); }
};

} // namespace

// 766 = 6 header + 16 directory entry + 40 picture header + 64 palette (16 x 4) + 512 colour bytes
// (16 a row x 32) + 128 mask bytes (4 a row x 32).
TEST_F(SfxSettings, IconFileSizeIsTheOneTheConversionWants) { EXPECT_EQ(packtest::iconFile().size(), 766u); }

// The message type travels as a first byte of the message: 1 for Information, 2 for Confirmation,
// and no byte for Standard or an unknown type.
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
        // A new object for each row, so a value the settings don't assign shows its initial state
        // and not the row before.
        TZipMaster zm;
        assign(zm);
        EXPECT_EQ(zm.SFXCaption(), c.caption) << c.settings;
        EXPECT_EQ(zm.SFXMessage(), c.message) << c.settings;
        EXPECT_EQ(zm.SFXCommandLine(), c.command) << c.settings;
        EXPECT_EQ(zm.SFXOverWriteMode(), c.mode) << c.settings;
        // No row has an Icon key, and the conversion then reads "sfx", which assigns no icon.
        EXPECT_TRUE(zm.SFXIcon().Empty()) << c.settings;
        EXPECT_TRUE(zm.SFXDefaultDir().empty());
    }
}

// Both runs use one TZipMaster. Resetting it between them, or assigning defaults for skipped
// values, would fail here.
TEST_F(SfxSettings, WhatIsNotAssignedKeepsTheEarlierRunsValue)
{
    testkit::writeFile(dir.file("mine.ico"), packtest::iconFile(0x22));
    settings("[SFX]\nMessage=First\nMessageType=Information\nCommandLine=run.exe\nOverwriteMode=Always\nIcon=" +
             dir.file("mine.ico") + "\n");
    TZipMaster zm;
    assign(zm);
    ASSERT_EQ(zm.SFXIcon().Bytes().size(), 766u);
    // Only Caption brings a new value. An unknown overwrite mode is skipped, not turned into
    // Confirm: a new object shows OvrConfirm merely because it starts that way. MessageType is
    // absent, yet the old prefix byte stays because the message isn't touched.
    settings("[SFX]\nCaption=Second\nMessage=<none>\nCommandLine=<none>\nOverwriteMode=Sometimes\nIcon=sfx\n");
    assign(zm);
    EXPECT_EQ(zm.SFXCaption(), "Second");
    // The literal is split because F is a hex digit: "\x01First" would read the escape as \x01F.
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
    // The header announces two images, whose directory needs 6 + 2 x 16 = 38 bytes, but the file
    // has 22. The explicit length 6 keeps the NUL bytes, at which a plain literal would end.
    testkit::writeFile(dir.file("short.ico"), std::string("\0\0\1\0\2\0", 6) + std::string(16, 'x'));
    // Type 2 in the header marks a cursor; an icon has type 1.
    testkit::writeFile(dir.file("cursor.cur"), std::string("\0\0\2\0\1\0", 6) + std::string(16, 'x'));
    struct Case {
        std::string icon;
        std::string error; // empty: loads good
    };
    // An empty Icon is tried as a path, so its message ends right after "file ". The last row
    // names the folder itself, which is refused like a missing file.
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
                EXPECT_EQ(std::string(e.what()), c.error);
            }
            // A failed icon leaves the property empty but doesn't undo what was assigned before
            // it.
            EXPECT_TRUE(zm.SFXIcon().Empty());
            EXPECT_EQ(zm.SFXCaption(), "Set first") << "the icon comes last";
        }
    }
}

// One reader for the options window and the conversion: they differ only in
// the icon a file without one stands for, and what the window writes reads
// back as it was written, in the order the settings file documents.
TEST_F(SfxSettings, ReadAndWrittenByOneReaderAndWriter)
{
    using packaging::SfxReader;
    // No ini has been written yet in this test, so both readers see a missing file and return
    // defaults instead of failing.
    const packaging::SfxSettings shown = packaging::readSfxSettings(platform::IniFile(ini()), SfxReader::OptionsWindow);
    const packaging::SfxSettings converted =
        packaging::readSfxSettings(platform::IniFile(ini()), SfxReader::Conversion);
    for (const packaging::SfxSettings& s : {shown, converted}) {
        EXPECT_EQ(s.caption, "Install Kingpin Map");
        EXPECT_EQ(s.message, "<none>");
        EXPECT_EQ(s.messageType, "Standard");
        EXPECT_EQ(s.commandLine, "<none>");
        EXPECT_EQ(s.overwriteMode, "Confirm");
    }
    EXPECT_EQ(shown.icon, "trovelin");
    EXPECT_EQ(converted.icon, "sfx");

    settings("[Path]\nKingpinInstallPath=/k\n");
    platform::IniFile file(ini());
    // The text must be on disk when this returns, since the file is read back while the IniFile is
    // still alive. The [Path] section has to survive.
    packaging::writeSfxSettings(file, {"My map", "", "Odd", "<none>", "Never", "/icons/a.ico"});
    EXPECT_EQ(testkit::readFile(ini()),
              "[Path]\nKingpinInstallPath=/k\n[SFX]\nCaption=My map\nMessage=\nMessageType=Odd\n"
              "CommandLine=<none>\nOverwriteMode=Never\nIcon=/icons/a.ico\n");
    const packaging::SfxSettings back = packaging::readSfxSettings(file, SfxReader::Conversion);
    EXPECT_EQ(back.caption, "My map");
    EXPECT_EQ(back.message, "");
    EXPECT_EQ(back.messageType, "Odd");
    EXPECT_EQ(back.icon, "/icons/a.ico");
}
