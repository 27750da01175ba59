// BuildSFX and its routines, on stand-in stubs made byte by byte: the header,
// the flags, where the stub is found, the shifted archive (checked by List,
// unzip and Python's zipfile), the icon replacement, and what is left on disk
// after each outcome.
#include "SfxFixtures.h"
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "zipmaster/ZipSFX.h"
#include "platform/Hooks.h"
#include "platform/Paths.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#endif

using namespace zipmaster;
using namespace ziptest;
namespace fs = std::filesystem;

namespace {

// Keeps the trash of the test inside its own folder. Windows' Recycle Bin
// is the system's own (wine keeps it in the user's trash), which a test
// does not look into: there only the file's going is checked.
#ifdef _WIN32
class TrashHome {
public:
    explicit TrashHome(const std::string&) {}
};
constexpr bool TrashIsLookedInto = false;
#else
constexpr bool TrashIsLookedInto = true;
class TrashHome {
public:
    explicit TrashHome(const std::string& dataHome)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME")) FOld = old, FHad = true;
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }
    ~TrashHome()
    {
        if (FHad) ::setenv("XDG_DATA_HOME", FOld.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    TrashHome(const TrashHome&) = delete;
    TrashHome& operator=(const TrashHome&) = delete;

private:
    std::string FOld;
    bool FHad = false;
};
#endif

std::string sampleZip(const std::string& comment = {})
{
    return makeZip({.entries = {{.name = "maps/", .data = ""},
                                {.name = "maps/a.bsp", .data = std::string(20000, 'b')},
                                {.name = "textures/x/wall.tga", .data = "TGA bytes"},
                                {.name = "sound/s.wav", .data = "RIFF...."}},
                    .comment = comment})
        .bytes;
}

uint32_t le32at(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

class BuildSfxTest : public ComponentTest {
protected:
    BuildSfxTest() : trash(dir.file("data"))
    {
        zm.SetUnattended(true);
        zm.SetSFXCaption(""); // so that H = 12 unless a case sets a string
        stubPath = dir.file("stub/ZIPSFX.BIN");
        testkit::writeFile(stubPath, stub);
        zm.SetSFXPath(stubPath);
    }

    // Writes and lists a ZIP, then converts it.
    int convert(const std::string& zipBytes, const std::string& name = "pack.zip")
    {
        zipPath = listBytes(zipBytes, name);
        messages.clear();
        return zm.BuildSFX();
    }

    std::string exePath() const { return dir.file("pack.exe"); }
    std::string trashed(const std::string& name) const { return dir.path() + "/data/Trash/files/" + name; }

    std::string stub = makeStandInStub();
    std::string stubPath, zipPath;
    TrashHome trash;
};

// ---------------------------------------------------------------- header

struct HeaderCase {
    std::string caption, defaultDir, commandLine, message;
    size_t H;
};

class HeaderLayout : public BuildSfxTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderLayout, StringsWithLengthBytesPaddedToFour)
{
    const HeaderCase& c = GetParam();
    zm.SetSFXCaption(c.caption);
    zm.SetSFXDefaultDir(c.defaultDir);
    zm.SetSFXCommandLine(c.commandLine);
    zm.SetSFXMessage(c.message);
    const std::string zip = sampleZip();
    ASSERT_EQ(convert(zip), 0);

    const std::string out = testkit::readFile(exePath());
    const size_t S = stub.size();
    ASSERT_EQ(out.size(), S + c.H + zip.size());
    EXPECT_EQ(out.substr(0, S), stub);
    std::string expected = "MPV";
    expected += char(0);
    expected += char(0);
    expected += char(1);
    expected += char(c.H & 0xFF);
    expected += char(c.H >> 8);
    for (const std::string* s : {&c.caption, &c.defaultDir, &c.commandLine, &c.message})
        expected += char(s->size()) + *s;
    expected.resize(c.H, '\0');
    EXPECT_EQ(out.substr(S, c.H), expected);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(zm.WaitCursorDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeaderLayout,
                         ::testing::Values(HeaderCase{"", "", "", "", 12}, HeaderCase{"0123456789", "", "", "", 24},
                                           HeaderCase{"abcd", "", "", "", 16}, HeaderCase{"a", "bb", "ccc", "dddd", 24},
                                           HeaderCase{"My map", "C:\\Kingpin", "><main\\x.exe|-a",
                                                      "\x01Install the map?", 60},
                                           HeaderCase{std::string(255, 'c'), std::string(255, 'd'),
                                                      std::string(255, 'k'), std::string(255, 'm'), 1032}));

TEST_F(BuildSfxTest, AStringOver255CharactersIsRefusedWithTheHeaderLengthPlusOne)
{
    const std::string zip = sampleZip();
    struct Case {
        int which;
        size_t length;
        std::string number;
    };
    for (const Case& c : {Case{0, 256, "269"}, Case{3, 256, "269"}, Case{1, 300, "313"}}) {
        zm.SetSFXCaption(c.which == 0 ? std::string(c.length, 'x') : "");
        zm.SetSFXDefaultDir(c.which == 1 ? std::string(c.length, 'x') : "");
        zm.SetSFXCommandLine("");
        zm.SetSFXMessage(c.which == 3 ? std::string(c.length, 'x') : "");
        zm.SetSFXPath("nowhere/ZIPSFX.BIN");
        EXPECT_EQ(convert(zip), -9);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].id, 10801);
        EXPECT_EQ(messages[0].text,
                  "Error - On or more of the 4 property strings mentioned below exceeds 255 characters!"
                  "\r\nSFXCaption + SFXDefaultDir + SFXCommandLine + SFXMessage = " +
                      c.number);
        EXPECT_EQ(zm.SFXPath(), "nowhere/ZIPSFX.BIN");
        EXPECT_FALSE(fs::exists(exePath()));
        EXPECT_TRUE(fs::exists(zipPath));
    }
}

// The stub reads the strings in Windows-1252; the settings hold UTF-8. The
// limit counts the converted bytes, one a character.
TEST_F(BuildSfxTest, StringsAreWrittenInWindows1252AndCountedThere)
{
    std::string e255, cp255;
    for (int i = 0; i < 255; ++i) e255 += "\xC3\xA9", cp255 += "\xE9"; // é
    struct Case {
        std::string caption;  // as the settings hold it
        std::string expected; // its bytes in the header; empty: refused
        bool lossy;           // the conversion says so
    };
    const Case cases[] = {
        {"Install Kingpin Map", "Install Kingpin Map", false},
        {"Installer f\xC3\xBCr Karte", "Installer f\xFCr Karte", false},
        // À ça œ € – ÿ: the code page's upper half, 0x80 to 0x9F included.
        {"\xC3\x80 \xC3\xA7\xC3\xA0 \xC5\x93 \xE2\x82\xAC 5 \xE2\x80\x93 \xC3\xBF",
         "\xC0 \xE7\xE0 \x9C \x80 5 \x96 \xFF", false},
        // Polish, Cyrillic, an emoji (four bytes) and a byte that is no UTF-8.
        {"Mapa \xC5\x82\xC3\xB3"
         "d\xC5\xBA \xD0\x96 \xF0\x9F\x97\xBA \xFF!",
         "Mapa ?\xF3"
         "d? ? ? ?!",
         true},
        {e255, cp255, false},
        {e255 + "\xC3\xA9", "", false},
    };
    const std::string zip = sampleZip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        zm.SetSFXCaption(c.caption);
        fs::remove(exePath());
        const int result = convert(zip);
        std::vector<std::string> texts;
        for (const Message& m : messages) texts.push_back(m.text);
        if (c.expected.empty()) {
            EXPECT_EQ(result, -9);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].id, 10801);
            EXPECT_EQ(messages[0].text,
                      "Error - On or more of the 4 property strings mentioned below exceeds 255 characters!"
                      "\r\nSFXCaption + SFXDefaultDir + SFXCommandLine + SFXMessage = 269");
            EXPECT_FALSE(fs::exists(exePath()));
            continue;
        }
        ASSERT_EQ(result, 0);
        const std::string out = testkit::readFile(exePath());
        const size_t H = (12 + c.expected.size() + 3) & ~size_t(3);
        std::string header = "MPV";
        header += std::string("\0\0\1", 3);
        header += char(H & 0xFF);
        header += char(H >> 8);
        header += char(c.expected.size()) + c.expected;
        header.resize(H, '\0');
        EXPECT_EQ(out.substr(stub.size(), H), header);
        EXPECT_EQ(out.size(), stub.size() + H + zip.size());
        EXPECT_EQ(texts, c.lossy ? std::vector<std::string>{"Warning - SFXCaption: characters that Windows-1252 "
                                                            "cannot hold became \"?\""}
                                 : std::vector<std::string>{});
    }
    // A conversion that fails says only that.
    zm.SetSFXCaption("\xD0\x96");
    const std::string icon = makeIconFile({{8, 1}});
    zm.SFXIcon().SetBytes({icon.begin(), icon.end()});
    EXPECT_EQ(convert(zip), -12);
    EXPECT_TRUE(messages.empty());
}

