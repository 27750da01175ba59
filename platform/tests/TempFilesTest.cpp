// Temporary files beside a user's file: their names, and the clean-up that
// removes those of processes that are gone and nothing else.
#include "platform/TempFiles.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A process number that no process holds: a child that has ended.
pid_t goneProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::string tempName(const std::string& base, long pid, const std::string& random = "a1B2c3")
{
    return "." + base + ".trovelin-" + std::to_string(pid) + "-" + random;
}

TEST(TempFiles, AFreshFileSaysWhatItBecomesAndWhoMadeIt)
{
    testkit::TempDir dir;
    const std::string target = dir.file("my maps.zip");
    std::string name;
    const int fd = platform::createTempBeside(target, name);
    ASSERT_GE(fd, 0);
    const fs::path made(name);
    EXPECT_EQ(made.parent_path(), fs::path(dir.path()));
    long pid = 0;
    EXPECT_TRUE(platform::isTempNameFor(made.filename(), "my maps.zip", pid)) << name;
    EXPECT_EQ(pid, long(::getpid()));
    // The mode a new file gets, not mkostemp's private one.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    // Held locked while it is open: a clean-up that cannot see the process
    // still sees the lock.
    const int other = ::open(name.c_str(), O_RDONLY);
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);
    ::close(fd);

    // A name too long to take the marker is cut, and still recognised.
    const std::string longBase(250, 'x');
    const int fd2 = platform::createTempBeside(dir.file(longBase), name);
    ASSERT_GE(fd2, 0) << std::strerror(errno);
    ::close(fd2);
    EXPECT_TRUE(platform::isTempNameFor(fs::path(name).filename(), longBase, pid));
}

TEST(TempFiles, OnlyNamesOfTheExactFormAreTaken)
{
    struct Case {
        std::string name;
        bool taken;
    };
    const Case cases[] = {
        {".maps.zip.trovelin-123-a1B2c3", true},
        {".maps.zip.trovelin-4194304-ZZZZZZ", true},
        {"maps.zip.a1B2c3", false},                // libzip's own naming: could be anybody's
        {".maps.zip.trovelin-123-a1B2c", false},   // random part too short
        {".maps.zip.trovelin-123-a1B2c3d", false}, // too long
        {".maps.zip.trovelin-123-a1B2c!", false},
        {".maps.zip.trovelin--a1B2c3", false}, // no process number
        {".maps.zip.trovelin-0-a1B2c3", false},
        {".maps.zip.trovelin-12345678901-a1B2c3", false}, // more digits than a process number has
        {".maps.zip.trovelin-12a-a1B2c3", false},
        {".Maps.zip.trovelin-123-a1B2c3", false}, // another file's
        {".maps.zip.exe.trovelin-123-a1B2c3", false},
        {".maps.zip.trovelin-123-a1B2c3.zip", false},
        {"maps.zip", false},
    };
    for (const Case& c : cases) {
        long pid = 0;
        EXPECT_EQ(platform::isTempNameFor(c.name, "maps.zip", pid), c.taken) << c.name;
    }
}

TEST(TempFiles, TheCleanUpRemovesWhatGoneProcessesLeftAndNothingElse)
{
    testkit::TempDir dir;
    const std::string target = dir.file("maps.zip");
    const pid_t gone = goneProcess();
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    testkit::writeFile(target, "the archive");
    const std::string stale = tempName("maps.zip", gone), stale2 = tempName("maps.zip", gone, "zzzzzz");
    testkit::writeFile(dir.file(stale), "unfinished");
    testkit::writeFile(dir.file(stale2), "unfinished too");
    const std::vector<std::string> kept = {
        tempName("maps.zip", ::getpid()),     // this process's own
        tempName("maps.zip", sleeper),        // a live process's
        tempName("maps.zip", gone, "lock3d"), // held by a process (of another PID namespace, say)
        tempName("maps.zip", gone, "l1nked"), // a link, not a file
        tempName("maps.zip", gone, "f0lder"), // a folder
        tempName("other.zip", gone),          // another target's
        "maps.zip.a1B2c3",                    // a name of another form
        tempName("maps.zip", gone) + ".bak",
    };
    for (const std::string& name : kept)
        if (name.find("l1nked") == std::string::npos && name.find("f0lder") == std::string::npos)
            testkit::writeFile(dir.file(name), "keep");
    fs::create_symlink(target, dir.file(tempName("maps.zip", gone, "l1nked")));
    fs::create_directory(dir.file(tempName("maps.zip", gone, "f0lder")));
    const int lock = ::open(dir.file(tempName("maps.zip", gone, "lock3d")).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(platform::removeStaleTempsBeside(target), 2);
    ::close(lock);
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);

    EXPECT_FALSE(fs::exists(dir.file(stale)));
    EXPECT_FALSE(fs::exists(dir.file(stale2)));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(dir.file(name)))) << name;
    EXPECT_EQ(testkit::readFile(target), "the archive");
    // Nothing beside a target whose folder is missing, and no failure.
    EXPECT_EQ(platform::removeStaleTempsBeside(dir.file("none/maps.zip")), 0);
}

} // namespace
