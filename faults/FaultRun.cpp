/*
 * Starts commands as child processes, collects their output and exit status, and builds on that a
 * throwaway tmpfs disk, sample pack input and plain-text summaries of folders and archives. The
 * constructor forks and execs at once; wait() drains both pipes until they close or time runs out,
 * then reaps the child. The process id and both pipe ends turn to -1 once they are used up, which
 * tells the destructor whether it still has to kill and reap. The disk, the probe for it and the
 * archive checks go through run().
 */
#include "FaultRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>

extern char** environ;

namespace faults {

Child::Child(const std::vector<std::string>& argv, const ChildOptions& options)
    : m_timeoutSeconds(options.timeoutSeconds)
{
    // Everything the child needs is made before the fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& add : options.env) {
        // The name keeps its '=', so adding "HOME=/x" drops an inherited "HOME=/root" but not
        // "HOMEPAGE=...".
        const std::string name = add.substr(0, add.find('=') + 1);
        std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
        envStrings.push_back(add);
    }
    // These arrays only point into argv and envStrings, so neither may change before the exec; a
    // null pointer ends each, as exec requires.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out[2], err[2];
    // Close-on-exec drops the original pipe ends in the new program, while the dup2 copies on 1
    // and 2 stay open. A write end leaked into another child would hold back end of file here.
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0) ::dup2(null, 0);
        // _exit skips the exit handlers and stdio buffers copied from the parent. 126 means the
        // setup failed, 127 that the exec did.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
        if (options.fileSizeLimit >= 0) {
            // An ignored signal stays ignored across exec.
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(options.fileSizeLimit), rlim_t(options.fileSizeLimit)};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
        }
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent's write ends had to be closed first: while one is open, read() never reports end
    // of file and wait() would run to its deadline.
    m_out = out[0];
    m_err = err[0];
}

Child::~Child()
{
    // True only if wait() was not called, so an abandoned child leaves neither a running process
    // nor a zombie.
    if (m_pid > 0) {
        kill();
        wait();
    }
}

void Child::kill()
{
    // kill(-1, ...) would signal every process this user may signal, hence the guard once the
    // child is reaped.
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
}

ChildResult Child::wait()
{
    ChildResult r;
    // The time limit counts from this call, not from the fork.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(m_timeoutSeconds);
    // Both pipes are read in one loop; draining one first could deadlock with a child blocked on
    // the other, full one.
    while (m_out >= 0 || m_err >= 0) {
        // poll() ignores a negative descriptor, so a pipe already closed can keep its slot.
        pollfd fds[2] = {{m_out, POLLIN, 0}, {m_err, POLLIN, 0}};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            r.timedOut = true;
            kill();
            break;
        }
        // After a timeout or EINTR revents is still 0, so both pipes are skipped and the deadline
        // is checked again, at least once a second.
        if (::poll(fds, 2, int(std::min<long long>(left, 1000))) < 0 && errno != EINTR) break;
        for (int k = 0; k < 2; ++k) {
            int& fd = k == 0 ? m_out : m_err;
            if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) (k == 0 ? r.out : r.err).append(buffer, size_t(n));
            else if (n == 0 || errno != EINTR) {
                ::close(fd);
                fd = -1;
            }
        }
    }
    // Still open after a timeout or a failed poll. Closing before waitpid keeps a child that is
    // still writing from blocking on a full pipe.
    for (int* fd : {&m_out, &m_err})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    m_pid = -1;
    // A child killed at the deadline keeps exitCode -1 and gets signal 9.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

ChildResult run(const std::vector<std::string>& argv, const ChildOptions& options)
{
    return Child(argv, options).wait();
}

namespace {

// Mounts the tmpfs, fills it, remounts it rw or ro, runs the command and
// copies out what the disk holds; exit code 97 when the disk could not be
// made.
const char* const SmallDiskScript = R"(disk=$1 seed=$2 after=$3 size=$4 mode=$5; shift 5
mount -t tmpfs -o "size=${size}k" tmpfs "$disk" || exit 97
if [ -n "$seed" ]; then cp -a "$seed/." "$disk/" || exit 97; fi
mount -o "remount,$mode" "$disk" || exit 97
"$@"
rc=$?
if [ -n "$after" ]; then cp -a "$disk/." "$after/"; fi
exit $rc)";

// Must equal the number in the script; a command that itself exits with 97 is taken for a disk
// failure.
constexpr int SmallDiskFailed = 97;

} // namespace