struct FlagCase {
    SFXOpts options;
    OvrOpts overwrite;
    uint8_t flags;
};

TEST_F(BuildSfxTest, FlagsByteFollowsItsOwnBitOrder)
{
    const FlagCase cases[] = {
        {{SFXCheckSize}, OvrConfirm, 0x00},
        {{}, OvrConfirm, 0x20},
        {{SFXCheckSize, SFXAskCmdLine}, OvrConfirm, 0x01},
        {{SFXCheckSize, SFXAskFiles}, OvrConfirm, 0x02},
        {{SFXCheckSize, SFXHideOverWriteBox}, OvrConfirm, 0x04},
        {{SFXCheckSize}, OvrAlways, 0x08},
        {{SFXCheckSize}, OvrNever, 0x10},
        {{SFXCheckSize, SFXAutoRun}, OvrConfirm, 0x40},
        {{SFXCheckSize, SFXNoSuccessMsg}, OvrConfirm, 0x80},
        {{SFXAskCmdLine, SFXAskFiles, SFXAutoRun, SFXHideOverWriteBox, SFXNoSuccessMsg}, OvrNever, 0xF7},
    };
    const std::string zip = sampleZip();
    for (const FlagCase& c : cases) {
        zm.SetSFXOptions(c.options);
        zm.SetSFXOverWriteMode(c.overwrite);
        ASSERT_EQ(convert(zip), 0);
        const std::string out = testkit::readFile(exePath());
        EXPECT_EQ(uint8_t(out[stub.size() + 3]), c.flags) << int(c.options.ToBits()) << " " << int(c.overwrite);
    }
}

