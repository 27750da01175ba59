/*
 * Turns one progress event into the display parts it changes, with the byte counts carried from
 * call to call in counters. A size total sets what the batch's bar is measured against and a
 * file's begin does so for the file's bar; byte events then add to both counts and give the
 * positions.
 */
#include "Progress.h"

namespace session {

ProgressChange progressChange(packaging::PackCounters& counters, zipmaster::ProgressType type,
                              const std::string& fileName, int32_t size)
{
    using namespace zipmaster;
    const int64_t bytes = size;
    ProgressChange change;
    switch (type) {
    case ProgressFileBegin:
        counters.FCurrentSize = bytes;
        counters.FCurrentDone = 0;
        change.file = fileName;
        change.bar1 = packaging::BarMin;
        break;
    case ProgressBytes:
        counters.FCurrentDone += bytes;
        counters.FTotalDone += bytes;
        // A file of size 0 has no proportion to work out, so its bar goes straight to full.
        change.bar1 = counters.FCurrentSize == 0 ? packaging::BarMax
                                                 : packaging::barPosition(counters.FCurrentDone, counters.FCurrentSize);
        // Without a total the batch's bar is left as it stands.
        if (counters.FTotalSize != 0) change.bar2 = packaging::barPosition(counters.FTotalDone, counters.FTotalSize);
        break;
    case ProgressBatchEnd:
        change.file = "";
        change.bar1 = packaging::BarMin;
        change.panel0 = "";
        change.panel1 = "";
        change.bar2 = packaging::BarMin;
        break;
    case ProgressFileTotal:
        change.panel1 = packaging::fileCountText(bytes);
        break;
    case ProgressSizeTotal:
        counters.FTotalSize = bytes;
        counters.FTotalDone = 0;
        change.panel0 = packaging::totalSizeText(bytes);
        change.bar2 = packaging::BarMin;
        break;
    default:
        break;
    }
    return change;
}

} // namespace session
