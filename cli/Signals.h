#pragma once
// Ctrl+C, SIGTERM and SIGHUP: trovelin-cli stops without leaving what it was
// writing. A new version of a user's file is written to a temporary file
// beside it (platform/TempFiles.h); a stop removes this process's ones beside
// the files named here, so the user's file stays as it was, and ends the
// process with exit code 128 + the signal's number. SIGKILL cannot be caught:
// what it leaves the next run removes, as before. On Windows (win/) the
// console's Ctrl+C and Ctrl+Break end it so with exit code 130, the closing
// of its console window with 129.
#include <string>

namespace cli {

// Called by main() before any thread starts: blocks the three signals, so
// that every thread started later (the compression library's workers too)
// has them blocked, and starts the one thread that waits for them.
void stopCleanlyOnSignals();

// target may be written from here on through a temporary file beside it (or
// beside the file it links to); a stop removes this process's ones.
void removeTempsOnStop(const std::string& target);

} // namespace cli