// ---------------------------------------------------------------- preconditions

TEST_F(BuildSfxTest, NoArchiveGives10102AndTouchesNothing)
{
    zm.SetZipFileName(dir.file("missing.zip"));
    EXPECT_EQ(zm.BuildSFX(), -9);
    EXPECT_EQ(messageIds(), std::vector<int>{10102});
    EXPECT_EQ(zm.SFXPath(), stubPath);
}

TEST_F(BuildSfxTest, ExtensionZipInAnyCaseIsAcceptedAnyOtherRefused)
{
    const std::string zip = sampleZip();
    for (const std::string& name : std::vector<std::string>{"Pack.Zip", "PACK.ZIP", "pack.zip"}) {
        ASSERT_EQ(convert(zip, name), 0) << name;
        const std::string base = name.substr(0, name.size() - 4);
        EXPECT_TRUE(fs::exists(dir.file(base + ".exe"))) << name;
        EXPECT_EQ(zm.ZipFileName(), dir.file(base + ".exe"));
        fs::remove(dir.file(base + ".exe"));
    }
    // A refused name sends nothing to the trash (where the test can look).
    const auto trashCount = [&]() -> std::ptrdiff_t {
        if (!TrashIsLookedInto) return 0;
        return std::distance(fs::directory_iterator(dir.path() + "/data/Trash/files"), fs::directory_iterator());
    };
    const auto trashedBefore = trashCount();
    for (const std::string& name : std::vector<std::string>{"pack.7z", "pack.zip.bak", "pack"}) {
        EXPECT_EQ(convert(zip, name), -9) << name;
        EXPECT_EQ(trashCount(), trashedBefore);
        EXPECT_FALSE(fs::exists(exePath()));
        EXPECT_EQ(messageIds(), std::vector<int>{10803}) << name;
        EXPECT_EQ(testkit::readFile(zipPath), zip);
        EXPECT_EQ(zm.ZipFileName(), zipPath);
    }
    EXPECT_EQ(zm.WaitCursorDepth(), 0);
}

TEST_F(BuildSfxTest, StubCandidatesInTurnAndSfxPathKeepsTheLastTried)
{
    const std::string zip = sampleZip();
    // The configured name matches the file without regard to case.
    zm.SetSFXPath(dir.file("stub/ZipSFX.bin"));
    ASSERT_EQ(convert(zip), 0);
    EXPECT_EQ(zm.SFXPath(), dir.file("stub/ZipSFX.bin"));
    fs::remove(exePath());

    // Not where SFXPath says: found in DLLDirectory, the last place.
    zm.SetSFXPath(dir.file("elsewhere/ZIPSFX.BIN"));
    zm.SetDLLDirectory(dir.file("stub"));
    ASSERT_EQ(convert(zip), 0);
    EXPECT_EQ(zm.SFXPath(), dir.file("stub/ZIPSFX.BIN"));
    fs::remove(exePath());

    // Nowhere: 10802, and SFXPath holds the last candidate, also without a DLLDirectory.
    fs::remove(stubPath);
    const std::string inDirectory = std::string(1, platform::NativeSeparator) + "ZIPSFX.BIN";
    for (const std::string& dllDir : {dir.file("lib"), std::string()}) {
        zm.SetSFXPath(dir.file("elsewhere/ZIPSFX.BIN"));
        zm.SetDLLDirectory(dllDir);
        EXPECT_EQ(convert(zip), -9);
        EXPECT_EQ(messageIds(), std::vector<int>{10802});
        EXPECT_EQ(messages[0].text, "Error - ZIPSFX.BIN not found!");
        EXPECT_EQ(zm.SFXPath(), zm.DLLDirectory() + inDirectory);
        EXPECT_FALSE(fs::exists(exePath()));
        // Each place tried, for a message that says where it looked; the
        // library's directory only when there is one.
        const std::vector<std::string>& looked = zm.SFXStubsLookedIn();
        ASSERT_EQ(looked.size(), dllDir.empty() ? 5u : 6u);
        EXPECT_EQ(looked.front(), dir.file("elsewhere/ZIPSFX.BIN"));
        EXPECT_EQ(looked[1], "ZIPSFX.BIN");
        EXPECT_EQ(looked.back(), dllDir.empty() ? platform::joinPath(platform::systemDataDirectory(), "ZIPSFX.BIN")
                                                : dllDir + inDirectory);
    }
}

