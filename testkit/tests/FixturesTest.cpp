// The fixtures the other tests stand on, on each system: folders and their
// names, files byte for byte, processes gone and alive.
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Reads the name as UTF-8, the form in which the fixtures give it; built straight from char it
// would go by the narrow encoding on Windows.
fs::path pathOf(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

TEST(TempDir, MakesItsFoldersNamesThemNativelyAndGoesWithAllItHolds)
{
    std::string kept;
    {
        testkit::TempDir dir;
        // Copied, because the last check needs the path after dir has gone.
        kept = dir.path();
        EXPECT_TRUE(fs::is_directory(pathOf(kept)));
        const std::string file = dir.file("maps/textures/wall.tga");
        EXPECT_EQ(file, kept + testkit::native("/maps/textures/wall.tga"));
        EXPECT_TRUE(fs::is_directory(pathOf(kept) / "maps" / "textures"));
        testkit::TempDir other;
        EXPECT_NE(other.path(), kept);
        // Bytes as they are: no line end or ^Z changes in the file.
        const std::string bytes("a\r\nb\n\x1A\0c\xE9", 9);
        // The folder's name has a letter outside ASCII, so the conversion from UTF-8 is tested on
        // the way.
        testkit::writeFile(dir.file("b\xC3\xA4r/bytes.bin"), bytes);
        EXPECT_EQ(testkit::readFile(dir.file("b\xC3\xA4r/bytes.bin")), bytes);
        // The size comes from the system, so a change of line ends that writing makes and reading
        // undoes would still show.
        EXPECT_EQ(fs::file_size(pathOf(dir.file("b\xC3\xA4r/bytes.bin"))), bytes.size());
        testkit::writeFile(dir.file("lines.txt"), testkit::withLineEnds("a\nb\n", "\r\n"));
        EXPECT_EQ(testkit::readFile(dir.file("lines.txt")), "a\r\nb\r\n");
    }
    EXPECT_FALSE(fs::exists(pathOf(kept)));
}

bool alive(long pid)
{
#ifdef _WIN32
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process) return false;
    // An ended process can still be opened while someone holds a handle to it, so opening proves
    // nothing. A wait of 0 ms decides: a timeout means that it still runs.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
#else
    // Signal 0 is not delivered; the call only checks that the process is there. A child nobody
    // has waited for still counts as there, so the fixtures must have waited.
    return ::kill(pid_t(pid), 0) == 0;
#endif
}

TEST(Processes, AGoneOneIsGoneAndALiveOneLivesUntilItsObjectGoes)
{
    EXPECT_FALSE(alive(testkit::goneProcessId()));
    long id = 0;
    {
        const testkit::LiveProcess process;
        id = process.id();
        EXPECT_GT(id, 0);
        EXPECT_TRUE(alive(id));
    }
    EXPECT_FALSE(alive(id));
}

TEST(Processes, ALeftoverIsNamedForItsTargetAndAGoneProcess)
{
    testkit::TempDir dir;
    const std::string target = dir.file("maps.zip");
    const std::string leftover = testkit::leftoverOfGoneProcess(target);
    EXPECT_EQ(pathOf(leftover).parent_path(), pathOf(dir.path()));
    const std::string name = pathOf(leftover).filename().string();
    // rfind from position 0 can match only at the start. The process number in the middle differs
    // from run to run, so just the two ends are compared.
    EXPECT_EQ(name.rfind(".maps.zip.trovelin-", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with("-a1B2c3")) << name;
}

} // namespace