std::string smallDiskRefusal()
{
    // Probed once per process with a 64 KiB read-only disk and "true"; the empty seed and after
    // skip both copies.
    static const std::string reason = [] {
        testkit::TempDir dir;
        std::filesystem::create_directory(dir.file("disk"));
        const ChildResult r =
            run({"unshare", "-m", "sh", "-c", SmallDiskScript, "sh", dir.file("disk"), "", "", "64", "ro", "true"},
                {.timeoutSeconds = 20});
        if (r.exitCode == 0) return std::string();
        return "no private mount namespace with a tmpfs here (unshare -m and mount -t tmpfs, exit code " +
               std::to_string(r.exitCode) + "): " + r.err;
    }();
    return reason;
}

ChildResult runOnSmallDisk(int sizeKiB, const std::string& disk, const std::string& seed, const std::string& after,
                           const std::vector<std::string>& argv, const ChildOptions& options, bool readOnly)
{
    std::filesystem::create_directories(disk);
    if (!after.empty()) std::filesystem::create_directories(after);
    // The second "sh" becomes $0, so disk is $1 and mode $5; after the shift, "$@" is exactly
    // argv.
    std::vector<std::string> all = {"unshare",
                                    "-m",
                                    "sh",
                                    "-c",
                                    SmallDiskScript,
                                    "sh",
                                    disk,
                                    seed,
                                    after,
                                    std::to_string(sizeKiB),
                                    readOnly ? "ro" : "rw"};
    all.insert(all.end(), argv.begin(), argv.end());
    // The options cover the whole script, so the time and file size limits also bind its mounts
    // and copies.
    ChildResult r = run(all, options);
    if (r.exitCode == SmallDiskFailed) throw std::runtime_error("the small disk could not be made: " + r.err);
    return r;
}

std::vector<std::string> preloading(const std::string& library)
{
    std::string asan = "verify_asan_link_order=0";
    // The child's entry replaces the inherited one, so given options are carried over: "a=1"
    // becomes "a=1:verify_asan_link_order=0".
    if (const char* given = std::getenv("ASAN_OPTIONS")) asan = std::string(given) + ":" + asan;
    return {"LD_PRELOAD=" + library, "ASAN_OPTIONS=" + asan};
}

PackFolder::PackFolder(int count, size_t fileSize) : count(count), fileSize(fileSize)
{
    testkit::writeFile(dir.file("skys.txt"), "stocksky\r\n");
    testkit::writeFile(dir.file("sounds.txt"), "world/stock.wav\r\n");
    testkit::writeFile(dir.file("textures.txt"), "stock/wall.tga\r\n");
    // The map also names a listed stock texture and sky; with count 2, a pack holds just the map,
    // t0 and t1.
    testkit::BspContent bsp{{"stock/wall"}, "\"sky\" \"StockSky\"\n"};
    for (int i = 0; i < count; ++i) bsp.textures.push_back("my/t" + std::to_string(i));
    install = dir.file("kingpin");
    map = install + "/main/maps/one.bsp";
    testkit::writeFile(map, testkit::makeBsp(bsp));
    writeFiles(1);
}

void PackFolder::writeFiles(unsigned version) const
{
    // The seed is version * 1000 + i, so version 2 of t1 uses 2001; versions stay distinct for up
    // to 1000 files. The map itself is not rewritten.
    for (int i = 0; i < count; ++i)
        testkit::writeFile(install + "/main/textures/my/t" + std::to_string(i) + ".tga",
                           noise(fileSize, version * 1000 + unsigned(i)));
}

std::vector<std::string> PackFolder::pack(const std::string& archive) const
{
    // The stock lists are not among the arguments, so callers run this with dir as the working
    // folder.
    return {TROVELIN_CLI, "pack", "-o", archive, "--install", install, map};
}

std::string noise(size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

std::string listing(const std::string& dir)
{
    std::vector<std::string> names;
    // Not recursive, but hidden names are included, so a leftover temporary file shows up.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

std::string checkedEntries(const std::string& archive)
{
    const ChildResult unzip = run({"unzip", "-tqq", archive}, {.timeoutSeconds = 30});
    if (unzip.exitCode != 0) return {};
    const ChildResult python = run({"python3", ZIPFILE_CHECK_SCRIPT, archive},
                                   {.env = {"PYTHONIOENCODING=utf-8:surrogateescape"}, .timeoutSeconds = 30});
    if (python.exitCode != 0) return {};
    std::vector<std::string> names;
    for (size_t at = 0; at < python.out.size();) {
        const size_t end = python.out.find('\n', at);
        const std::string line = python.out.substr(at, end - at);
        // Keeps what precedes the first tab, or the whole line without one.
        names.push_back(line.substr(0, line.find('\t')));
        at = end == std::string::npos ? python.out.size() : end + 1;
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}

} // namespace faults
