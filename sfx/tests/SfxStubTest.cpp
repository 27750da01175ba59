// Our own stub, ZIPSFX.BIN: its layout as BuildSFX needs it, programs made
// from it checked by independent ZIP readers, and those programs run under
// wine: silent extraction, the overwrite modes, the command run afterwards,
// hostile names and damaged payloads; and accented header strings under
// another code page, read back from the window's title.
//
// Wine runs once for the whole suite: one batch file plays every scenario and
// writes each exit code to a file, since starting wine is slow.
#include "SfxFixtures.h"
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "zipmaster/ZipSFX.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <random>

using namespace zipmaster;
using namespace ziptest;
namespace fs = std::filesystem;

namespace {

uint32_t le32at(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t le16at(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

std::string stubBytes() { return testkit::readFile(ZIPSFX_BIN); }

// The files every test archive holds, by name.
std::map<std::string, std::string> payload()
{
    std::mt19937 random(42);
    std::string noise(150000, '\0');
    for (char& c : noise) c = char(random());
    std::string map;
    for (int i = 0; i < 4000; ++i) map += "{ \"classname\" \"light\" \"origin\" \"" + std::to_string(i) + " 0 0\" }\n";
    return {{"maps/a.bsp", noise},
            {"maps/a.map", map},
            {"textures/kp/wall one.tga", std::string(3000, 'w')},
            {"sound/world/drip.wav", "RIFF\0\0\0\0WAVE"},
            {"readme.txt", "Install with the program.\r\n"}};
}

// A deflated archive of the payload, written by Python's zipfile.
bool writePayloadZip(const std::string& folder, const std::string& zipPath)
{
    for (const auto& [name, data] : payload()) testkit::writeFile(folder + "/" + name, data);
    std::string out;
    return testkit::runShell("cd " + testkit::shellQuote(folder) +
                                 " && python3 -c 'import sys,zipfile,os\n"
                                 "z=zipfile.ZipFile(sys.argv[1],\"w\",zipfile.ZIP_DEFLATED)\n"
                                 "for n in sys.argv[2:]: z.write(n)\n"
                                 "z.close()' " +
                                 testkit::shellQuote(zipPath) +
                                 " maps/a.bsp maps/a.map 'textures/kp/wall one.tga' sound/world/drip.wav readme.txt",
                             out) == 0;
}

class StubTest : public ComponentTest {
protected:
    StubTest()
    {
        zm.SetUnattended(true);
        zm.SetHowToDelete(htdFinal);
        zm.SetSFXPath(ZIPSFX_BIN);
    }

    // Converts a copy of zipBytes named name.zip; gives the program's path.
    std::string makeProgram(const std::string& zipBytes, const std::string& name)
    {
        const std::string zip = dir.file(name + ".zip");
        testkit::writeFile(zip, zipBytes);
        zm.SetZipFileName(zip);
        EXPECT_EQ(zm.BuildSFX(), 0) << name;
        return dir.path() + "/" + name + ".exe";
    }
};

TEST_F(StubTest, IsA32BitGuiProgramWithAReplaceableIcon)
{
    const std::string stub = stubBytes();
    ASSERT_GT(stub.size(), 1024u);
    ASSERT_EQ(stub.substr(0, 2), "MZ");
    const size_t pe = le32at(stub, 60);
    ASSERT_EQ(stub.substr(pe, 4), std::string("PE\0\0", 4));
    EXPECT_EQ(le16at(stub, pe + 4), 0x14C);   // i386
    EXPECT_EQ(le16at(stub, pe + 20), 224);    // the standard optional header
    EXPECT_EQ(le16at(stub, pe + 24), 0x10B);  // PE32
    EXPECT_EQ(le16at(stub, pe + 24 + 68), 2); // GUI subsystem

    // Our icon goes in, in place of the stub's own, and the program keeps its size.
    const std::string icon = makeIconFile({{4, 0x3C}});
    zm.SFXIcon().SetBytes({icon.begin(), icon.end()});
    testkit::writeFile(dir.file("src/a.txt"), "alpha");
    const std::string zipBytes = makeZip({.entries = {{.name = "a.txt", .data = "alpha"}}}).bytes;
    const std::string program = makeProgram(zipBytes, "iconic");
    const std::string out = testkit::readFile(program);
    ASSERT_EQ(out.size(), stub.size() + 36 + zipBytes.size()); // the default caption: H = 36
    const size_t at = out.find(icon.substr(22));
    EXPECT_NE(at, std::string::npos);
    EXPECT_LT(at, stub.size());
    EXPECT_EQ(stub.find(icon.substr(22)), std::string::npos);

    // Only the system's own DLLs are imported (when objdump can tell).
    std::string dump;
    if (testkit::runShell("i686-w64-mingw32-objdump -p " + testkit::shellQuote(ZIPSFX_BIN), dump) == 0) {
        std::vector<std::string> dlls;
        for (size_t p = dump.find("DLL Name: "); p != std::string::npos; p = dump.find("DLL Name: ", p + 1))
            dlls.push_back(dump.substr(p + 10, dump.find('\n', p) - p - 10));
        for (const std::string& dll : dlls)
            EXPECT_TRUE(dll == "KERNEL32.dll" || dll == "USER32.dll" || dll == "GDI32.dll" || dll == "msvcrt.dll")
                << dll;
        EXPECT_FALSE(dlls.empty());
    }
}

TEST_F(StubTest, IndependentReadersAcceptEveryProgram)
{
    if (!testkit::haveProgram("python3") || !testkit::haveProgram("unzip")) GTEST_SKIP() << "python3 or unzip missing";
    ASSERT_TRUE(writePayloadZip(dir.file("src"), dir.file("payload.zip")));
    const std::string zipBytes = testkit::readFile(dir.file("payload.zip"));
    zm.SetSFXCaption("Kingpin map");
    zm.SetSFXMessage("\x01Install the map?");
    zm.SetSFXCommandLine("><\\readme.txt");
    const std::string program = makeProgram(zipBytes, "readers");
    EXPECT_EQ(zm.PrefixSize(), stubBytes().size() + 12 + 11 + 17 + 13 + 1 + 2 /* padding */);

    std::string out;
    EXPECT_EQ(testkit::runShell("unzip -t " + testkit::shellQuote(program), out), 0) << out;
    EXPECT_EQ(out.find("extra bytes"), std::string::npos) << out;
    EXPECT_EQ(
        testkit::runShell("python3 -c 'import sys,zipfile; assert zipfile.ZipFile(sys.argv[1]).testzip() is None' " +
                              testkit::shellQuote(program),
                          out),
        0)
        << out;
    if (testkit::haveProgram("7z")) {
        EXPECT_EQ(testkit::runShell("7z t " + testkit::shellQuote(program), out), 0) << out;
        EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
    }
}

// ---------------------------------------------------------------- under wine

std::string windowsPath(const std::string& path)
{
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// How wine can run the stub here, or why it cannot.
struct WineRunner {
    std::string command; // the wine loader to call
    std::string stub;    // the stub to make programs from
    std::string skipReason;
    std::string note;
};

WineRunner findWine()
{
    WineRunner w;
    std::string out;
    const bool run32 = testkit::runShell("/usr/lib/wine/wine --version", out) == 0;
    if (run32) {
        w.command = "/usr/lib/wine/wine";
        w.stub = ZIPSFX_BIN;
        return w;
    }
    // The kernel may refuse 32-bit programs (ia32 emulation off): then the
    // same source built for 64-bit Windows runs under wine64 instead.
    const bool run64 = testkit::runShell("/usr/lib/wine/wine64 --version", out) == 0;
    if (run64 && fs::exists(ZIPSFX64_BIN)) {
        w.command = "/usr/lib/wine/wine64";
        w.stub = ZIPSFX64_BIN;
        w.note = "32-bit programs cannot run on this machine; the stub's 64-bit build runs instead";
        return w;
    }
    w.skipReason = run64 ? "32-bit programs cannot run here and the 64-bit build of the stub is missing"
                         : "wine is not installed (tools/setup installs wine and wine32)";
    return w;
}

// The shell command that runs `what` under wine in the tests' own prefix,
// with a virtual display when asked. One test at a time uses the prefix (a
// lock beside it): CTest may run the wine tests side by side, and the first
// start of a prefix creates it.
std::string underWine(const std::string& what, bool display)
{
    fs::create_directories(SFX_WINEPREFIX);
    return "WINEPREFIX=" + testkit::shellQuote(SFX_WINEPREFIX) +
           " WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' flock " +
           testkit::shellQuote(std::string(SFX_WINEPREFIX) + ".lock") + " timeout 900 " +
           (display ? "xvfb-run -a -s '-screen 0 1024x768x24' " : "") + what;
}

std::string fileText(const std::string& path) { return fs::exists(path) ? testkit::readFile(path) : std::string(); }

TEST_F(StubTest, RunsUnderWine)
{
    if (!testkit::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    if (!wine.note.empty()) std::cerr << "note: " << wine.note << "\n";
    zm.SetSFXPath(wine.stub);

    ASSERT_TRUE(writePayloadZip(dir.file("src"), dir.file("payload.zip")));
    const std::string zipBytes = testkit::readFile(dir.file("payload.zip"));
    const auto files = payload();

    // 1: silent extraction. 2, 3: overwrite never and always over old files.
    zm.SetSFXOverWriteMode(OvrConfirm);
    const std::string plain = makeProgram(zipBytes, "plain");
    zm.SetSFXOverWriteMode(OvrNever);
    const std::string never = makeProgram(zipBytes, "never");
    zm.SetSFXOverWriteMode(OvrAlways);
    const std::string always = makeProgram(zipBytes, "always");
    zm.SetSFXOverWriteMode(OvrConfirm);
    for (const char* out : {"out2", "out3"}) {
        testkit::writeFile(dir.file(std::string(out) + "/maps/a.map"), "old map");
        testkit::writeFile(dir.file(std::string(out) + "/readme.txt"), "old readme");
    }
    // 4: the command afterwards, with "><" for the folder.
    zm.SetSFXCommandLine("cmd.exe|/c copy ><\\readme.txt ><\\ran.txt");
    const std::string command = makeProgram(zipBytes, "command");
    zm.SetSFXCommandLine("");
    // 5: hostile names.
    const std::string hostile = makeProgram(makeZip({.entries = {{.name = "../evil.txt", .data = "evil"},
                                                                 {.name = "/abs-sfx-test.txt", .data = "abs"},
                                                                 {.name = "C:/drive.txt", .data = "drive"},
                                                                 {.name = "ok/../../up.txt", .data = "up"},
                                                                 {.name = "good.txt:stream", .data = "ads"},
                                                                 {.name = "NUL.txt", .data = "dev"},
                                                                 {.name = "sub/con", .data = "dev"},
                                                                 {.name = "good.txt", .data = "good"}}})
                                                .bytes,
                                            "hostile");
    // 8: the window path, which needs nobody when it starts at once and says
    // nothing at the end (run only with a display).
    zm.SetSFXOptions({SFXCheckSize, SFXAutoRun, SFXNoSuccessMsg, SFXHideOverWriteBox});
    const std::string windowed = makeProgram(zipBytes, "windowed");
    zm.SetSFXOptions({SFXCheckSize});
    // 6: a damaged byte in the first file's data; 7: a program cut short.
    std::string damaged = testkit::readFile(plain);
    const size_t dataStart = damaged.size() - zipBytes.size() + 30 + std::string("maps/a.bsp").size();
    for (size_t i = 0; i < 16; ++i) damaged[dataStart + 5000 + i] = char(~damaged[dataStart + 5000 + i]);
    testkit::writeFile(dir.file("damaged.exe"), damaged);
    testkit::writeFile(dir.file("cut.exe"),
                       testkit::readFile(plain).substr(0, damaged.size() - zipBytes.size() + 9000));

    struct Run {
        std::string program, folder;
    };
    const Run runs[] = {{plain, "out1"},
                        {never, "out2"},
                        {always, "out3"},
                        {command, "out4"},
                        {hostile, "deep/out5"},
                        {dir.file("damaged.exe"), "out6"},
                        {dir.file("cut.exe"), "out7"}};
    const bool withDisplay = testkit::haveProgram("xvfb-run");
    std::string batch = "@echo off\r\n";
    for (size_t i = 0; i < std::size(runs) + (withDisplay ? 1 : 0); ++i) {
        const std::string n = std::to_string(i + 1);
        const Run run = i < std::size(runs) ? runs[i] : Run{windowed, "out8"};
        batch += "start /wait " + windowsPath(run.program) + (i < std::size(runs) ? " /S" : "") +
                 " /D=" + windowsPath(dir.path() + "/" + run.folder) +
                 " /L=" + windowsPath(dir.path() + "/log" + n + ".txt") + "\r\n";
        // The redirection first: "echo 2> file" would redirect the error stream.
        batch += ">" + windowsPath(dir.path() + "/rc" + n + ".txt") + " echo %ERRORLEVEL%\r\n";
    }
    batch += "exit /b 0\r\n";
    testkit::writeFile(dir.file("run.bat"), batch);
    std::string out;
    const int rc = testkit::runShell(
        underWine(wine.command + " cmd /c " + testkit::shellQuote(windowsPath(dir.file("run.bat"))), withDisplay), out);
    ASSERT_EQ(rc, 0) << out;
    const auto exitCode = [&](int n) {
        const std::string path = dir.path() + "/rc" + std::to_string(n) + ".txt";
        return fs::exists(path) ? std::atoi(testkit::readFile(path).c_str()) : -1000;
    };
    const auto log = [&](int n) {
        const std::string path = dir.path() + "/log" + std::to_string(n) + ".txt";
        return fs::exists(path) ? testkit::readFile(path) : std::string();
    };

    // 1: every file with its exact bytes.
    EXPECT_EQ(exitCode(1), 0) << log(1);
    for (const auto& [name, data] : files) EXPECT_EQ(testkit::readFile(dir.path() + "/out1/" + name), data) << name;
    // 2: the old files kept, the rest written; 3: all replaced.
    EXPECT_EQ(exitCode(2), 0) << log(2);
    EXPECT_EQ(testkit::readFile(dir.path() + "/out2/maps/a.map"), "old map");
    EXPECT_EQ(testkit::readFile(dir.path() + "/out2/readme.txt"), "old readme");
    EXPECT_EQ(testkit::readFile(dir.path() + "/out2/maps/a.bsp"), files.at("maps/a.bsp"));
    EXPECT_EQ(exitCode(3), 0) << log(3);
    for (const auto& [name, data] : files) EXPECT_EQ(testkit::readFile(dir.path() + "/out3/" + name), data) << name;
    // 4: the command ran in the chosen folder.
    EXPECT_EQ(exitCode(4), 0) << log(4);
    EXPECT_EQ(fs::exists(dir.path() + "/out4/ran.txt") ? testkit::readFile(dir.path() + "/out4/ran.txt") : "(none)",
              files.at("readme.txt"));
    // 5: only the good file, nothing outside the folder, a failing exit code.
    EXPECT_EQ(exitCode(5), 3); // refused entries
    EXPECT_EQ(testkit::readFile(dir.path() + "/deep/out5/good.txt"), "good");
    std::vector<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(dir.path() + "/deep")) written.push_back(e.path().string());
    EXPECT_EQ(written, std::vector<std::string>({dir.path() + "/deep/out5", dir.path() + "/deep/out5/good.txt"}));
    EXPECT_FALSE(fs::exists(dir.path() + "/evil.txt"));
    EXPECT_FALSE(fs::exists(dir.path() + "/up.txt"));
    EXPECT_FALSE(fs::exists("/abs-sfx-test.txt"));
    EXPECT_FALSE(fs::exists(std::string(SFX_WINEPREFIX) + "/drive_c/drive.txt"));
    const std::string refused = log(5);
    for (const char* name :
         {"evil.txt", "abs-sfx-test.txt", "drive.txt", "up.txt", "good.txt:stream", "NUL.txt", "sub\\con"})
        EXPECT_NE(refused.find(name), std::string::npos) << name << " in " << refused;
    // 6: damaged data: a clear failure and no damaged file left.
    EXPECT_TRUE(exitCode(6) == 2 || exitCode(6) == 5) << exitCode(6); // damaged data or CRC error
    EXPECT_FALSE(fs::exists(dir.path() + "/out6/maps/a.bsp"));
    for (const auto& e : fs::recursive_directory_iterator(dir.path() + "/out6")) {
        if (!e.is_regular_file()) continue;
        EXPECT_TRUE(files.count(fs::relative(e.path(), dir.path() + "/out6").string())) << e.path();
    }
    EXPECT_NE(log(6).find("damaged"), std::string::npos) << log(6);
    // 7: cut short: nothing extracted.
    EXPECT_EQ(exitCode(7), 2);
    // 8: through the window, the same files.
    if (withDisplay) {
        EXPECT_EQ(exitCode(8), 0) << log(8);
        for (const auto& [name, data] : files) EXPECT_EQ(testkit::readFile(dir.path() + "/out8/" + name), data) << name;
    }
    EXPECT_FALSE(fs::exists(dir.path() + "/out7/readme.txt"));
    EXPECT_NE(log(7).find("damaged or truncated"), std::string::npos) << log(7);
}

// The command line's "><" names a file inside the chosen folder, whether the
// name after it starts with a backslash or not and whether the folder was
// given with a trailing one: cmd.exe echoes the arguments it was started with
// into a file in its working folder, the chosen one. The 64-bit twin too,
// where the stub itself runs.
TEST_F(StubTest, CommandLineNamesFilesInsideTheFolderUnderWine)
{
    if (!testkit::haveProgram("flock")) GTEST_SKIP() << "flock missing";
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    if (!wine.note.empty()) std::cerr << "note: " << wine.note << "\n";
    const std::string d = dir.path();
    std::vector<std::string> stubs = {wine.stub};
    if (wine.stub != ZIPSFX64_BIN && fs::exists(ZIPSFX64_BIN)) stubs.push_back(ZIPSFX64_BIN);
    zm.SetSFXCommandLine("cmd.exe|/c echo ><Readme.txt ><\\main\\x.txt ><main\\x.txt> said.txt");
    const std::string zipBytes = makeZip({.entries = {{.name = "Readme.txt", .data = "read me"}}}).bytes;
    std::string batch = "@echo off\r\n";
    for (size_t i = 0; i < stubs.size(); ++i) {
        zm.SetSFXPath(stubs[i]);
        const std::string program = makeProgram(zipBytes, "arguments" + std::to_string(i));
        for (const char* folder : {"plain", "trailing\\"})
            batch += "start /wait " + windowsPath(program) + " /S /D=" + windowsPath(d) + "\\" + std::to_string(i) +
                     folder + "\r\n";
    }
    batch += "exit /b 0\r\n";
    testkit::writeFile(dir.file("arguments.bat"), batch);
    std::string out;
    ASSERT_EQ(
        testkit::runShell(
            underWine(wine.command + " cmd /c " + testkit::shellQuote(windowsPath(dir.file("arguments.bat"))), false),
            out),
        0)
        << out;

    for (size_t i = 0; i < stubs.size(); ++i)
        for (const std::string name : {"plain", "trailing"}) {
            const std::string folder = d + "/" + std::to_string(i) + name, w = windowsPath(folder);
            std::string said = fileText(folder + "/said.txt");
            while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == ' ')) said.pop_back();
            EXPECT_EQ(said, w + "\\Readme.txt " + w + "\\main\\x.txt " + w + "\\main\\x.txt") << stubs[i];
            EXPECT_EQ(fileText(folder + "/Readme.txt"), "read me") << folder;
        }
}

// Programs that must write nothing they are asked to, each a row run
// silently with /O in one start of wine: names Windows takes for ports,
// directories whose entries share a record or disagree with it (changed in
// the program after BuildSFX made it, whose own checks are not the stub's),
// and links planted in the folder before the run.
TEST_F(StubTest, RefusesDeviceNamesOverlapsAndLinksUnderWine)
{
    if (!testkit::haveProgram("flock")) GTEST_SKIP() << "flock missing";
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    if (!wine.note.empty()) std::cerr << "note: " << wine.note << "\n";
    zm.SetSFXPath(wine.stub);
    const std::string d = dir.path();

    // COM and LPT with ¹ ² ³: in UTF-8 with its flag, and "²" as the CP437 byte 0xFD.
    const std::string devices =
        makeProgram(makeZip({.entries = {{.name = "COM\xC2\xB9.txt", .data = "dev", .flags = 0x800},
                                         {.name = "LPT\xFD", .data = "dev"},
                                         {.name = "lpt\xC2\xB3.log", .data = "dev", .flags = 0x800},
                                         {.name = "maps/Com\xC2\xB2.bsp", .data = "dev", .flags = 0x800},
                                         {.name = "good.txt", .data = "good"}}})
                        .bytes,
                    "devices");

    // Ten entries of 10 KB, then every central header turned to the first record.
    std::vector<EntryLayout> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({.name = "big" + std::to_string(i) + ".dat", .data = std::string(10240, 'x')});
    const Zip tenZip = makeZip({.entries = ten});
    const std::string overlapPath = makeProgram(tenZip.bytes, "overlap");
    std::string overlap = testkit::readFile(overlapPath);
    for (size_t i = 1; i < 10; ++i) {
        const size_t at = zm.PrefixSize() + tenZip.centralHeaders[i];
        putLe32(overlap, at + 42, zm.PrefixSize() + tenZip.localHeaders[0]);
        overlap[at + 46 + 3] = '0';
    }
    testkit::writeFile(overlapPath, overlap);

    // The second local header names another file than its central header.
    const Zip twoZip = makeZip({.entries = {{.name = "a.txt", .data = "first"}, {.name = "b.txt", .data = "second"}}});
    const std::string renamedPath = makeProgram(twoZip.bytes, "renamed");
    std::string renamed = testkit::readFile(renamedPath);
    renamed[zm.PrefixSize() + twoZip.localHeaders[1] + 30] = 'c';
    testkit::writeFile(renamedPath, renamed);

    // Links in the folder to a folder and a file outside it, at the top and deeper.
    const std::string links =
        makeProgram(makeZip({.entries = {{.name = "evil/x.txt", .data = "through the link"},
                                         {.name = "evil/sub/", .data = ""},
                                         {.name = "main/deep/y.txt", .data = "through the deeper link"},
                                         {.name = "note.txt", .data = "over the file link"},
                                         {.name = "main/good.txt", .data = "good"}}})
                        .bytes,
                    "links");
    testkit::writeFile(d + "/outside/keep.txt", "outside");
    testkit::writeFile(d + "/outside-note.txt", "outside note");
    fs::create_directories(d + "/out-links/main");
    fs::create_directory_symlink(d + "/outside", d + "/out-links/evil");
    fs::create_directory_symlink(d + "/outside", d + "/out-links/main/deep");
    fs::create_symlink(d + "/outside-note.txt", d + "/out-links/note.txt");

    const struct {
        std::string what, program, folder;
    } rows[] = {{"device names", devices, "out-devices"},
                {"overlapping entries", overlapPath, "out-overlap"},
                {"a local header naming another file", renamedPath, "out-renamed"},
                {"links", links, "out-links"}};
    std::string batch = "@echo off\r\n";
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string n = std::to_string(i + 1);
        batch += "start /wait " + windowsPath(rows[i].program) + " /S /O /D=" + windowsPath(d + "/" + rows[i].folder) +
                 " /L=" + windowsPath(d + "/trap" + n + ".txt") + "\r\n>" + windowsPath(d + "/traprc" + n + ".txt") +
                 " echo %ERRORLEVEL%\r\n";
    }
    batch += "exit /b 0\r\n";
    testkit::writeFile(dir.file("traps.bat"), batch);
    // In the C locale wine's OEM code page is 437, where 0xFD is "²".
    std::string out;
    ASSERT_EQ(testkit::runShell(underWine("env LC_ALL=C.UTF-8 " + wine.command + " cmd /c " +
                                              testkit::shellQuote(windowsPath(dir.file("traps.bat"))),
                                          false),
                                out),
              0)
        << out;
    const auto exitCode = [&](int n) { return fileText(d + "/traprc" + std::to_string(n) + ".txt").substr(0, 1); };
    const auto log = [&](int n) { return fileText(d + "/trap" + std::to_string(n) + ".txt"); };
    const auto written = [&](const std::string& folder) {
        std::vector<std::string> names;
        if (fs::exists(d + "/" + folder))
            for (const auto& e : fs::recursive_directory_iterator(d + "/" + folder))
                names.push_back(fs::relative(e.path(), d + "/" + folder).string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // Refused with the same words as COM1, the rest extracted.
    EXPECT_EQ(exitCode(1), "3") << log(1);
    EXPECT_EQ(written("out-devices"), std::vector<std::string>{"good.txt"});
    for (const char* name : {"COM\xC2\xB9.txt", "LPT\xC2\xB2", "lpt\xC2\xB3.log", "maps\\Com\xC2\xB2.bsp"})
        EXPECT_NE(log(1).find(std::string("Refused: ") + name + " (device name)"), std::string::npos)
            << name << " in " << log(1);

    // A damaged archive, and not one file written, not even the folder.
    for (int n : {2, 3}) {
        SCOPED_TRACE(rows[n - 1].what);
        EXPECT_EQ(exitCode(n), "2") << log(n);
        EXPECT_NE(log(n).find("The archive in this program is damaged or truncated."), std::string::npos) << log(n);
        EXPECT_FALSE(fs::exists(d + "/" + rows[n - 1].folder));
    }

    // Nothing outside changed, the links left as they were, the other files written.
    EXPECT_EQ(exitCode(4), "3") << log(4);
    EXPECT_EQ(written("outside"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(fileText(d + "/outside/keep.txt"), "outside");
    EXPECT_EQ(fileText(d + "/outside-note.txt"), "outside note");
    EXPECT_TRUE(fs::is_symlink(d + "/out-links/evil"));
    EXPECT_TRUE(fs::is_symlink(d + "/out-links/main/deep"));
    EXPECT_EQ(fileText(d + "/out-links/main/good.txt"), "good");
    const std::string w = windowsPath(d + "/out-links");
    for (const std::string& refusal : {"Refused: evil\\x.txt (" + w + "\\evil is a link or junction",
                                       "Refused: evil\\sub\\ (" + w + "\\evil is a link or junction",
                                       "Refused: main\\deep\\y.txt (" + w + "\\main\\deep is a link or junction"})
        EXPECT_NE(log(4).find(refusal), std::string::npos) << refusal << " in " << log(4);
    // Wine shows a link to a file as the file: the stub's rename then
    // replaces the link itself, and the file outside stays as it was.
    if (fs::is_symlink(d + "/out-links/note.txt"))
        EXPECT_NE(log(4).find("Refused: note.txt ("), std::string::npos) << log(4);
    else EXPECT_EQ(fileText(d + "/out-links/note.txt"), "over the file link") << log(4);
}

// ---------------------------------------------------------------- finding the game

const char* const kAppPaths = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kingpin.exe";
const std::string kNotGame = "This folder does not look like a Kingpin installation... Extract anyway?";

// "reg add" of one text value, in the 32-bit view that the stub reads.
std::string regAdd(const std::string& key, const std::string& name, const std::string& value)
{
    return "reg add \"" + key + "\" /v " + name + " /t REG_SZ /d \"" + value + "\" /f /reg:32 >nul\r\n";
}

// Removes the keys the detection looks at: all of them, or those that the
// commands `added` set (each start of reg costs wine a second).
std::string regClean(const std::string& added = "")
{
    std::string out;
    for (const std::string& key : {std::string("HKLM\\") + kAppPaths, std::string("HKCU\\") + kAppPaths,
                                   std::string("HKCU\\Software\\Valve"), std::string("HKLM\\SOFTWARE\\GOG.com")})
        if (added.empty() || added.find("\"" + key) != std::string::npos)
            out += "reg delete \"" + key + "\" /f /reg:32 >nul 2>&1\r\n";
    return out;
}

// A folder that looks like an installed Kingpin; pak names the game's file.
void installGame(const std::string& folder, const std::string& pak = "main/pak0.pak")
{
    testkit::writeFile(folder + "/" + pak, "PACK");
}

// Each row: the registry and folders of one computer, then the program run
// silently without /D= (or with it), in one start of wine for all rows.
TEST_F(StubTest, FindsKingpinUnderWine)
{
    if (!testkit::haveProgram("python3") || !testkit::haveProgram("flock")) GTEST_SKIP() << "python3 or flock missing";
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    zm.SetSFXPath(wine.stub);
    ASSERT_TRUE(writePayloadZip(dir.file("src"), dir.file("payload.zip")));
    const std::string program = makeProgram(testkit::readFile(dir.file("payload.zip")), "map");
    const std::string d = dir.path();
    const std::string w = windowsPath(d);

    // The Steam folder as Steam writes it, with forward slashes; its own
    // library has a Kingpin folder without the game, the second has the game
    // in the folder its manifest names.
    std::string steamPath = w + "\\steam";
    for (char& c : steamPath)
        if (c == '\\') c = '/';
    std::string vdfLib2 = w + "\\lib2";
    std::string vdfSteam = w + "\\steam";
    for (std::string* p : {&vdfLib2, &vdfSteam})
        for (size_t at = 0; (at = p->find('\\', at)) != std::string::npos; at += 2) p->insert(at, "\\");
    testkit::writeFile(d + "/steam/steamapps/libraryfolders.vdf",
                       "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + vdfSteam +
                           "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + vdfLib2 +
                           "\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"38430\"\t\t\"1\"\n\t\t}\n\t}\n}\n");
    testkit::writeFile(d + "/steam/steamapps/common/Kingpin/main/config.cfg", "");
    testkit::writeFile(d + "/lib2/steamapps/appmanifest_38430.acf",
                       "\"AppState\"\n{\n\t\"appid\"\t\t\"38430\"\n\t\"installdir\"\t\t\"Kingpin Life of Crime\"\n}\n");
    installGame(d + "/lib2/steamapps/common/Kingpin Life of Crime");
    installGame(d + "/apppath");
    installGame(d + "/user", "MAIN/PAK0.PAK"); // any letter case
    installGame(d + "/gog/Kingpin");
    installGame(d + "/gog/Heretic II"); // another game's folder, not taken for Kingpin's
    fs::create_directories(d + "/empty/main");
    fs::create_directories(d + "/nothing");
    fs::copy_file(program, d + "/nothing/map.exe");

    struct Row {
        std::string what, setup, program, options, found; // found: where the files must land
    };
    const std::string gogKing = regAdd("HKLM\\SOFTWARE\\GOG.com\\Games\\1207659026", "gameName", "Kingpin") +
                                regAdd("HKLM\\SOFTWARE\\GOG.com\\Games\\1207659026", "path", w + "\\gog\\Kingpin");
    const Row rows[] = {
        {"App Paths only", regAdd(std::string("HKLM\\") + kAppPaths, "Path", w + "\\apppath"), program, "", "apppath"},
        {"App Paths under HKCU, ending in ';', the game's file in capitals",
         regAdd(std::string("HKCU\\") + kAppPaths, "Path", w + "\\user;"), program, "", "user"},
        {"Steam, two libraries, the game in the second", regAdd("HKCU\\Software\\Valve\\Steam", "SteamPath", steamPath),
         program, "", "lib2/steamapps/common/Kingpin Life of Crime"},
        {"GOG, after another game",
         regAdd("HKLM\\SOFTWARE\\GOG.com\\Games\\1207658930", "gameName", "Heretic II") +
             regAdd("HKLM\\SOFTWARE\\GOG.com\\Games\\1207658930", "path", w + "\\gog\\Heretic II") + gogKing,
         program, "", "gog/Kingpin"},
        {"an App Path without the game skipped for GOG",
         regAdd(std::string("HKLM\\") + kAppPaths, "Path", w + "\\empty") + gogKing, program, "", "gog/Kingpin"},
        {"nothing found: beside the program", "", d + "/nothing/map.exe", "", "nothing/map"},
        {"/D= overrides a found game", regAdd(std::string("HKLM\\") + kAppPaths, "Path", w + "\\apppath"), program,
         " /D=" + w + "\\chosen", "chosen"},
    };
    std::string batch = "@echo off\r\n" + regClean();
    for (size_t i = 0; i < std::size(rows); ++i) {
        const std::string n = std::to_string(i + 1);
        batch += rows[i].setup + "start /wait " + windowsPath(rows[i].program) + " /S /O" + rows[i].options +
                 " /L=" + w + "\\find" + n + ".txt\r\n" + ">" + w + "\\findrc" + n + ".txt echo %ERRORLEVEL%\r\n" +
                 regClean(rows[i].setup);
    }
    batch += "exit /b 0\r\n";
    testkit::writeFile(dir.file("find.bat"), batch);
    std::string out;
    ASSERT_EQ(
        testkit::runShell(
            underWine(wine.command + " cmd /c " + testkit::shellQuote(windowsPath(dir.file("find.bat"))), false), out),
        0)
        << out;

    const auto files = payload();
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        const std::string n = std::to_string(i + 1);
        const std::string log = fileText(d + "/find" + n + ".txt");
        EXPECT_EQ(fileText(d + "/findrc" + n + ".txt").substr(0, 2), "0\r") << log;
        for (const auto& [name, data] : files)
            EXPECT_TRUE(fileText(d + "/" + rows[i].found + "/" + name) == data) << name;
        std::string where = windowsPath(d + "/" + rows[i].found);
        const bool searched = rows[i].options.empty(), found = rows[i].found != "nothing/map";
        if (searched) {
            EXPECT_NE(
                log.find(found ? "Kingpin found in " + where + "\n" : "Kingpin was not found: choose its folder\n"),
                std::string::npos)
                << log;
        }
        // The folder's own check: only a folder without the game is questioned, and a silent run says so.
        EXPECT_EQ(log.find(kNotGame) != std::string::npos, !found || !searched) << log;
        EXPECT_NE(log.find("5 file(s) extracted to " + where), std::string::npos) << log;
    }
    // Nothing went where the rows did not point.
    EXPECT_FALSE(fs::exists(d + "/steam/steamapps/common/Kingpin/maps"));
    EXPECT_FALSE(fs::exists(d + "/empty/maps"));
    EXPECT_FALSE(fs::exists(d + "/gog/Heretic II/maps"));
}

// ---------------------------------------------------------------- a player's clicks

// The stub's windows driven with keys through the X server, as a player
// would (drive_windows.py plays the steps); the files on disk checked after
// each run.
TEST_F(StubTest, PlayerClicksThroughTheWindows)
{
    if (!testkit::haveProgram("python3") || !testkit::haveProgram("flock") || !testkit::haveProgram("xvfb-run") ||
        !testkit::haveProgram("xdotool"))
        GTEST_SKIP() << "python3, flock, xvfb-run or xdotool missing (tools/setup installs them)";
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    zm.SetSFXPath(wine.stub);
    ASSERT_TRUE(writePayloadZip(dir.file("src"), dir.file("payload.zip")));
    const std::string zipBytes = testkit::readFile(dir.file("payload.zip"));
    const std::string d = dir.path();
    const std::string w = windowsPath(d);
    const std::string title = "Kingpin map";
    zm.SetSFXCaption(title);
    zm.SetSFXOverWriteMode(OvrConfirm);
    const auto program = [&](const std::string& name, const std::string& message, SFXOpts options) {
        zm.SetSFXMessage(message);
        zm.SetSFXOptions(options);
        return windowsPath(makeProgram(zipBytes, name));
    };
    const std::string okOnly = program("okonly", "Welcome to the map.", {SFXCheckSize});
    const std::string okCancel = program("okcancel", "\x01Install the map?", {SFXCheckSize});
    const std::string yesNo = program("yesno", "\x02Install the map?", {SFXCheckSize, SFXAskFiles});
    const std::string plain = program("plain", "", {SFXCheckSize});
    installGame(d + "/game");
    installGame(d + "/over");
    for (const auto& [name, data] : payload()) testkit::writeFile(d + "/over/" + name, "old " + name);

    // One scenario a run: its steps, and the exit code expected.
    std::string script;
    const auto step = [&](std::initializer_list<std::string> fields) {
        std::string line;
        for (const std::string& f : fields) line += (line.empty() ? "" : "\t") + f;
        script += line + "\n";
    };
    const auto start = [&](const std::string& n, const std::string& prog, const std::string& folder) {
        if (folder.empty()) step({"start", d + "/rc" + n, prog, "/L=" + w + "\\log" + n + ".txt"});
        else step({"start", d + "/rc" + n, prog, "/D=" + w + "\\" + folder, "/L=" + w + "\\log" + n + ".txt"});
    };
    const auto reg = [&](const std::string& n, std::initializer_list<std::string> args) {
        std::string line = "start\t" + d + "/rc" + n + "\treg";
        for (const std::string& a : args) line += "\t" + a;
        script += line + "\nend\n";
    };
    const std::string appPath = std::string("HKLM\\") + kAppPaths;
    // 1: the game found through the registry, the OK-only greeting, Extract, the closing message: no typing.
    reg("reg1", {"add", appPath, "/v", "Path", "/t", "REG_SZ", "/d", w + "\\game", "/f", "/reg:32"});
    start("1", okOnly, "");
    step({"new", title}), step({"keys", "Return"}); // the greeting
    step({"new", title}), step({"keys", "Return"}); // the main window: Extract
    step({"new", title}), step({"keys", "Return"}); // "5 file(s) extracted to ..."
    step({"end"});
    reg("reg2", {"delete", appPath, "/f", "/reg:32"});
    // 2: OK/Cancel greeting, Cancel.
    start("2", okCancel, "cancelled");
    step({"new", title}), step({"keys", "Escape"}), step({"end"});
    // 3: Yes/No greeting, No.
    start("3", yesNo, "refused");
    step({"new", title}), step({"keys", "n"}), step({"end"});
    // 4: Yes; the list of files with the second one unchecked; a folder
    // without the game: the question, Yes.
    start("4", yesNo, "picked");
    step({"new", title}), step({"keys", "y"});
    step({"new", title}), step({"keys", "Down", "space", "Return"}); // the list
    step({"new", title}), step({"keys", "Return"});                  // Extract
    step({"new", title}), step({"keys", "y"});                       // "... Extract anyway?"
    step({"new", title}), step({"keys", "Return"}), step({"end"});
    // 5: every existing file asked about: Yes, No, then Cancel keeps that one and the rest.
    start("5", plain, "over");
    step({"new", title}), step({"keys", "Return"});
    step({"new", title}), step({"keys", "y"});
    step({"new", title}), step({"keys", "n"});
    step({"new", title}), step({"keys", "Escape"});
    step({"new", title}), step({"keys", "Return"}), step({"end"});
    // 6: the folder chooser opened and cancelled; Extract; No to the
    // question goes back to the window; Extract again, Yes.
    start("6", plain, "browsed");
    step({"new", title}), step({"keys", "shift+Tab", "shift+Tab", "space"}); // "..."
    step({"new", "Browse for Folder"}), step({"keys", "Escape"});
    step({"back", title}), step({"keys", "Return"});
    step({"new", title}), step({"keys", "n"});
    step({"back", title}), step({"keys", "Return"});
    step({"new", title}), step({"keys", "y"});
    step({"new", title}), step({"keys", "Return"}), step({"end"});
    testkit::writeFile(dir.file("clicks.txt"), script);

    std::string out;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(testkit::runShell(underWine("python3 " + testkit::shellQuote(DRIVE_WINDOWS_PY) + " " +
                                              testkit::shellQuote(dir.file("clicks.txt")) + " " + wine.command,
                                          true),
                                out),
              0)
        << out;
    std::cerr << "note: the window runs took "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()
              << " s\n";
    const auto rc = [&](const std::string& n) { return fileText(d + "/rc" + n); };
    const auto log = [&](const std::string& n) { return fileText(d + "/log" + n + ".txt"); };
    const auto files = payload();

    EXPECT_EQ(rc("reg1"), "0") << out;
    EXPECT_EQ(rc("1"), "0") << out << log("1");
    EXPECT_NE(log("1").find("Kingpin found in " + w + "\\game\n"), std::string::npos) << log("1");
    EXPECT_NE(log("1").find("5 file(s) extracted to " + w + "\\game\n"), std::string::npos) << log("1");
    for (const auto& [name, data] : files) EXPECT_TRUE(fileText(d + "/game/" + name) == data) << name;

    for (const char* n : {"2", "3"}) EXPECT_EQ(rc(n), "1") << n << out;
    EXPECT_FALSE(fs::exists(d + "/cancelled"));
    EXPECT_FALSE(fs::exists(d + "/refused"));

    EXPECT_EQ(rc("4"), "0") << out << log("4");
    for (const auto& [name, data] : files)
        EXPECT_TRUE(fileText(d + "/picked/" + name) == (name == "maps/a.map" ? "" : data)) << name;
    EXPECT_FALSE(fs::exists(d + "/picked/maps/a.map"));
    EXPECT_NE(log("4").find("4 file(s) extracted to " + w + "\\picked\n"), std::string::npos) << log("4");

    EXPECT_EQ(rc("5"), "0") << out << log("5");
    EXPECT_TRUE(fileText(d + "/over/maps/a.bsp") == files.at("maps/a.bsp"));
    for (const char* name : {"maps/a.map", "textures/kp/wall one.tga", "sound/world/drip.wav", "readme.txt"})
        EXPECT_EQ(fileText(d + "/over/" + name), std::string("old ") + name) << name;

    EXPECT_EQ(rc("6"), "0") << out << log("6");
    for (const auto& [name, data] : files) EXPECT_TRUE(fileText(d + "/browsed/" + name) == data) << name;
}

// The header's strings are Windows-1252 whatever the system's code page: the
// program runs under a Russian locale (code page 1251, where 0xFC is not "ü"
// but "ь"), shows its greeting, and the title of that window is read back
// from the X server.
TEST_F(StubTest, CaptionAndGreetingKeepTheirLettersUnderAnotherCodePage)
{
    const WineRunner wine = findWine();
    if (!wine.skipReason.empty()) GTEST_SKIP() << wine.skipReason;
    if (!testkit::haveProgram("xvfb-run") || !testkit::haveProgram("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is missing: no window title to read (tools/setup installs them)";
    if (!wine.note.empty()) std::cerr << "note: " << wine.note << "\n";
    zm.SetSFXPath(wine.stub);

    // A locale named ru_RU is all wine needs to pick code page 1251; it is
    // made here, from the C locale, so the system needs none installed.
    std::string out, locale = "LC_ALL=C.UTF-8 ";
    if (testkit::runShell("localedef -i C -f UTF-8 " + testkit::shellQuote(dir.file("locales/ru_RU.UTF-8")), out) == 0)
        locale = "LOCPATH=" + testkit::shellQuote(dir.file("locales")) + " LC_ALL=ru_RU.UTF-8 ";
    else
        std::cerr << "note: no Russian locale could be made (" << out << "); the program runs in code page 1252 only\n";

    const std::string caption =
        "Installer f\xC3\xBCr Karte \xE2\x80\x93 Gr\xC3\xB6\xC3\x9F"
        "e \xE2\x82\xAC";
    zm.SetSFXCaption(caption);
    zm.SetSFXMessage(
        "Gr\xC3\xBC\xC3\x9F"
        "e, Spieler!");
    zm.SetSFXDefaultDir(windowsPath(dir.path() + "/Karte Gr\xC3\xB6\xC3\x9F"
                                                 "e"));
    zm.SetSFXOptions({SFXCheckSize, SFXAutoRun, SFXNoSuccessMsg});
    const std::string program =
        makeProgram(makeZip({.entries = {{.name = "maps/a.bsp", .data = "map"}}}).bytes, "umlaut");
    EXPECT_TRUE(messages.empty());

    // Wait for the greeting, read its title, answer it with Return (again
    // while it stays: the first key may come before it takes input).
    testkit::writeFile(dir.file("greet.sh"), R"(exe=$1 log=$2 title=$3
timeout 300 "$WINE" "$exe" "/L=$log" &
pid=$!
i=0
while [ $i -lt 1200 ] && kill -0 $pid 2>/dev/null; do
  id=$(xdotool search --onlyvisible --name Installer 2>/dev/null | head -n 1)
  [ -n "$id" ] && break
  sleep 0.25; i=$((i + 1))
done
if [ -n "$id" ]; then
  xdotool getwindowname "$id" >"$title"
  n=0
  while [ $n -lt 30 ] && xdotool getwindowname "$id" >/dev/null 2>&1; do
    sleep 1; xdotool key --window "$id" Return; n=$((n + 1))
  done
fi
wait $pid
)");
    const int rc =
        testkit::runShell(underWine("env WINE=" + wine.command + " " + locale + "xvfb-run -a sh " +
                                        testkit::shellQuote(dir.file("greet.sh")) + " " + testkit::shellQuote(program) +
                                        " " + testkit::shellQuote(windowsPath(dir.file("log.txt"))) + " " +
                                        testkit::shellQuote(dir.file("title.txt")),
                                    false),
                          out);
    const std::string log = fs::exists(dir.file("log.txt")) ? testkit::readFile(dir.file("log.txt")) : "";
    ASSERT_TRUE(fs::exists(dir.file("title.txt"))) << "the greeting never showed: " << out << log;
    EXPECT_EQ(testkit::readFile(dir.file("title.txt")), caption + "\n");
    EXPECT_EQ(rc, 0) << out << log;
    EXPECT_EQ(testkit::readFile(dir.path() + "/Karte Gr\xC3\xB6\xC3\x9F"
                                             "e/maps/a.bsp"),
              "map")
        << log;
}

} // namespace
