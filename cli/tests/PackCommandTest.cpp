// trovelin-cli pack, run in-process in a prepared folder, with the real
// compression library; the archive checked by Python's zipfile.
#include "cli/PackCommand.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>

namespace {

struct Result {
    int exitCode;
    std::string out, err;
};

class PackCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        previous = buf;
        testkit::writeFile(dir.file("skys.txt"), "stocksky\r\n");
        testkit::writeFile(dir.file("sounds.txt"), "world/stock.wav\r\n");
        testkit::writeFile(dir.file("textures.txt"), "stock/wall.tga\r\n");
        testkit::writeFile(dir.file("maps/one.bsp"),
                           testkit::makeBsp({{"stock/wall", "my/door"}, "\"sky\" \"../textures/red\"\n\"noise\" \"my/hum\"\n"}));
        install = dir.path() + "/kingpin";
        testkit::writeFile(install + "/main/maps/one.bsp", testkit::readFile(dir.file("maps/one.bsp")));
        testkit::writeFile(install + "/main/textures/My/Door.tga", std::string(5000, 'd'));
        testkit::writeFile(install + "/main/sound/my/hum.wav", std::string(3000, 'h'));
        for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
            testkit::writeFile(install + "/main/textures/red" + face + ".tga", std::string(100, face[0]));
        testkit::writeFile(install + "/main/readme.txt", "read me");
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(previous.c_str()), 0); }

    Result pack(const std::vector<std::string>& args)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = cli::runPack(args);
        std::string out = testing::internal::GetCapturedStdout();
        return {code, out, testing::internal::GetCapturedStderr()};
    }

    std::string zipfileListing(const std::string& archive)
    {
        std::string out;
        FILE* p = ::popen(("python3 " ZIPFILE_CHECK_SCRIPT " '" + archive + "' | cut -f1 | sort").c_str(), "r");
        std::array<char, 4096> buf;
        while (size_t n = std::fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
        EXPECT_EQ(::pclose(p), 0);
        return out;
    }

    testkit::TempDir dir;
    std::string previous, install;
};

TEST_F(PackCommand, PacksTheListedFilesAndTheInsertedOnes)
{
    const Result r = pack({"-o", "out.zip", "--install", install, "maps/one.bsp", "--insert", install + "/main/readme.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find(" missing")), "packed 10 of 10 files, 0");
    // The sky value "../textures/red" gives /main/env/../textures/red??.tga:
    // normalised as the game resolves it.
    EXPECT_EQ(zipfileListing(dir.path() + "/out.zip"),
              "main/maps/one.bsp\nmain/readme.txt\nmain/sound/my/hum.wav\nmain/textures/my/door.tga\n"
              "main/textures/redbk.tga\nmain/textures/reddn.tga\nmain/textures/redft.tga\n"
              "main/textures/redlf.tga\nmain/textures/redrt.tga\nmain/textures/redup.tga\n");
}

TEST_F(PackCommand, MissingFilesAreNamedAndGiveExitCode2)
{
    ::remove((install + "/main/sound/my/hum.wav").c_str());
    testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + install + "\n");
    const Result r = pack({"-o", "out.zip", "maps/one.bsp"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "Not found: /main/sound/my/hum.wav\n");
    EXPECT_EQ(r.out.substr(0, r.out.find(", archive")), "packed 8 of 9 files, 1 missing");
}

TEST_F(PackCommand, Failures)
{
    EXPECT_EQ(pack({"maps/one.bsp"}).exitCode, 1);                                    // no archive
    EXPECT_EQ(pack({"-o", "x.zip", "maps/one.bsp"}).exitCode, 1);                     // no install folder
    EXPECT_EQ(pack({"-o", "x.zip", "--install", install, "--insert", "/etc/passwd"}).exitCode, 1);
    EXPECT_EQ(pack({"-o", "x.zip", "--install", dir.path() + "/nowhere", "maps/one.bsp"}).exitCode, 1);
}

} // namespace
