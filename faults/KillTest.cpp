// trovelin-cli pack updating an archive, killed at a random moment, again
// and again: the archive is always either the old one or the complete new
// one, byte for byte, and unzip accepts it. What a killed run leaves beside
// it is its own temporary file, which the next run removes. Stopped by
// SIGINT, SIGTERM or SIGHUP instead, pack, pack --sfx and sfx remove their
// temporary file themselves and exit with 128 + the signal's number.
#include "FaultRun.h"
#include "platform/TempFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(Kill, AnUpdateKilledAnywhereLeavesTheOldArchiveOrTheNewOne)
{
    // Fourteen files of noise: packing them takes 100 to 300 milliseconds.
    const faults::PackFolder folder{14, 700000};
    testkit::TempDir out;
    const std::string archive = out.file("maps.zip");
    const auto pack = [&] { return faults::Child(folder.pack(archive), {.cwd = folder.dir.path()}); };

    ASSERT_EQ(pack().wait().exitCode, 0);
    const std::string oldBytes = testkit::readFile(archive);
    folder.writeFiles(2);
    const auto start = std::chrono::steady_clock::now();
    const faults::ChildResult whole = pack().wait();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    const std::string newBytes = testkit::readFile(archive);
    ASSERT_NE(oldBytes, newBytes);

    const char* given = std::getenv("FAULTS_KILL_SEED");
    const unsigned seed = given ? unsigned(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    SCOPED_TRACE("FAULTS_KILL_SEED=" + std::to_string(seed) + ", one run took " + std::to_string(took.count()) + " us");
    std::mt19937 random(seed);
    // From the start of the process to a little past its usual end.
    std::uniform_int_distribution<long long> when(0, took.count() * 11 / 10);
    int stillOld = 0, alreadyNew = 0;
    std::set<std::string> strays; // every unfinished file seen
    std::set<long> killed;
    for (int run = 0; run < 50; ++run) {
        testkit::writeFile(archive, oldBytes);
        const long long at = when(random);
        faults::Child child = pack();
        killed.insert(long(child.pid()));
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        child.kill();
        child.wait();
        const std::string now = testkit::readFile(archive);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "run " << run << ", killed after " << at << " us";
        (now == oldBytes ? stillOld : alreadyNew)++;
        ASSERT_EQ(faults::run({"unzip", "-tqq", archive}).exitCode, 0) << "run " << run;
        // A killed process may leave its unfinished new file beside the
        // archive, named for it and for the process (a run removes what
        // earlier ones left once it comes to write the archive).
        for (const auto& entry : std::filesystem::directory_iterator(out.path())) {
            if (entry.path() == archive) continue;
            long maker = 0;
            const std::string name = entry.path().filename();
            ASSERT_TRUE(platform::isTempNameFor(name, "maps.zip", maker)) << "run " << run << ": " << name;
            EXPECT_TRUE(killed.count(maker)) << "run " << run << ": " << name;
            strays.insert(name);
        }
    }

    // The next run removes what the killed ones left, and nothing else: not
    // a live process's file (this one's), nor a name of another form.
    const std::string live = out.file(".maps.zip.trovelin-" + std::to_string(::getpid()) + "-a1B2c3");
    const std::string other = out.file("maps.zip.a1B2c3");
    testkit::writeFile(live, "a live process's");
    testkit::writeFile(other, "somebody's");
    const faults::ChildResult next = pack().wait();
    ASSERT_EQ(next.exitCode, 0) << next.err;
    EXPECT_EQ(faults::listing(out.path()),
              ".maps.zip.trovelin-" + std::to_string(::getpid()) + "-a1B2c3\nmaps.zip\nmaps.zip.a1B2c3\n");
    std::cout << "50 kills: " << stillOld << " before the rename (old archive), " << alreadyNew
              << " after it (new archive); " << strays.size()
              << " unfinished files left beside it, all removed by the next run; seed " << seed << ", one run "
              << took.count() / 1000 << " ms\n";
}

// Waits until the child has made its temporary file for base in dir.
bool madeTemp(const faults::Child& child, const std::string& dir, const std::string& base)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            long maker = 0;
            if (platform::isTempNameFor(entry.path().filename(), base, maker) && maker == long(child.pid()))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

TEST(Kill, AStopBySignalRemovesTheUnfinishedFileAndKeepsTheOldOne)
{
    // Four files of 8 MB of noise: deflating them takes half a second, so
    // the pack is stopped in the middle. A conversion only copies; it is held
    // just before its program would take its name (HoldRename.cpp).
    const faults::PackFolder folder{4, 8u << 20};
    testkit::TempDir out;
    const std::string archive = out.file("maps.zip");
    ASSERT_EQ(faults::run(folder.pack(archive), {.cwd = folder.dir.path()}).exitCode, 0);
    const std::string oldArchive = testkit::readFile(archive);
    const std::string entries = faults::checkedEntries(archive);
    folder.writeFiles(2);

    std::vector<std::string> packSfx = folder.pack(archive);
    packSfx.insert(packSfx.begin() + 2, "--sfx");
    const std::vector<std::string> sfx = {TROVELIN_CLI, "sfx", archive};
    struct Case {
        const char* name;
        int signal;
        std::vector<std::string> argv;
        const char* writing;  // the file whose temporary file the stop comes upon
        bool keepsOldArchive; // else the new one, whole: the stop came in the conversion after it
    } cases[] = {
        {"pack, Ctrl+C", SIGINT, folder.pack(archive), "maps.zip", true},
        {"pack, SIGTERM", SIGTERM, folder.pack(archive), "maps.zip", true},
        {"pack, SIGHUP", SIGHUP, folder.pack(archive), "maps.zip", true},
        {"pack --sfx, SIGTERM in the conversion", SIGTERM, packSfx, "maps.exe", false},
        {"sfx, Ctrl+C", SIGINT, sfx, "maps.exe", true},
    };
    const bool haveStub = std::filesystem::exists(SFX_STUB);
    if (!haveStub) std::cout << "no self-extractor stub at " SFX_STUB ": the conversion cases are not run\n";
    for (const Case& c : cases) {
        const bool converts = std::string(c.writing) == "maps.exe";
        if (converts && !haveStub) continue;
        SCOPED_TRACE(c.name);
        testkit::writeFile(archive, oldArchive);
        faults::Child child(c.argv, {.cwd = folder.dir.path(),
                                     .env = converts ? faults::preloading(HOLD_RENAME) : std::vector<std::string>()});
        ASSERT_TRUE(madeTemp(child, out.path(), c.writing));
        ASSERT_EQ(::kill(child.pid(), c.signal), 0);
        const faults::ChildResult r = child.wait();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 128 + c.signal) << r.err;
        EXPECT_EQ(faults::listing(out.path()), "maps.zip\n"); // no program, no temporary file
        EXPECT_EQ(testkit::readFile(archive) == oldArchive, c.keepsOldArchive);
        EXPECT_EQ(faults::checkedEntries(archive), entries);
    }
}

} // namespace