// ---------------------------------------------------------------- the archive

TEST_F(BuildSfxTest, OffsetsMoveBySPlusHAndListSeesAPrefix)
{
    // The directory is rewritten in blocks of 256 KiB: the large archive's
    // headers, one of them of the largest size, and its longest comment
    // cross the edges of those blocks.
    ZipLayout large;
    const std::string longest(0xFFFF, 'x');
    for (int i = 0; i < 3000; ++i)
        large.entries.push_back(
            {.name = "textures/set_" + std::to_string(i % 7) + "/a rather long name " + std::to_string(i) + ".tga",
             .data = std::string(size_t(i % 50), 'd'),
             .extra = i % 3 ? std::string() : std::string(size_t(i % 40) + 4, 'e'),
             .comment = i % 5 ? std::string() : "entry " + std::to_string(i)});
    large.entries[1000].name = std::string(0xFFFF, 'n');
    large.entries[1000].extra = longest;
    large.entries[1000].comment = longest;
    large.comment = longest;
    struct Case {
        const char* what;
        ZipLayout layout;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"two entries",
         {.entries = {{.name = "maps/a.bsp", .data = std::string(30000, 'q')}, {.name = "maps/b.bsp", .data = "short"}},
          .comment = "the comment"},
         {"maps/a.bsp", "maps/b.bsp"}},
        {"3000 entries", large, {}},
    };
    zm.SetSFXCaption("0123456789"); // H = 24
    for (const Case& c : cases) {
        const Zip zip = makeZip(c.layout);
        ASSERT_EQ(convert(zip.bytes), 0) << c.what;
        const uint32_t shift = uint32_t(stub.size() + 24);
        const std::string out = testkit::readFile(exePath());
        for (size_t i = 0; i < zip.centralHeaders.size(); ++i)
            EXPECT_EQ(le32at(out, shift + zip.centralHeaders[i] + 42),
                      le32at(zip.bytes, zip.centralHeaders[i] + 42) + shift);
        EXPECT_EQ(le32at(out, shift + zip.endRecordStart + 16), le32at(zip.bytes, zip.endRecordStart + 16) + shift);
        // Everything else of the archive is unchanged.
        std::string back = out.substr(shift);
        for (size_t at : zip.centralHeaders) putLe32(back, at + 42, le32at(zip.bytes, at + 42));
        putLe32(back, zip.endRecordStart + 16, le32at(zip.bytes, zip.endRecordStart + 16));
        EXPECT_TRUE(back == zip.bytes) << c.what;

        // The component now names the program and has listed it.
        EXPECT_EQ(zm.ZipFileName(), exePath());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(zm.PrefixSize(), shift);
        EXPECT_FALSE(zm.OffsetMismatch());
        EXPECT_EQ(zm.DirEntries().size(), c.layout.entries.size());
        if (!c.names.empty()) {
            std::vector<std::string> names;
            for (const std::string& n : c.names) names.push_back(TZipMaster::SlashToBackslash(n));
            EXPECT_EQ(entryNames(), names);
        }
        EXPECT_EQ(zm.ArchiveComment(), c.layout.comment);
        fs::remove(exePath());
    }

    // A header past the first block whose offset cannot move ends the
    // conversion as one at the start does, and leaves the archive.
    Zip broken = makeZip(large);
    putLe32(broken.bytes, broken.centralHeaders[2500] + 42, 0xFFFFFFF0u);
    EXPECT_EQ(convert(broken.bytes), -2);
    EXPECT_FALSE(fs::exists(exePath()));
    EXPECT_TRUE(testkit::readFile(zipPath) == broken.bytes);
}

TEST_F(BuildSfxTest, IndependentReadersAcceptTheProgram)
{
#ifdef _WIN32
    GTEST_SKIP() << "unzip and Python's zipfile are the Linux host's, which a Windows program cannot start; the Linux "
                    "build of this test reads the same programs";
#endif
    if (!testkit::haveProgram("unzip") || !testkit::haveProgram("python3")) GTEST_SKIP() << "unzip or python3 missing";
    ASSERT_EQ(convert(sampleZip("comment")), 0);
    std::string output;
    EXPECT_EQ(testkit::runShell("unzip -t " + testkit::shellQuote(exePath()), output), 0) << output;
    EXPECT_EQ(output.find("extra bytes"), std::string::npos) << output;
    EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
    EXPECT_EQ(testkit::runShell("python3 -c 'import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); "
                                "assert z.testzip() is None; print(sorted(z.namelist()))' " +
                                    testkit::shellQuote(exePath()),
                                output),
              0)
        << output;
    EXPECT_NE(output.find("'maps/a.bsp'"), std::string::npos) << output;
    if (testkit::haveProgram("7z")) {
        EXPECT_EQ(testkit::runShell("7z t " + testkit::shellQuote(exePath()), output), 0) << output;
        EXPECT_NE(output.find("Everything is Ok"), std::string::npos) << output;
    }
}

