/*
 * Checks how an error becomes a message for the user: withFullStop finishes the text, and guarded
 * catches a platform::Error and shows it through the prompts in force. ScriptedPrompts records
 * what would be shown, and PromptsScope puts it in place for the test.
 */
#include "platform/Error.h"
#include "platform/Prompts.h"
#include "platform/ScriptedPrompts.h"

#include <gtest/gtest.h>

TEST(ErrorReport, AppendsAFullStopOnlyAfterCharactersThatFollowIt)
{
    // The results follow from comparing the last character with '.' (0x2E) as an unsigned byte:
    // '-' is 0x2D and gets nothing, '/' is 0x2F and gets a stop. As a signed char, \xE9 would be
    // negative and get none.
    const std::pair<std::string, std::string> cases[] = {
        {"Cannot create directory", "Cannot create directory."},
        {"Done.", "Done."},
        {"Really?", "Really?."}, // '?' comes after '.', so it gets one too
        {"Broken!", "Broken!"},  // '!' comes before '.'
        {"Path /", "Path /."},   // '/' comes after '.'
        {"Odd-", "Odd-"},        // '-' comes before '.'
        {"caf\xE9", "caf\xE9."}, // bytes above ASCII come after it
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(platform::withFullStop(in), out) << in;
}

TEST(ErrorReport, GuardedShowsTheErrorWithTheTitleAndGoesOn)
{
    platform::ScriptedPrompts scripted;
    platform::PromptsScope scope(scripted);
    bool after = false;
    platform::guarded([] { throw platform::Error("Unable to write to /x/trovelin.ini"); });
    platform::guarded([&] { after = true; });
    ASSERT_EQ(scripted.shown.size(), 1u);
    EXPECT_EQ(scripted.shown[0].text, "Unable to write to /x/trovelin.ini.");
    EXPECT_EQ(scripted.shown[0].caption, "Trovelin");
    EXPECT_EQ(scripted.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(scripted.shown[0].buttons, platform::Buttons::Ok);
    EXPECT_TRUE(after);
}
