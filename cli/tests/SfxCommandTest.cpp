// trovelin-cli sfx: the [SFX] settings reach the program's header as the
// packing command assigns them, and failures give exit code 1 with the code.
#include "SfxFixtures.h"
#include "TrashIn.h"
#include "ZipBuilder.h"
#include "cli/SfxCommand.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace ziptest;

namespace {

// Runs the command in a folder of its own, the application directory.
class SfxCommandTest : public ::testing::Test {
protected:
    // The old working directory is saved before the body changes it. The stub has to be in the new
    // one, which the command takes as its application directory.
    SfxCommandTest() : oldDir(fs::current_path())
    {
        trash.emplace(dir.file("data"));
        fs::current_path(dir.path());
        testkit::writeFile(dir.file("ZIPSFX.BIN"), stub);
        testkit::writeFile(dir.file("pack.zip"), makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}}).bytes);
    }
    // Leaves the temporary folder before the members are destroyed, so that it is no longer the
    // working directory when dir goes.
    ~SfxCommandTest() override { fs::current_path(oldDir); }
    int run(const std::vector<std::string>& args)
    {
        // Empties both streams, so a check sees the output of the latest call alone.
        out.str("");
        err.str("");
        return cli::runSfx(args, out, err);
    }
    // The four strings and the flags of the program's header.
    std::vector<std::string> header() const
    {
        const std::string program = testkit::readFile(dir.file("pack.exe"));
        // The strings start 8 bytes after the stub, each behind a byte with its length; the flags
        // are at offset 3. "My map" has length 6, so the next string begins 7 bytes further on.
        size_t at = stub.size() + 8;
        std::vector<std::string> fields{std::string(1, program[stub.size() + 3])};
        for (int i = 0; i < 4; ++i) {
            // The cast keeps a length above 127 from turning negative where char is signed.
            const size_t n = uint8_t(program[at]);
            fields.push_back(program.substr(at + 1, n));
            at += 1 + n;
        }
        return fields;
    }

    // Declared first and so destroyed last, after the trash that was set up inside it.
    testkit::TempDir dir;
    fs::path oldDir;
    std::optional<TrashIn> trash;
    std::string stub = makeStandInStub();
    std::ostringstream out, err;
};

TEST_F(SfxCommandTest, DefaultsWithoutASettingsFile)
{
    ASSERT_EQ(run({"pack.zip"}), 0) << err.str();
    EXPECT_EQ(out.str(), "pack.exe\n");
    // The flags field is one zero byte, which has to be built by count: the literal "\0" would
    // make an empty string.
    EXPECT_EQ(header(), (std::vector<std::string>{std::string(1, '\0'), "Install Kingpin Map", "", "", ""}));
    EXPECT_FALSE(fs::exists(dir.file("pack.zip")));
#ifndef _WIN32 // the Recycle Bin is the system's own: there leaving its place is what is seen
    EXPECT_TRUE(fs::exists(dir.path() + "/data/Trash/files/pack.zip"));
#endif
}

TEST_F(SfxCommandTest, SettingsAsThePackingCommandAssignsThem)
{
    // err is empty unless a case sets it, so a case without a warning also demands silence on
    // stderr.
    struct Case {
        std::string ini;
        std::vector<std::string> header;
        std::string err = "";
    };
    const std::string z(1, '\0');
    const Case cases[] = {
        {"[SFX]\nCaption=My map\nMessage=Hello\nMessageType=Information\nCommandLine=><\\x.exe|-a\nOverwriteMode=Always\n",
         {"\x08", "My map", "", "><\\x.exe|-a", "\x01Hello"}},
        {"[SFX]\nMessage=Sure?\nMessageType=Confirmation\nOverwriteMode=Never\n",
         {"\x10", "Install Kingpin Map", "", "", "\x02Sure?"}},
        {"[SFX]\nMessage=<none>\nCommandLine=<none>\nMessageType=Confirmation\nOverwriteMode=Whatever\n",
         {z, "Install Kingpin Map", "", "", ""}},
        {"[SFX]\nMessage=\nMessageType=Standard\n", {z, "Install Kingpin Map", "", "", ""}},
        // UTF-8 in the file, Windows-1252 in the program; said once for both.
        {"[SFX]\nCaption=Karte f\xC3\xBCr \xC5\x81\xC3\xB3"
         "d\xC5\xBA\nMessage=Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x9C\x93\n"
         "MessageType=Information\nCommandLine=><\\Caf\xC3\xA9.txt\n",
         {z,
          "Karte f\xFCr ?\xF3"
          "d?",
          "", "><\\Caf\xE9.txt",
          "\x01Gr\xFC\xDF"
          "e ?"},
         "Warning - SFXCaption, SFXMessage: characters that Windows-1252 cannot hold became \"?\"\n"},
    };
    for (const Case& c : cases) {
        testkit::writeFile(dir.file("trovelin.ini"), c.ini);
        // A conversion takes the archive away, so each round needs a new one. The old program is
        // removed so that header() cannot read the previous round's result.
        testkit::writeFile(dir.file("pack.zip"), makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}}).bytes);
        fs::remove(dir.file("pack.exe"));
        ASSERT_EQ(run({"pack.zip"}), 0) << err.str();
        EXPECT_EQ(header(), c.header) << c.ini;
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST_F(SfxCommandTest, IconsAndFailures)
{
    // The program's own icon replaces the stub's.
    const std::string icon = makeIconFile({{4, 0x77}});
    testkit::writeFile(dir.file("trovelin.ico"), icon);
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nIcon=trovelin\n");
    ASSERT_EQ(run({"pack.zip"}), 0) << err.str();
    // An icon file has 6 + 16 = 22 bytes of directory before its image. The image takes 40 + 64 +
    // 512 + 128 = 744 bytes for header, palette, pixels and mask, which makes the 766 that the
    // error below asks for.
    EXPECT_EQ(testkit::readFile(dir.file("pack.exe")).substr(StandInIconImagePosition, 744), icon.substr(22));

    // A 256-colour icon: BuildSFX fails, its code is reported, the archive stays.
    testkit::writeFile(dir.file("pack.zip"), makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}}).bytes);
    testkit::writeFile(dir.file("big.ico"), makeIconFile({{8, 1}}));
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nIcon=" + dir.file("big.ico") + "\n");
    EXPECT_EQ(run({"pack.zip"}), 1);
    EXPECT_EQ(err.str(), "trovelin-cli sfx: the icon " + dir.file("big.ico") +
                             " is not a 32x32 16-colour icon (a file of 766 bytes); BuildSFX failed with code -12\n");
    EXPECT_TRUE(fs::exists(dir.file("pack.zip")));

    // The archive kept by the failed run is used again here. This time the icon cannot be opened
    // at all, and the message has no BuildSFX code.
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nIcon=missing.ico\n");
    EXPECT_EQ(run({"pack.zip"}), 1);
    EXPECT_EQ(err.str(), "trovelin-cli sfx: Cannot open file missing.ico; nothing converted\n");

    // Clears the bad icon setting, so that the next failure can come from the archive.
    testkit::writeFile(dir.file("trovelin.ini"), "");
    testkit::writeFile(dir.file("pack.7z"), "7z");
    EXPECT_EQ(run({"pack.7z"}), 1);
    EXPECT_EQ(err.str(), "trovelin-cli sfx: pack.7z is no ZIP archive; nothing converted\n");
    EXPECT_EQ(run({}), 1);
    EXPECT_NE(err.str().find("ZIP is required\nusage: trovelin-cli sfx [OPTIONS] ZIP\n"), std::string::npos);
}

} // namespace