TEST_F(BuildSfxTest, TrailingBytesAreWarnedAboutAndLeftBehind)
{
    const Zip zip = makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}, .comment = "c", .trailer = "GARBAGE!"});
    ASSERT_EQ(convert(zip.bytes), 0);
    EXPECT_EQ(messageIds(), std::vector<int>{10204}); // once by the conversion; the program itself is clean
    const std::string out = testkit::readFile(exePath());
    EXPECT_EQ(out.size(), stub.size() + 12 + zip.bytes.size() - 8);
    EXPECT_EQ(out.substr(out.size() - 1), "c");
    EXPECT_EQ(zm.PrefixSize(), stub.size() + 12);
}

TEST_F(BuildSfxTest, AnArchiveWithAWrongDirectoryOffsetIsCopiedWhole)
{
    // A prefix whose offsets were not moved: List finds the stored offset wrong.
    const Zip zip =
        makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}, .prefix = "PREFIX", .shiftOffsets = false});
    zipPath = listBytes(zip.bytes, "pack.zip");
    ASSERT_TRUE(zm.OffsetMismatch());
    messages.clear();
    ASSERT_EQ(zm.BuildSFX(), 0);
    const std::string out = testkit::readFile(exePath());
    EXPECT_EQ(out.substr(stub.size() + 12), zip.bytes);
}

