// trovelin-cli pack, run in-process in a prepared folder, with the real
// compression library; the archive checked by Python's zipfile.
#include "SfxFixtures.h"
#include "HostProgram.h"
#include "TrashIn.h"
#include "cli/ConsolePrompts.h"
#include "cli/PackCommand.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode;
    std::string out, err;
};

// The working directory belongs to the whole process, so SetUp remembers it and TearDown goes back
// before the temporary folder's object is destroyed. Maps, settings and stock lists are then found
// by relative names, as in a shell.
class PackCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
        previous = buf;
        // The three lists name what counts as stock. The map uses stock/wall, which is in the
        // texture list and so is expected neither in the archive nor among the missing files.
        testkit::writeFile(dir.file("skys.txt"), "stocksky\r\n");
        testkit::writeFile(dir.file("sounds.txt"), "world/stock.wav\r\n");
        testkit::writeFile(dir.file("textures.txt"), "stock/wall.tga\r\n");
        testkit::writeFile(dir.file("maps/one.bsp"),
                           testkit::makeBsp({{"stock/wall", "my/door"}, "\"sky\" \"red\"\n\"noise\" \"my/hum\"\n"}));
        install = dir.path() + "/kingpin";
        testkit::writeFile(install + "/main/maps/one.bsp", testkit::readFile(dir.file("maps/one.bsp")));
        // Stored as My/Door.tga while the map says my/door: the file must be found despite the
        // letter case, and its entry is named in lower case.
        testkit::writeFile(install + "/main/textures/My/Door.tga", std::string(5000, 'd'));
        testkit::writeFile(install + "/main/sound/my/hum.wav", std::string(3000, 'h'));
        for (const char* face : {"bk", "dn", "ft", "lf", "rt", "up"})
            testkit::writeFile(install + "/main/env/red" + face + ".tga", std::string(100, face[0]));
        testkit::writeFile(install + "/main/readme.txt", "read me");
        ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(::chdir(previous.c_str()), 0); }

    // Both streams are captured around the one call and must both be fetched again, since a
    // capture left open would swallow later output. Nothing may run between them that prints.
    Result pack(const std::vector<std::string>& args)
    {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int code = cli::runPack(args);
        std::string out = testing::internal::GetCapturedStdout();
        return {code, out, testing::internal::GetCapturedStderr()};
    }

    // Gives the entry names one per line. They are the first column of the script's output, and
    // sorting them frees the expected texts from the order of packing.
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
    const Result r =
        pack({"-o", "out.zip", "--install", install, "maps/one.bsp", "--insert", install + "/main/readme.txt"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Ten files: the map, one texture, one sound, six sky faces and the inserted readme. The rest
    // of the line is cut off before comparing.
    EXPECT_EQ(r.out.substr(0, r.out.find(" missing")), "packed 10 of 10 files, 0");
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    EXPECT_EQ(zipfileListing(dir.path() + "/out.zip"),
              "main/env/redbk.tga\nmain/env/reddn.tga\nmain/env/redft.tga\nmain/env/redlf.tga\n"
              "main/env/redrt.tga\nmain/env/redup.tga\nmain/maps/one.bsp\nmain/readme.txt\n"
              "main/sound/my/hum.wav\nmain/textures/my/door.tga\n");
}

TEST_F(PackCommand, MissingFilesAreNamedAndGiveExitCode2)
{
    ::remove((install + "/main/sound/my/hum.wav").c_str());
    // No --install this time, so the folder has to come from the settings file in the working
    // directory.
    testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + install + "\n");
    const Result r = pack({"-o", "out.zip", "maps/one.bsp"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, testkit::native("Not found: /main/sound/my/hum.wav\n"));
    // A missing file does not stop the packing: the other eight are still written, and exit code 2
    // tells a script that something was left out.
    EXPECT_EQ(r.out.substr(0, r.out.find(", archive")), "packed 8 of 9 files, 1 missing");
}

TEST_F(PackCommand, Failures)
{
    EXPECT_EQ(pack({"maps/one.bsp"}).exitCode, 1);                // no archive
    EXPECT_EQ(pack({"-o", "x.zip", "maps/one.bsp"}).exitCode, 1); // no install folder
    EXPECT_EQ(pack({"-o", "x.zip", "--install", install, "--insert", "/etc/passwd"}).exitCode, 1);
    EXPECT_EQ(pack({"-o", "x.zip", "--install", dir.path() + "/nowhere", "maps/one.bsp"}).exitCode, 1);
    // As the last word, --install has no value to take, and the message has to name the option.
    const Result noValue = pack({"-o", "x.zip", "maps/one.bsp", "--install"});
    EXPECT_EQ(noValue.exitCode, 1);
    EXPECT_NE(noValue.err.find("--install: 1 required DIR missing"), std::string::npos) << noValue.err;
}

// After "--" every word is a map, even one that looks like an option.
TEST_F(PackCommand, DoubleDashEndsTheOptions)
{
    testkit::writeFile(dir.file("-dash.bsp"), testkit::readFile(dir.file("maps/one.bsp")));
    const Result r = pack({"-o", "x.zip", "--install", install, "--", "-dash.bsp"});
    EXPECT_EQ(r.exitCode, 2) << r.err; // the map itself is not under the install folder
    EXPECT_NE(r.out.find("missing: /main/maps/-dash.bsp"), std::string::npos) << r.out;
}

// pack --sfx: the archive becomes a program with the [SFX] settings, as
// "Extract to ZIP..." does with "Auto Convert to SFX"; a stand-in stub.
class PackSfx : public PackCommand {
protected:
    void SetUp() override
    {
        // Has to come first: it fills install, which the settings below use, and enters the
        // temporary folder.
        PackCommand::SetUp();
        trash.emplace(dir.file("data"));
        testkit::writeFile(dir.file("ZIPSFX.BIN"), stub);
        testkit::writeFile(dir.file("trovelin.ini"),
                           "[Path]\nKingpinInstallPath=" + install + "\n[SFX]\nCaption=My map\n");
    }
    // The caption in the program's header.
    std::string caption() const
    {
        const std::string program = testkit::readFile(dir.file("out.exe"));
        // The caption's length byte lies 8 bytes past the stub and the text follows it: for "My
        // map" the byte is 6. Without the cast to uint8_t a length above 127 could turn negative.
        const size_t at = stub.size() + 8;
        return program.substr(at + 1, uint8_t(program[at]));
    }
    const std::string stub = ziptest::makeStandInStub();
    std::optional<TrashIn> trash;
    static constexpr const char* NineFiles =
        "main/env/redbk.tga\nmain/env/reddn.tga\nmain/env/redft.tga\nmain/env/redlf.tga\n"
        "main/env/redrt.tga\nmain/env/redup.tga\nmain/maps/one.bsp\nmain/sound/my/hum.wav\n"
        "main/textures/my/door.tga\n";
};

TEST_F(PackSfx, PacksThenConvertsAndPrintsTheProgramsName)
{
    const Result r = pack({"--sfx", "-o", "out.zip", "maps/one.bsp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.substr(0, r.out.find(" missing")), "packed 9 of 9 files, 0");
    // The search starts at size - 2 to step over the final line end, so it finds the one before
    // the last line; what follows is the program's name alone.
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "out.exe\n");
    // After a good conversion the zip is no longer in its place; it has been moved to the trash,
    // not deleted.
    EXPECT_FALSE(fs::exists(dir.file("out.zip")));
#ifndef _WIN32 // the Recycle Bin is the system's own: there leaving its place is what is seen
    EXPECT_TRUE(fs::exists(dir.file("data/Trash/files/out.zip")));
#endif
    EXPECT_EQ(caption(), "My map");
    EXPECT_EQ(testkit::readFile(dir.file("out.exe")).substr(0, stub.size()), stub);
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    // The program is still a readable archive, with the same nine entries as the zip had.
    EXPECT_EQ(zipfileListing(dir.file("out.exe")), NineFiles);
}

TEST_F(PackSfx, MissingFilesStillGiveTheProgramAndExitCode2)
{
    ::remove((install + "/main/sound/my/hum.wav").c_str());
    const Result r = pack({"--sfx", "-o", "out.zip", "maps/one.bsp"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, testkit::native("Not found: /main/sound/my/hum.wav\n"));
    // The name is followed by a tab, and the line break in front makes sure that it starts a line
    // of its own.
    EXPECT_NE(r.out.find("\nmissing: /main/sound/my/hum.wav\t"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1), "out.exe\n");
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    EXPECT_EQ(zipfileListing(dir.file("out.exe")).find("hum.wav"), std::string::npos);
}

TEST_F(PackSfx, AFailedConversionLeavesTheZipAndExitsWithOne)
{
    // A 256-colour icon: the stub's 16-colour image cannot take it.
    testkit::writeFile(dir.file("big.ico"), ziptest::makeIconFile({{8, 1}}));
    testkit::writeFile(dir.file("trovelin.ini"),
                       "[Path]\nKingpinInstallPath=" + install + "\n[SFX]\nIcon=" + dir.file("big.ico") + "\n");
    Result r = pack({"--sfx", "-o", "out.zip", "maps/one.bsp"});
    EXPECT_EQ(r.exitCode, 1);
    // The message comes from the conversion step, after packing had already succeeded, which is
    // why the zip is there and complete.
    EXPECT_EQ(r.err, "trovelin-cli sfx: the icon " + dir.file("big.ico") +
                         " is not a 32x32 16-colour icon (a file of 766 bytes); BuildSFX failed with code -12\n");
    EXPECT_EQ(r.out.find("out.exe"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.file("out.exe")));
    SKIP_WITHOUT_HOST_PROGRAM("python3");
    EXPECT_EQ(zipfileListing(dir.file("out.zip")), NineFiles);

    // No stub anywhere it is looked for but the working directory.
    fs::remove(dir.file("out.zip"));
    fs::remove(dir.file("ZIPSFX.BIN"));
    // The settings are written anew without the icon, so the missing stub is the one thing left
    // that can fail.
    testkit::writeFile(dir.file("trovelin.ini"), "[Path]\nKingpinInstallPath=" + install + "\n");
    r = pack({"--sfx", "-o", "out.zip", "maps/one.bsp"});
    if (r.exitCode == 0) GTEST_SKIP() << "a ZIPSFX.BIN is installed on this machine";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(fs::exists(dir.file("out.zip")));
    EXPECT_NE(r.err.find("BuildSFX failed with code -9"), std::string::npos) << r.err;
}

TEST_F(PackSfx, OnlyAZipIsConverted)
{
    // The ending is checked before anything is written: no file of that name may exist afterwards.
    // Even .zipx, which merely begins like .zip, is refused.
    for (const char* output : {"out.exe", "out", "out.zipx"}) {
        const Result r = pack({"--sfx", "-o", output, "maps/one.bsp"});
        EXPECT_EQ(r.exitCode, 1) << output;
        EXPECT_NE(r.err.find("does not end in .zip"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir.file(output))) << output;
    }
    // The letter case of the ending does not matter, and the program keeps the archive's base
    // name: OUT.ZIP gives OUT.exe.
    EXPECT_EQ(pack({"--sfx", "-o", "OUT.ZIP", "maps/one.bsp"}).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir.file("OUT.exe")));
}

// Nobody types at a command line: a password question is answered with
// Cancel, said on stderr, and counts as a problem the user must see.
TEST(ConsolePasswords, AreAnsweredWithCancelAndSaidOnStderr)
{
    // Created outside the inner block so that the same object is asked both with the console
    // prompts in force and after they are gone.
    zipmaster::TZipMaster zm;
    {
        cli::ConsolePrompts console;
        platform::PromptsScope scope(console);
        testing::internal::CaptureStderr();
        // Starts with some text to show that Cancel clears it and does not hand back what was
        // there before.
        std::string text = "stale";
        EXPECT_EQ(zm.RunPasswordDialog("Password", "Enter Password ", {zipmaster::pwbCancel}, text), 1);
        EXPECT_EQ(text, "");
        EXPECT_EQ(zm.PasswordDialogResult(), 2);
        EXPECT_EQ(zm.AskExtractPassword(), "");
        // Two questions, one from each call, give two lines; the blank at the end of "Enter
        // Password " is dropped before the colon.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Password: Enter Password: answered Cancel, trovelin-cli does not prompt\n"
                  "Password: Enter Password: answered Cancel, trovelin-cli does not prompt\n");
        EXPECT_TRUE(console.problemReported());
    }
    // Gone with the console prompts: nothing is written any more.
    testing::internal::CaptureStderr();
    std::string text;
    EXPECT_EQ(zm.RunPasswordDialog("Password", "Enter Password ", {}, text), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

} // namespace
