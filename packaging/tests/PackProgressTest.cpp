#include "packaging/PackProgress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace packaging;

namespace {

struct BarCase {
    int64_t done, size;
    int32_t position;
};

constexpr int64_t I64Max = std::numeric_limits<int64_t>::max();

} // namespace

TEST(PackProgress, BarPositions)
{
    const BarCase cases[] = {
        // A 3-byte file reported a byte at a time.
        {1, 3, 3334},
        {2, 3, 6668},
        {3, 3, 10001},
        {0, 1000, 1},
        // Halves go to the even neighbour: 0.5 -> 0, 1.5 -> 2, 2.5 -> 2.
        {1, 20000, 1},
        {3, 20000, 3},
        {5, 20000, 3},
        // Just under and over a half.
        {4999, 100000000, 1},
        {5001, 100000000, 2},
        // Nothing to divide by: full.
        {0, 0, 10001},
        {5, 0, 10001},
        // Negative counts give positions below the bar (shown empty) or a sign flip.
        {-1, 3, -3332},
        {1, -3, -3332},
        {-3, -3, 10001},
        // More done than announced: past the end (shown full).
        {6, 3, 20001},
        // Large sizes within 64 bits still divide exactly enough.
        {I64Max / 20000, I64Max / 10000, 5001},
        // The product leaves 64 bits: full.
        {I64Max / 10000 + 1, I64Max, 10001},
        {I64Max, 1, 10001},
        // The quotient leaves 32 bits: full.
        {int64_t(1) << 40, 1, 10001},
        {-(int64_t(1) << 40), 1, 10001},
    };
    for (const BarCase& c : cases) EXPECT_EQ(barPosition(c.done, c.size), c.position) << c.done << " of " << c.size;
}

TEST(PackProgress, PositionsOutsideTheBarShowAsTheNearerEnd)
{
    const std::pair<int32_t, int32_t> cases[] = {{std::numeric_limits<int32_t>::min(), 1},
                                                 {-3332, 1},
                                                 {0, 1},
                                                 {1, 1},
                                                 {5000, 5000},
                                                 {10001, 10001},
                                                 {10002, 10001},
                                                 {std::numeric_limits<int32_t>::max(), 10001}};
    for (const auto& [in, out] : cases) EXPECT_EQ(clampToBar(in), out) << in;
}

TEST(PackProgress, PanelTexts)
{
    const std::pair<int64_t, const char*> sizes[] = {{0, "Total size: 0 Kb"},
                                                     {1023, "Total size: 0 Kb"},
                                                     {1024, "Total size: 1 Kb"},
                                                     {2048, "Total size: 2 Kb"},
                                                     {2047, "Total size: 1 Kb"},
                                                     {-1023, "Total size: 0 Kb"},
                                                     {-2048, "Total size: -2 Kb"},
                                                     {2147483647, "Total size: 2097151 Kb"},
                                                     {-2147483648LL, "Total size: -2097152 Kb"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(totalSizeText(bytes), text) << bytes;
    EXPECT_EQ(fileCountText(0), "0 files");
    EXPECT_EQ(fileCountText(1), "1 files");
    EXPECT_EQ(fileCountText(-4), "-4 files");
}