TEST_F(BuildSfxTest, ADirectoryThatDoesNotMatchItsEntriesFailsAndKeepsTheArchive)
{
    // Each case List reads, but the program made of it no reader could.
    struct Case {
        const char* what;
        std::function<void(Zip&)> damage;
    } cases[] = {
        {"the last header's extra field runs into the End record",
         [](Zip& z) { putLe16(z.bytes, z.centralHeaders.back() + 30, 12); }},
        {"the End record points the directory far past the file",
         [](Zip& z) { putLe32(z.bytes, z.endRecordStart + 16, 0x7fffffff); }},
        {"a local offset names the other entry's header",
         [](Zip& z) { putLe32(z.bytes, z.centralHeaders[0] + 42, uint32_t(z.localHeaders[1])); }},
        {"a local offset names no local header", [](Zip& z) { putLe32(z.bytes, z.centralHeaders[1] + 42, 3); }},
        {"a local offset names the directory itself",
         [](Zip& z) { putLe32(z.bytes, z.centralHeaders[1] + 42, uint32_t(z.centralStart)); }},
        {"the local header's method differs", [](Zip& z) { putLe16(z.bytes, z.localHeaders[1] + 8, 8); }},
        {"an entry's data runs into the directory", [](Zip& z) { putLe32(z.bytes, z.centralHeaders[1] + 20, 4000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Zip zip = makeZip({.entries = {{.name = "a.txt", .data = "alpha"}, {.name = "b.txt", .data = "beta"}},
                           .comment = "a comment of some length"});
        c.damage(zip);
        zipPath = listBytes(zip.bytes, "pack.zip");
        ASSERT_EQ(zm.ZipFileName(), zipPath);
        messages.clear();
        EXPECT_EQ(zm.BuildSFX(), -2);
        EXPECT_EQ(messages.size() == 1 ? messages[0].text : "",
                  "This archive is not a valid Zip archive (its directory does not match its entries): " + zipPath);
        EXPECT_EQ(testkit::readFile(zipPath), zip.bytes);
        for (const auto& e : fs::directory_iterator(dir.path()))
            EXPECT_EQ(e.path().filename().string().find("pack.exe"), std::string::npos) << e.path();
        EXPECT_FALSE(fs::exists(dir.path() + "/data/Trash/files"));
    }
}

TEST_F(BuildSfxTest, AutoSfxCreateWritesStubHeaderAndAnEmptyArchive)
{
    zm.SetZipFileName(dir.file("new.exe"));
    zm.SetAutoSfxCreate(true);
    zm.SetSFXCaption("abcd"); // H = 16
    EXPECT_EQ(zm.BuildSFX(), 0);
    zm.SetAutoSfxCreate(false);
    const std::string out = testkit::readFile(dir.file("new.exe"));
    ASSERT_EQ(out.size(), stub.size() + 16 + 22);
    std::string end(22, '\0');
    putLe32(end, 0, 0x06054b50);
    putLe32(end, 16, uint32_t(stub.size() + 16));
    EXPECT_EQ(out.substr(stub.size() + 16), end);
    EXPECT_EQ(zm.ZipFileName(), dir.file("new.exe"));
    EXPECT_TRUE(messages.empty());
}

// ---------------------------------------------------------------- the icon

TEST_F(BuildSfxTest, A766ByteIconReplacesTheStubImage)
{
    const std::string icon = makeIconFile({{4, 0x5A}});
    ASSERT_EQ(icon.size(), 766u);
    zm.SFXIcon().SetBytes({icon.begin(), icon.end()});
    ASSERT_EQ(convert(sampleZip()), 0);
    const std::string out = testkit::readFile(exePath());
    std::string expectedStub = stub;
    expectedStub.replace(StandInIconImagePosition, 744, icon.substr(22));
    EXPECT_EQ(out.substr(0, stub.size()), expectedStub);
    EXPECT_EQ(zm.PrefixSize(), stub.size() + 12); // the archive still follows the stub
}

TEST_F(BuildSfxTest, IconAndStubFaultsDeleteTheOutputSilently)
{
    const std::string good = makeIconFile({{4, 0x5A}});
    struct Case {
        const char* what;
        std::string stub, icon;
        int result;
    };
    const Case cases[] = {
        {"two images", makeStandInStub(), makeIconFile({{4, 1}, {4, 2}}), -12},
        {"256 colours", makeStandInStub(), makeIconFile({{8, 1}}), -12},
        {"no .rsrc", makeStandInStub({.resourceSection = ".data"}), good, -10},
        {"image of 743 bytes", makeStandInStub({.imageSize = 743}), good, -10},
        {"image ID 2", makeStandInStub({.imageId = 2}), good, -10},
        {"not a program", std::string(2000, 'x'), good, -10},
        {"PE signature past the end", std::string("MZ") + std::string(58, '\0') + std::string("\xF0\xFF\0\0", 4), good,
         -10},
    };
    const std::string zip = sampleZip();
    for (const Case& c : cases) {
        testkit::writeFile(stubPath, c.stub);
        zm.SFXIcon().SetBytes({c.icon.begin(), c.icon.end()});
        EXPECT_EQ(convert(zip), c.result) << c.what;
        EXPECT_TRUE(messages.empty()) << c.what;
        EXPECT_FALSE(fs::exists(exePath())) << c.what;
        EXPECT_EQ(fs::directory_iterator(dir.path() + "/stub")->path(), stubPath) << "no temporary left";
        EXPECT_EQ(testkit::readFile(zipPath), zip) << c.what;
        EXPECT_EQ(zm.ZipFileName(), zipPath) << c.what;
        EXPECT_EQ(zm.WaitCursorDepth(), 0);
    }
    // Without an icon any file serves as the stub.
    zm.SFXIcon().Clear();
    testkit::writeFile(stubPath, "any bytes at all");
    EXPECT_EQ(convert(zip), 0);
}

TEST_F(BuildSfxTest, CraftedStubsGiveMinus10OrSucceedButNeverReadOutside)
{
    // Damaged headers, section tables and resource directories: the walk
    // checks every offset (the sanitizer build of the tests watches it).
    const std::string icon = makeIconFile({{4, 0x5A}});
    zm.SFXIcon().SetBytes({icon.begin(), icon.end()});
    zm.SetHowToDelete(htdFinal);
    const std::string zip = sampleZip();
    std::mt19937 random(7);
    const std::string good = makeStandInStub();
    int replaced = 0;
    for (int round = 0; round < 400; ++round) {
        std::string crafted = good;
        const int changes = 1 + int(random() % 4);
        for (int k = 0; k < changes; ++k) {
            // Mostly the PE headers and the resource directory, sometimes anywhere.
            const size_t at = random() % 3 == 0   ? random() % crafted.size()
                              : random() % 2 == 0 ? 60 + random() % 300
                                                  : 0x400 + random() % 0x140;
            crafted[at] = char(random() % 4 == 0 ? 0xFF : random());
        }
        if (random() % 8 == 0) crafted.resize(random() % crafted.size());
        testkit::writeFile(stubPath, crafted);
        const int result = convert(zip);
        EXPECT_TRUE(result == 0 || result == -10) << round << ": " << result;
        if (result == 0) {
            ++replaced;
            fs::remove(exePath());
        }
        EXPECT_EQ(zm.WaitCursorDepth(), 0);
    }
    EXPECT_GT(replaced, 0); // not every change breaks the stub
}

// ---------------------------------------------------------------- what is left on disk

TEST_F(BuildSfxTest, SourceGoesToTheTrashOrForGood)
{
    const std::string zip = sampleZip();
    zm.SetHowToDelete(htdAllowUndo);
    ASSERT_EQ(convert(zip), 0);
    EXPECT_FALSE(fs::exists(zipPath));
    if (TrashIsLookedInto) {
        EXPECT_EQ(testkit::readFile(trashed("pack.zip")), zip);
        const std::string info = testkit::readFile(dir.path() + "/data/Trash/info/pack.zip.trashinfo");
        EXPECT_EQ(info.find("[Trash Info]\nPath=" + zipPath + "\nDeletionDate="), 0u) << info;
    }
    EXPECT_TRUE(prompts.shown.empty()); // nobody asked

    fs::remove(exePath());
    zm.SetHowToDelete(htdFinal);
    ASSERT_EQ(convert(zip, "other.zip"), 0);
    EXPECT_FALSE(fs::exists(zipPath));
    EXPECT_FALSE(fs::exists(trashed("other.zip")));
}

TEST_F(BuildSfxTest, AnExistingProgramOfTheNameSurvivesAFailedConversion)
{
    testkit::writeFile(exePath(), "the user's own program");
    zm.SFXIcon().SetBytes(std::vector<uint8_t>(100, 1)); // -12 after the stub is written
    EXPECT_EQ(convert(sampleZip()), -12);
    EXPECT_EQ(testkit::readFile(exePath()), "the user's own program");
    EXPECT_FALSE(fs::exists(trashed("pack.exe")));

    // A good conversion replaces it, and the old one can be had back from the trash.
    zm.SFXIcon().Clear();
    EXPECT_EQ(convert(sampleZip()), 0);
    if (TrashIsLookedInto) {
        EXPECT_EQ(testkit::readFile(trashed("pack.exe")), "the user's own program");
    }
    EXPECT_EQ(testkit::readFile(exePath()).substr(0, stub.size()), stub);
}

TEST_F(BuildSfxTest, AFolderWhereTheProgramShouldGoFailsWithoutHarm)
{
    fs::create_directories(exePath());
    const std::string zip = sampleZip();
    EXPECT_EQ(convert(zip), -1);
    // Windows refuses to replace a folder as access denied.
#ifdef _WIN32
    EXPECT_EQ(zm.SFXFailureReason(), "Permission denied");
#else
    EXPECT_EQ(zm.SFXFailureReason(), "Is a directory");
#endif
    EXPECT_TRUE(fs::is_directory(exePath()));
    EXPECT_EQ(testkit::readFile(zipPath), zip);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()),
              3); // stub, zip, folder: no temporary left
}

TEST_F(BuildSfxTest, AFailureTheSystemCausedKeepsItsReason)
{
    if (!testkit::WriteLimit::Supported)
        GTEST_SKIP() << "no limit on a process's writes on this system to fail one with";
    const std::string zip = sampleZip();
    stub += std::string(200000, 'S');
    testkit::writeFile(stubPath, stub);
    {
        // Writes past 100000 bytes fail (EFBIG) while the stub is copied.
        const testkit::WriteLimit limit(100000);
        EXPECT_EQ(convert(zip), -2);
    }
    EXPECT_EQ(zm.SFXFailureReason(), "File too large");
    EXPECT_FALSE(fs::exists(exePath()));
    EXPECT_EQ(testkit::readFile(zipPath), zip);

    // A failure of the conversion's own has none.
    zm.SFXIcon().SetBytes(std::vector<uint8_t>(100, 1));
    EXPECT_EQ(convert(zip), -12);
    EXPECT_EQ(zm.SFXFailureReason(), "");
}

TEST_F(BuildSfxTest, WhatAKilledConversionLeftGoesWithTheNext)
{
    const std::string leftover = testkit::leftoverOfGoneProcess(exePath());
    testkit::writeFile(leftover, stub.substr(0, 100));
    testkit::writeFile(exePath() + ".a1B2c3", "somebody's");
    ASSERT_EQ(convert(sampleZip()), 0);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(exePath() + ".a1B2c3"));
}

