// Temporary files beside a user's file: their names, and the clean-up that
// removes those of processes that are gone and nothing else.
#include "platform/TempFiles.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win/Wide.h"
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

long thisProcess()
{
#ifdef _WIN32
    return long(::GetCurrentProcessId());
#else
    return long(::getpid());
#endif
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
    EXPECT_TRUE(platform::isTempNameFor(made.filename().string(), "my maps.zip", pid)) << name;
    EXPECT_EQ(pid, thisProcess());
#ifdef _WIN32
    // Held while it is open: no other program may delete it meanwhile.
    EXPECT_FALSE(::DeleteFileW(platform::widen(name).c_str()));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    // Binary: a line end written is one byte.
    ASSERT_EQ(::write(fd, "\n", 1), 1);
    ::close(fd);
    EXPECT_EQ(testkit::readFile(name), "\n");
#else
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
#endif

    // A name too long to take the marker is cut, and still recognised.
    const std::string longBase(250, 'x');
    const int fd2 = platform::createTempBeside(dir.file(longBase), name);
    ASSERT_GE(fd2, 0) << std::strerror(errno);
    ::close(fd2);
    EXPECT_TRUE(platform::isTempNameFor(fs::path(name).filename().string(), longBase, pid));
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

// The stale file a process of another PID namespace sharing the folder holds
// locked (POSIX), or that a program holds open without sharing its deletion
// (Windows): the clean-up cannot tell its maker is alive, and leaves it.
class HeldFile {
public:
    explicit HeldFile(const std::string& name)
    {
#ifdef _WIN32
        m_handle = ::CreateFileW(platform::widen(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        m_held = m_handle != INVALID_HANDLE_VALUE;
#else
        m_fd = ::open(name.c_str(), O_RDONLY);
        m_held = ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
#endif
    }
    ~HeldFile()
    {
#ifdef _WIN32
        ::CloseHandle(m_handle);
#else
        ::close(m_fd);
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return m_held; }

private:
#ifdef _WIN32
    HANDLE m_handle;
#else
    int m_fd;
#endif
    bool m_held;
};

TEST(TempFiles, TheCleanUpRemovesWhatGoneProcessesLeftAndNothingElse)
{
    testkit::TempDir dir;
    const std::string target = dir.file("maps.zip");
    const long gone = testkit::goneProcessId();
    const testkit::LiveProcess sleeper;
    testkit::writeFile(target, "the archive");
    const std::string stale = tempName("maps.zip", gone), stale2 = tempName("maps.zip", gone, "zzzzzz");
    testkit::writeFile(dir.file(stale), "unfinished");
    testkit::writeFile(dir.file(stale2), "unfinished too");
    const std::vector<std::string> kept = {
        tempName("maps.zip", thisProcess()),  // this process's own
        tempName("maps.zip", sleeper.id()),   // a live process's
        tempName("maps.zip", gone, "lock3d"), // held by a process (of another PID namespace, say)
        tempName("maps.zip", gone, "f0lder"), // a folder
        tempName("other.zip", gone),          // another target's
        "maps.zip.a1B2c3",                    // a name of another form
        tempName("maps.zip", gone) + ".bak",
    };
    for (const std::string& name : kept)
        if (name.find("f0lder") == std::string::npos) testkit::writeFile(dir.file(name), "keep");
    fs::create_directory(dir.file(tempName("maps.zip", gone, "f0lder")));
    {
        const HeldFile lock(dir.file(tempName("maps.zip", gone, "lock3d")));
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(platform::removeStaleTempsBeside(target), 2);
    }

    EXPECT_FALSE(fs::exists(dir.file(stale)));
    EXPECT_FALSE(fs::exists(dir.file(stale2)));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(dir.file(name)))) << name;
    EXPECT_EQ(testkit::readFile(target), "the archive");
    // Nothing beside a target whose folder is missing, and no failure.
    EXPECT_EQ(platform::removeStaleTempsBeside(dir.file("none/maps.zip")), 0);
}

TEST(TempFiles, TheCleanUpLeavesALinkAndWhatItLeadsTo)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links: the Windows programs' users make none, and wine makes none of its own";
#endif
    testkit::TempDir dir;
    const std::string target = dir.file("maps.zip");
    testkit::writeFile(target, "the archive");
    const std::string link = dir.file(tempName("maps.zip", testkit::goneProcessId(), "l1nked"));
    fs::create_symlink(target, link);
    EXPECT_EQ(platform::removeStaleTempsBeside(target), 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testkit::readFile(target), "the archive");
}

TEST(TempFiles, AFinishedFileReplacesTheTargetInOneStep)
{
    testkit::TempDir dir;
    const std::string target = dir.file("maps.zip");
    testkit::writeFile(target, "old");
    std::string temp;
    const int fd = platform::createTempBeside(target, temp);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new", 3), 3);
    EXPECT_TRUE(platform::syncFile(fd));
    ::close(fd);
    // Over a file that is there: rename() would refuse on Windows.
    ASSERT_TRUE(platform::renameOver(temp, target)) << std::strerror(errno);
    EXPECT_EQ(testkit::readFile(target), "new");
    EXPECT_FALSE(fs::exists(temp));
    // A failure says why and leaves the target as it was.
    errno = 0;
    EXPECT_FALSE(platform::renameOver(dir.file("missing"), target));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(testkit::readFile(target), "new");
    EXPECT_TRUE(platform::removeFile(target));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(platform::removeFile(target));
    EXPECT_EQ(errno, ENOENT);
}

TEST(TempFiles, EitherSeparatorEndsTheFolderOnWindows)
{
#ifndef _WIN32
    GTEST_SKIP() << "'\\' separates folders on Windows only; elsewhere it is part of a name";
#else
    testkit::TempDir dir;
    // A target named with forward slashes, as a user or a map may write it.
    std::string target = dir.file("out/maps.zip");
    for (char& c : target)
        if (c == '\\') c = '/';
    std::string temp;
    const int fd = platform::createTempBeside(target, temp);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    long pid = 0;
    EXPECT_TRUE(platform::isTempNameFor(fs::path(temp).filename().string(), "maps.zip", pid)) << temp;
    EXPECT_TRUE(fs::exists(dir.file("out/" + fs::path(temp).filename().string())));
#endif
}

} // namespace
