// The component's progress events of one batch as the progress window
// shows them.
#include "session/Progress.h"

#include <gtest/gtest.h>

namespace {

using session::ProgressChange;
using namespace zipmaster;

TEST(SessionProgress, ABatchMovesBothBarsAndNamesItsFiles)
{
    // The same counters go through all the steps, so the rows of the table depend on their order:
    // the byte counts build on the totals and on the file begun before them.
    packaging::PackCounters counters;
    // The expected positions fit 10000 * done / total + 1. After the first 512 bytes that is 5001
    // for the file of 1024 and 1251 for the batch of 4096; after the second, 2501 for the batch.
    const struct {
        ProgressType type;
        const char* name;
        int32_t size;
        ProgressChange change;
    } steps[] = {
        {ProgressFileTotal, "", 2, {.panel1 = "2 files"}},
        {ProgressSizeTotal, "", 4096, {.bar2 = packaging::BarMin, .panel0 = "Total size: 4 Kb"}},
        {ProgressFileBegin, "main/a.tga", 1024, {.file = "main/a.tga", .bar1 = packaging::BarMin}},
        {ProgressBytes, "", 512, {.bar1 = 5001, .bar2 = 1251}},
        {ProgressBytes, "", 512, {.bar1 = packaging::BarMax, .bar2 = 2501}},
        {ProgressFileBegin, "main/b.wav", 0, {.file = "main/b.wav", .bar1 = packaging::BarMin}},
        {ProgressBytes, "", 0, {.bar1 = packaging::BarMax, .bar2 = 2501}}, // an empty file is done
        {ProgressBatchEnd,
         "",
         0,
         {.file = "", .bar1 = packaging::BarMin, .bar2 = packaging::BarMin, .panel0 = "", .panel1 = ""}},
    };
    // The whole change is compared, so a field that a row leaves out must come back at its default
    // too.
    for (const auto& s : steps)
        EXPECT_EQ(session::progressChange(counters, s.type, s.name, s.size), s.change) << int(s.type) << " " << s.name;
    // Two steps of 512 and one of 0; the batch's end does not reset this sum.
    EXPECT_EQ(counters.FTotalDone, 1024);
}

TEST(SessionProgress, LargeBatchesAreCountedInSixtyFourBits)
{
    packaging::PackCounters counters;
    // 0x40000000 and 0x7fffffff add up to 3221225471, more than a signed 32-bit number holds,
    // though each event's size fits.
    session::progressChange(counters, ProgressSizeTotal, "", 0x7fffffff);
    session::progressChange(counters, ProgressFileBegin, "big", 0x7fffffff);
    session::progressChange(counters, ProgressBytes, "", 0x40000000);
    const ProgressChange change = session::progressChange(counters, ProgressBytes, "", 0x7fffffff);
    EXPECT_EQ(counters.FCurrentDone, int64_t(0x40000000) + 0x7fffffff) << "widened, not wrapped";
    ASSERT_TRUE(change.bar1);
    EXPECT_GT(*change.bar1, packaging::BarMax) << "past the end, which the bar shows full";
}

TEST(SessionProgress, WithoutATotalTheBatchBarStays)
{
    packaging::PackCounters counters;
    // No ProgressSizeTotal comes first, so there is no total to measure the batch against: 50 of
    // 100 bytes gives 5001 for the file and leaves bar2 unset.
    session::progressChange(counters, ProgressFileBegin, "a", 100);
    const ProgressChange change = session::progressChange(counters, ProgressBytes, "", 50);
    EXPECT_EQ(change.bar1, 5001);
    EXPECT_FALSE(change.bar2);
}

} // namespace