TEST_F(BuildSfxTest, CopyingLetsPendingEventsRun)
{
    int calls = 0;
    platform::setProcessEventsHook([&] { ++calls; });
    const bool ok = convert(sampleZip()) == 0;
    platform::setProcessEventsHook({});
    EXPECT_TRUE(ok);
    EXPECT_GE(calls, 3); // the stub, the data part and each entry's names
}

// ---------------------------------------------------------------- routines

// What the kernel lets the copy use: everything; neither copy_file_range nor
// splice (a system without them); splice into a pipe but not out of it into
// the output (a file system that takes no spliced bytes).
enum class Kernel { AsItIs, Refuses, OutputRefusesSplice };

#ifndef _WIN32
// The descriptor this process has open on path, -1 when none.
int descriptorOf(const std::string& path)
{
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) == fs::path(path)) return std::stoi(fd.path().filename().string());
    }
    return -1;
}

// Makes the calls the kernel refuses fail from now on, for this process
// only (a seccomp filter, kept until it ends). outputFd is the descriptor of
// the file written.
bool refuse(Kernel kernel, int outputFd)
{
    if (kernel == Kernel::AsItIs) return true;
    const uint32_t refusal = SECCOMP_RET_ERRNO | (kernel == Kernel::Refuses ? ENOSYS : EINVAL);
    const uint32_t argument = offsetof(seccomp_data, args) + 2 * sizeof(uint64_t); // splice's fd_out, low half
    std::vector<sock_filter> program = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_copy_file_range, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_splice, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, refusal),
    };
    if (kernel == Kernel::OutputRefusesSplice)
        program = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_copy_file_range, 4, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_splice, 0, 2),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, argument),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, uint32_t(outputFd), 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, refusal),
        };
    const sock_fprog filter{uint16_t(program.size()), program.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &filter) == 0;
}
#endif

