// trovelin-cli pack updating an archive, killed at a random moment, again
// and again: the archive is always either the old one or the complete new
// one, byte for byte, and unzip accepts it.
#include "FaultRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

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
    int stillOld = 0, alreadyNew = 0, strays = 0;
    for (int run = 0; run < 50; ++run) {
        testkit::writeFile(archive, oldBytes);
        const long long at = when(random);
        faults::Child child = pack();
        std::this_thread::sleep_for(std::chrono::microseconds(at));
        child.kill();
        child.wait();
        const std::string now = testkit::readFile(archive);
        ASSERT_TRUE(now == oldBytes || now == newBytes) << "run " << run << ", killed after " << at << " us";
        (now == oldBytes ? stillOld : alreadyNew)++;
        ASSERT_EQ(faults::run({"unzip", "-tqq", archive}).exitCode, 0) << "run " << run;
        // A killed process may leave its unfinished new file beside the archive.
        for (const auto& entry : std::filesystem::directory_iterator(out.path()))
            if (entry.path() != archive) {
                ++strays;
                std::filesystem::remove(entry.path());
            }
    }
    std::cout << "50 kills: " << stillOld << " before the rename (old archive), " << alreadyNew
              << " after it (new archive); " << strays << " unfinished files left beside it; seed " << seed
              << ", one run " << took.count() / 1000 << " ms\n";
}

} // namespace
