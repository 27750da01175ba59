/*
 * Checks the translation between a self-extractor's text settings and the choices made from them,
 * in both directions, and then the picking and loading of its icon. Settings pass through
 * sfxChoicesOf and return through sfxSettingsOf, which must undo it for known values. The icon
 * tests write small files into a temporary folder and compare whole contents, with different fill
 * bytes telling one icon from another.
 */
#include "packaging/SfxOptions.h"
#include "TestIcons.h"

#include "platform/Error.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace packaging;

namespace {

// One table row: settings is the input, the other four fields are the expected choices. Caption,
// message and command line are alike in each row, so the loop checks them against fixed strings.
struct Case {
    SfxSettings settings;
    SfxMessageStyle style;
    SfxOverwrite overwrite;
    SfxIconChoice icon;
    std::string customIcon;
};

} // namespace

TEST(SfxOptions, ChoicesReadFromTheSettings)
{
    // The inner braces fill caption, message, messageType, commandLine, overwriteMode and icon in
    // that order. As all are strings, reordering the struct's fields would still compile and shift
    // the values.
    const Case cases[] = {
        {{"C", "M", "Standard", "x", "Confirm", "trovelin"},
         SfxMessageStyle::Ok,
         SfxOverwrite::Confirm,
         SfxIconChoice::Trovelin,
         ""},
        {{"C", "M", "Information", "x", "Always", "sfx"},
         SfxMessageStyle::OkCancel,
         SfxOverwrite::Always,
         SfxIconChoice::Sfx,
         ""},
        {{"C", "M", "Confirmation", "x", "Never", "/a/b c.ico"},
         SfxMessageStyle::YesNo,
         SfxOverwrite::Never,
         SfxIconChoice::Custom,
         "/a/b c.ico"},
        // Unknown values show the first button; an empty Icon is an "Other" without a file.
        {{"C", "M", "standard", "x", "never", ""},
         SfxMessageStyle::Ok,
         SfxOverwrite::Confirm,
         SfxIconChoice::Custom,
         ""},
        {{"C", "M", "", "x", "", "Trovelin"},
         SfxMessageStyle::Ok,
         SfxOverwrite::Confirm,
         SfxIconChoice::Custom,
         "Trovelin"},
    };
    for (const Case& c : cases) {
        const SfxChoices got = sfxChoicesOf(c.settings);
        EXPECT_EQ(got.caption, "C");
        EXPECT_EQ(got.message, "M");
        EXPECT_EQ(got.commandLine, "x");
        EXPECT_EQ(got.style, c.style) << c.settings.messageType;
        EXPECT_EQ(got.overwrite, c.overwrite) << c.settings.overwriteMode;
        EXPECT_EQ(got.icon, c.icon) << c.settings.icon;
        // Stock names match with case: "Trovelin" is not "trovelin", so it counts as a custom file
        // of that name.
        EXPECT_EQ(got.customIcon, c.customIcon);
    }
}

TEST(SfxOptions, KnownSettingsComeBackAsTheyWereAndOtherOnlyWithItsFile)
{
    const SfxSettings known[] = {
        {"Install Kingpin Map", "<none>", "Standard", "<none>", "Confirm", "trovelin"},
        {"Ä caption", "Go on?", "Information", "notepad.exe|><a.txt", "Always", "sfx"},
        {"", "", "Confirmation", "", "Never", "/icons/mine.ico"},
    };
    for (const SfxSettings& s : known) {
        const SfxSettings back = sfxSettingsOf(sfxChoicesOf(s));
        EXPECT_EQ(
            std::tie(back.caption, back.message, back.messageType, back.commandLine, back.overwriteMode, back.icon),
            std::tie(s.caption, s.message, s.messageType, s.commandLine, s.overwriteMode, s.icon));
    }
    // A file kept from "Other" is not written once a stock icon is chosen.
    SfxChoices c = sfxChoicesOf(known[2]);
    // customIcon still holds /icons/mine.ico here, so this shows that icon alone decides what is
    // written.
    c.icon = SfxIconChoice::Sfx;
    EXPECT_EQ(sfxSettingsOf(c).icon, "sfx");
}

TEST(SfxOptions, StockIconsAreFoundWhateverTheirCase)
{
    testkit::TempDir app;
    // Has to run before the files are written: with nothing to find, the answer is the default
    // spelling.
    EXPECT_EQ(stockIconFile(app.path(), SfxIconChoice::Sfx), app.file("Sfx.ico")) << "named when missing";
    testkit::writeFile(app.file("SFX.ICO"), packtest::iconFile(0x22));
    testkit::writeFile(app.file("Trovelin.ico"), packtest::iconFile(0x11));
    // Compares contents rather than paths, so the test doesn't depend on which spelling of the
    // name is returned.
    const auto bytesOf = [&](SfxIconChoice choice) {
        const std::vector<uint8_t> bytes = loadIconFile(stockIconFile(app.path(), choice));
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(bytesOf(SfxIconChoice::Sfx), packtest::iconFile(0x22));
    EXPECT_EQ(bytesOf(SfxIconChoice::Trovelin), packtest::iconFile(0x11));
}

TEST(SfxOptions, ACustomIconIsTakenOnlyWhenTheStubCanShowIt)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("good.ico"), packtest::iconFile(0x33));
    // This file and the next each break one condition: 48 x 48 with the right 16 colours, then 32
    // x 32 with 256 colours.
    testkit::writeFile(dir.file("big.ico"), packtest::iconFileOf(48, 4));
    testkit::writeFile(dir.file("many.ico"), packtest::iconFileOf(32, 8));
    testkit::writeFile(dir.file("gif.ico"), "GIF89a");
    // There are three outcomes: the file's bytes, an empty optional for a real icon of the wrong
    // kind, and an exception for a file that is no icon or can't be opened.
    const std::optional<std::vector<uint8_t>> good = loadCustomSfxIcon(dir.file("good.ico"));
    ASSERT_TRUE(good);
    const std::string expected = packtest::iconFile(0x33);
    EXPECT_EQ(std::string(good->begin(), good->end()), expected);
    EXPECT_FALSE(loadCustomSfxIcon(dir.file("big.ico")));
    EXPECT_FALSE(loadCustomSfxIcon(dir.file("many.ico")));
    EXPECT_THROW(loadCustomSfxIcon(dir.file("gif.ico")), NoIconFile);
    try {
        loadCustomSfxIcon(dir.file("gone.ico"));
        ADD_FAILURE() << "a missing file was taken";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir.file("gone.ico"));
    }
    EXPECT_EQ(unsuitableSfxIconText("/x/big.ico"),
              "The icon /x/big.ico is not 32x32 with 16 colors, the only kind the self-extracting program can show. "
              "The icon chosen before is kept.");
}
