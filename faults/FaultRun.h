#pragma once
// What the fault tests share: child processes run with a time limit (and,
// when asked, a file size limit), a private small disk, and the checks of
// what a folder and an archive hold afterwards.
#include "testkit/Fixtures.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace faults {

struct ChildOptions {
    std::string cwd;
    // RLIMIT_FSIZE in bytes for the child, SIGXFSZ ignored, so that a write
    // past it fails with EFBIG; negative: no limit.
    long long fileSizeLimit = -1;
    std::vector<std::string> env; // "NAME=value" added to the environment
    int timeoutSeconds = 60;
};

struct ChildResult {
    int exitCode = -1; // -1 when the child did not exit by itself
    int signal = 0;
    bool timedOut = false;
    std::string out, err;
};

// A child process with its output read through pipes (never into a file
// the size limit would cut).
class Child {
public:
    Child(const std::vector<std::string>& argv, const ChildOptions& options = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    void kill(); // SIGKILL, as a crash or a power cut would stop it
    ChildResult wait();
    pid_t pid() const { return m_pid; } // -1 once waited for

private:
    pid_t m_pid = -1;
    int m_out = -1, m_err = -1;
    int m_timeoutSeconds;
};

ChildResult run(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Runs argv in a private mount namespace with a tmpfs of sizeKiB on disk,
// first filled with the files of seed (when not empty) and then, with
// readOnly, mounted read-only (root writes nothing there either); afterwards
// the disk's files are copied to after (the tmpfs goes with the namespace).
// Empty reason when that worked; otherwise why this system does not allow it.
std::string smallDiskRefusal();
ChildResult runOnSmallDisk(int sizeKiB, const std::string& disk, const std::string& seed, const std::string& after,
                           const std::vector<std::string>& argv, const ChildOptions& options = {},
                           bool readOnly = false);

// The environment that preloads library into a child: LD_PRELOAD, and for a
// build with AddressSanitizer, which wants its runtime loaded first, the
// option that lets the preload come before it.
std::vector<std::string> preloading(const std::string& library);

// A working folder for trovelin-cli: the stock lists and an install folder
// kingpin/ with a compiled map main/maps/one.bsp that names the custom
// textures my/t0 ..., and those files, each of fileSize bytes of noise.
struct PackFolder {
    PackFolder(int count, size_t fileSize);
    // New contents for every file (a new version of the map's files).
    void writeFiles(unsigned version) const;
    // trovelin-cli pack -o archive with this folder's install and map.
    std::vector<std::string> pack(const std::string& archive) const;

    testkit::TempDir dir;
    std::string install, map;
    int count;
    size_t fileSize;
};

// Bytes that do not compress, the same for the same seed.
std::string noise(size_t size, unsigned seed);

// The names in a folder, sorted, one a line.
std::string listing(const std::string& dir);

// unzip -t and Python's zipfile both accept the archive; zipfile's entry
// names, sorted, one a line (empty when a check failed).
std::string checkedEntries(const std::string& archive);

} // namespace faults
