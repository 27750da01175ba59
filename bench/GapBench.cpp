// How long the window goes without handling its events while one large file
// is packed: the component lets the window's events run at each report of
// the library (the process-events hook), so the largest gap between two
// such rounds is how long the window stands frozen. Packs one generated
// 24-bit texture (a gradient with noise, as painted textures are) at level
// 9 with folder names, as "Extract to ZIP..." does, and prints the number of
// rounds, the largest gap and the whole time. With --cancel-after S it asks
// the component to stop S seconds in, as the progress window's Cancel does,
// and prints how long the stop took and whether the archive that was there
// before is still byte for byte the same.
//
//   bench_gap [--megabytes N] [--cancel-after S]      default 200 MB, no cancel
#include "zipmaster/ZipMstr.h"
#include "platform/Hooks.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

} // namespace

int main(int argc, char** argv)
{
    size_t megabytes = 200;
    double cancelAfter = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--megabytes")) megabytes = size_t(std::atol(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--cancel-after")) cancelAfter = std::atof(argv[i + 1]);
    }
    testkit::TempDir dir;
    const std::string root = dir.path() + "/kingpin/main/";
    testkit::writeFile(root + "textures/custom/small.tga", "a small texture");
    testkit::writeLargeTexture(root + "textures/custom/big.tga", megabytes << 20);
    const std::string archive = dir.path() + "/pack.zip";

    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetDLLDirectory(ZIPDLL_DIR);
    zm.SetAddOptions({zipmaster::AddDirNames});
    zm.SetAddCompLevel(9);
    zm.SetRootDir(root);
    if (cancelAfter >= 0) {
        // The archive a cancelled run must leave as it was.
        zm.SetZipFileName(archive);
        zm.FSpecArgs() = {"textures/custom/small.tga"};
        zm.Add();
    }
    const std::string before = cancelAfter >= 0 ? testkit::readFile(archive) : std::string();

    Clock::time_point last, start = Clock::now(), cancelled{};
    double largest = 0;
    long rounds = 0;
    last = start;
    platform::setProcessEventsHook([&] {
        const Clock::time_point now = Clock::now();
        largest = std::max(largest, msBetween(last, now));
        last = now;
        ++rounds;
        if (cancelAfter >= 0 && cancelled == Clock::time_point{} && msBetween(start, now) >= cancelAfter * 1000) {
            cancelled = now;
            zm.SetCancelRequested(true);
        }
    });
    zm.SetZipFileName(archive);
    zm.FSpecArgs() = {"textures/custom/big.tga", "textures/custom/small.tga"};
    start = last = Clock::now();
    zm.Add();
    const Clock::time_point end = Clock::now();
    platform::setProcessEventsHook({});
    largest = std::max(largest, msBetween(last, end));

    std::printf("packed %zu MB: %ld event rounds, largest gap %.0f ms, %.2f s in all\n", megabytes, rounds, largest,
                msBetween(start, end) / 1000);
    if (cancelAfter >= 0) {
        if (cancelled == Clock::time_point{}) {
            std::printf("the run ended before %.1f s: nothing cancelled\n", cancelAfter);
            return 1;
        }
        const bool same = testkit::readFile(archive) == before;
        std::printf("cancelled at %.2f s: stopped %.0f ms later, archive %s\n", msBetween(start, cancelled) / 1000,
                    msBetween(cancelled, end), same ? "unchanged" : "CHANGED");
        return same ? 0 : 1;
    }
    return 0;
}
