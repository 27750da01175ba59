#include "Signals.h"

#include "platform/TempFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace cli {

namespace {

// Never destroyed: the waiting thread may still use them while exit() runs
// the destructors of everything else.
std::mutex& targetsMutex = *new std::mutex;
std::vector<std::string>& targets = *new std::vector<std::string>;

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
    return set;
}

// The folder (open) and the name of each file a temporary file may stand
// beside: the target's own, and the real file's when the target is a link.
std::vector<std::pair<int, std::string>> openFolders()
{
    std::vector<std::pair<int, std::string>> folders;
    for (const std::string& target : targets) {
        std::vector<std::string> places = {target};
        // A link's new version is written beside the file it points to.
        if (const std::string real = platform::replacedFileOf(target); real != target) places.push_back(real);
        for (const std::string& place : places) {
            const size_t slash = place.rfind('/');
            const std::string dir = slash == std::string::npos ? "." : place.substr(0, slash + 1);
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) folders.emplace_back(fd, slash == std::string::npos ? place : place.substr(slash + 1));
        }
    }
    return folders;
}

void removeOwnTemps(int dirFd, const std::string& base)
{
    DIR* d = ::fdopendir(dirFd);
    if (!d) return;
    while (const dirent* entry = ::readdir(d)) {
        long maker = 0;
        if (platform::isTempNameFor(entry->d_name, base, maker) && maker == long(::getpid()))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(d);
}

// An ordinary thread, not a signal handler: it may take locks and allocate.
// The other threads go on meanwhile, so first none of them may open a file
// any more (no descriptor below a limit of 0 is free): a temporary file made
// after the folders were read would stay. What is already open stays usable.
[[noreturn]] void waitForStop()
{
    const sigset_t set = stopSignals();
    int signal = 0;
    while (::sigwait(&set, &signal) != 0) {}
    const std::lock_guard lock(targetsMutex);
    const auto folders = openFolders();
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = 0;
    ::setrlimit(RLIMIT_NOFILE, &files);
    for (const auto& [fd, base] : folders) removeOwnTemps(fd, base);
    ::_exit(128 + signal);
}

} // namespace

void stopCleanlyOnSignals()
{
    const sigset_t set = stopSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(waitForStop).detach();
}

void removeTempsOnStop(const std::string& target)
{
    const std::lock_guard lock(targetsMutex);
    targets.push_back(target);
}

} // namespace cli
