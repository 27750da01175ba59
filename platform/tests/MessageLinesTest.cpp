/*
 * Checks the plain arithmetic of a long message: how many lines stay before the one saying there
 * are more, how that line reads, and how wide text wraps.
 */
#include "platform/Prompts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Case {
    const char* what;
    std::vector<int> rowsOfLines;
    int rows;
    std::optional<std::size_t> shown;
};

// Each line's rows as the box wraps it; the lines shown before "... and N more lines".
TEST(MessageLines, TheLinesThatFitLeaveRoomForTheLineSayingThereIsMore)
{
    // The closing line needs a row of its own. With {1, 3, 1} in 4 rows the second line would just
    // fit, but 1 + 3 + 1 is 5, so one line stays.
    const Case cases[] = {
        {"a text that fits exactly", {1, 1, 1}, 3, std::nullopt},
        {"one line too many", {1, 1, 1, 1}, 3, 2},
        {"a wrapped line takes its rows", {1, 3, 1}, 4, 1},
        {"an empty line takes a row", {0, 0, 0}, 2, 1},
        {"the first line alone too tall still shows", {5, 1}, 3, 1},
        {"no room at all still shows one line", {1, 1}, 0, 1},
        {"a hundred lines on thirty rows", std::vector<int>(100, 1), 30, 29},
    };
    for (const Case& c : cases) {
        const auto shown = platform::linesBeforeMore(
            c.rowsOfLines.size(), [&](std::size_t i) { return c.rowsOfLines.at(i); }, c.rows);
        EXPECT_EQ(c.shown, shown) << c.what;
    }
}

TEST(MessageLines, TheLineSayingHowManyMore) { EXPECT_EQ("... and 71 more lines", platform::moreLinesLine(71)); }

TEST(MessageLines, TheWrapWidthIsAboutHalfTheScreenLessTheIconAndScales)
{
    EXPECT_EQ(420, platform::messageWrapWidth(1280, 96));
    EXPECT_EQ(320, platform::messageWrapWidth(800, 96));
    EXPECT_EQ(200, platform::messageWrapWidth(300, 96));
    // Both arguments are 1.5 times those of the first check, and so is the result: 420 becomes
    // 630.
    EXPECT_EQ(630, platform::messageWrapWidth(1920, 144));
}

} // namespace
