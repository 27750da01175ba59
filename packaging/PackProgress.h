#pragma once
// What the "Packing into ZIP" window shows, computed without a window: the
// bar positions, the status bar texts and the four counters, so that the
// desktop program and the command-line tool move their bars alike.
#include <cstdint>
#include <string>

namespace packaging {

// The bars count in 10000 steps: 1 is empty, 10001 full.
constexpr int32_t BarMin = 1;
constexpr int32_t BarMax = 10001;

// 1 + done * 10000 / size, the product in 64 bits, the quotient in extended
// floating point rounded to the nearest integer (halves to even), the result
// a 32-bit integer. When that cannot be computed (size 0, a product or a
// result out of range) the bar is full. The value may lie outside the bar's
// range; see clampToBar.
int32_t barPosition(int64_t done, int64_t size);

// A position outside the range shows as the nearer end.
int32_t clampToBar(int32_t position);

// "Total size: N Kb", N the bytes divided by 1024 with the fraction dropped.
std::string totalSizeText(int64_t bytes);
// "N files".
std::string fileCountText(int64_t count);

// The four counters of one run of packing; they live as long as the window
// that shows them, and only a file's start and the total reset them.
struct PackCounters {
    int64_t FCurrentSize = 0;
    int64_t FCurrentDone = 0;
    int64_t FTotalSize = 0;
    int64_t FTotalDone = 0;
};

} // namespace packaging
