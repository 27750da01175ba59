// The Windows side of Signals.h: the console's Ctrl+C and Ctrl+Break (and
// its window closing) instead of signals. The system calls the handler on a
// thread of its own, where it may take locks and allocate.
#include "../Signals.h"

#include "platform/TempFiles.h"
#include "platform/win/Wide.h"

#include <windows.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace cli {

namespace {

namespace fs = std::filesystem;

// Never destroyed: the handler may still use them while exit runs the
// destructors of everything else.
std::mutex& targetsMutex = *new std::mutex;
std::vector<std::string>& targets = *new std::vector<std::string>;

// The exit code a POSIX shell gives for the signal of the same meaning:
// 130 for an interrupt (Ctrl+C, Ctrl+Break), 129 for a hang-up.
DWORD exitCodeOf(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? 130 : 129; }

// This process's temporary files beside place (and beside the real file when
// place is a link) go; other processes' stay for their own stop.
void removeOwnTemps(const std::string& target)
{
    std::vector<std::string> places = {target};
    if (const std::string real = platform::replacedFileOf(target); real != target) places.push_back(real);
    for (const std::string& place : places) {
        const fs::path file = fs::path(platform::widen(place));
        const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(L".");
        const std::string base = platform::narrow(file.filename().wstring());
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
            long maker = 0;
            if (platform::isTempNameFor(platform::narrow(entry.path().filename().wstring()), base, maker) &&
                maker == long(::GetCurrentProcessId()))
                ::DeleteFileW(entry.path().c_str());
        }
    }
}

// The other threads go on while this runs; a temporary file one of them
// makes after its folder was read stays, and the next run that writes its
// file removes it (its maker no longer exists).
BOOL WINAPI stop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    const std::lock_guard lock(targetsMutex);
    for (const std::string& target : targets) removeOwnTemps(target);
    ::ExitProcess(exitCodeOf(event));
}

} // namespace

void stopCleanlyOnSignals() { ::SetConsoleCtrlHandler(stop, TRUE); }

void removeTempsOnStop(const std::string& target)
{
    const std::lock_guard lock(targetsMutex);
    targets.push_back(target);
}

} // namespace cli