TEST_F(BuildSfxTest, CopyBytesCounts)
{
    // Long runs are copied by the kernel, short ones through the buffers.
    // copy_file_range copies where source and output positions lie at the
    // same place within a page, splice through a pipe elsewhere (more than
    // one pipe's fill here); a source on another file system (a tmpfs
    // beside the test folder's) makes copy_file_range refuse and splice take
    // over. Where the kernel refuses both, or the output takes no spliced
    // bytes, read and write take over. Bytes read or written through the
    // buffers before the copy must stay in their place. The refusing kernels
    // are played in a child process, one for each.
    const size_t size = TSfxFile::SplicePipeSize + 4099;
    std::string data(size, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = char(i * 7 + (i >> 9));
    std::vector<std::string> sources = {dir.file("src")};
    testkit::writeFile(sources[0], data);
#ifndef _WIN32
    std::string shm = "/dev/shm/trovelin-copy-XXXXXX";
    if (const int fd = ::mkstemp(shm.data()); fd >= 0) {
        ::close(fd);
        testkit::writeFile(shm, data);
        sources.push_back(shm);
    }
#endif
    struct Case {
        std::string source;
        size_t before;
        int64_t count;
        size_t copied;
    };
    const int64_t n = int64_t(size);
#ifdef _WIN32
    // No kernel copy there: every count goes through the buffers, and there
    // is nothing to refuse.
    const bool canRefuse = false;
#else
    // The refusals are played with a seccomp filter, which a kernel may lack.
    const bool canRefuse = ::prctl(PR_GET_SECCOMP, 0, 0, 0, 0) >= 0;
#endif
    for (const Kernel kernel : {Kernel::AsItIs, Kernel::Refuses, Kernel::OutputRefusesSplice}) {
        if (kernel != Kernel::AsItIs && !canRefuse) continue;
        std::vector<Case> cases;
        for (const std::string& source : sources)
            for (const size_t before : {size_t(0), size_t(10), size_t(4096)}) {
                if (kernel == Kernel::AsItIs)
                    for (const int64_t count : {0, 5, 8192, 8193})
                        cases.push_back({source, before, count, size_t(count)});
                cases.push_back({source, before, -1, size});
                cases.push_back({source, before, 65536, 65536});
                cases.push_back({source, before, n - 1, size - 1});
                cases.push_back({source, before, n + 300000, size});
            }
        const auto target = [&](size_t i) {
            return dir.file("dst-" + std::to_string(int(kernel)) + "-" + std::to_string(i));
        };
        // Gives the number of the first case whose copy failed, 0 when none did.
        const auto copyAll = [&] {
#ifndef _WIN32
            bool refusing = false;
#endif
            for (size_t i = 0; i < cases.size(); ++i) {
                const Case& c = cases[i];
                // Each case's files take the same descriptors, so the filter
                // that names the first output names them all.
                TSfxFile in, out;
                std::string head(c.before, '\0');
                if (!in.OpenRead(c.source) || !out.CreateNew(target(i)) || in.Read(head.data(), c.before) != c.before ||
                    out.Write(head.data(), c.before) != c.before)
                    return int(i) + 1;
#ifndef _WIN32
                if (!refusing && !(refusing = refuse(kernel, descriptorOf(target(i))))) return int(i) + 1;
#endif
                if (zm.CopyBytes(in, out, c.count) != 0) return int(i) + 1;
            }
            return 0;
        };
        if (kernel == Kernel::AsItIs) {
            EXPECT_EQ(copyAll(), 0);
        } else {
#ifndef _WIN32
            const pid_t pid = ::fork();
            if (pid == 0) ::_exit(copyAll());
            int status = -1;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kernel " << int(kernel) << ": " << status;
#endif
        }
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const size_t end = std::min(data.size(), c.before + c.copied);
            EXPECT_TRUE(testkit::readFile(target(i)) == data.substr(0, end))
                << c.source << " after " << c.before << ", " << c.count << ", kernel " << int(kernel);
        }
    }
#ifndef _WIN32
    if (sources.size() > 1) ::unlink(shm.c_str());
#endif
    if (!canRefuse) GTEST_SKIP() << "no seccomp in this kernel: the copies were tried only where the kernel makes them";
}

TEST_F(BuildSfxTest, ShellDeleteFileOfAMissingFileGivesMinusOne)
{
    EXPECT_EQ(TZipMaster::ShellDeleteFile(dir.file("nothing.zip"), htdAllowUndo), -1);
    EXPECT_EQ(TZipMaster::ShellDeleteFile(dir.file("nothing.zip"), htdFinal), -1);
    testkit::writeFile(dir.file("x.zip"), "x");
    EXPECT_EQ(TZipMaster::ShellDeleteFile(dir.file("x.zip"), htdAllowUndo), 0);
    EXPECT_FALSE(fs::exists(dir.file("x.zip")));
    if (TrashIsLookedInto) {
        EXPECT_EQ(testkit::readFile(trashed("x.zip")), "x");
    }
}

} // namespace
