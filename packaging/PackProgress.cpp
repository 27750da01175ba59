/*
 * Turns amounts of work done into bar positions and formats the status texts; barPosition may
 * leave the bar's range, and clampToBar brings it back.
 */
#include "PackProgress.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace packaging {

// For example, 1 of 4000 gives 10000 / 4000 = 2.5, a tie that rounds to the even 2, so the
// position is 3.
int32_t barPosition(int64_t done, int64_t size)
{
    if (size == 0) return BarMax;
    int64_t product = 0;
    if (__builtin_mul_overflow(done, int64_t(10000), &product)) return BarMax;
    const long double quotient = static_cast<long double>(product) / static_cast<long double>(size);
    // Round to nearest with ties to even, whatever mode the caller left set.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const long double rounded = std::nearbyintl(quotient);
    std::fesetround(previous);
    // The upper limit is one below the 32-bit maximum because 1 is still added.
    if (!(rounded >= static_cast<long double>(std::numeric_limits<int32_t>::min())) ||
        !(rounded <= static_cast<long double>(std::numeric_limits<int32_t>::max() - 1)))
        return BarMax;
    return int32_t(1 + static_cast<int64_t>(rounded));
}

int32_t clampToBar(int32_t position) { return position < BarMin ? BarMin : position > BarMax ? BarMax : position; }

std::string totalSizeText(int64_t bytes) { return "Total size: " + std::to_string(bytes / 1024) + " Kb"; }

std::string fileCountText(int64_t count) { return std::to_string(count) + " files"; }

} // namespace packaging
