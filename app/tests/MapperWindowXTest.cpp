// The real program in a real X server (Xvfb, 1280 x 900), driven by a
// user's keys and clicks through xdotool: maps given on the command line,
// a large pack cancelled from the progress window, Enter in the dialogs.
#include "MapperWindow.h"
#include "TestIcons.h"

#include "testkit/Shell.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

class MapperWindowX : public MapperWindow {
protected:
    void SetUp() override
    {
        if (!testkit::haveProgram("xvfb-run") || !testkit::haveProgram("xdotool"))
            GTEST_SKIP() << "xvfb-run or xdotool is missing (tools/setup installs them)";
        MapperWindow::SetUp();
    }

    // Runs the scenario (bash with the functions of xdrive.sh, the program
    // as $TROVELIN, in the application folder) under its own X server; its
    // exit code, with what it wrote in output. The program is stopped
    // when the scenario ends. It gets the X server, not the tests' offscreen
    // screens.
    int scenario(const std::string& body, std::string& output, const std::string& environment = "")
    {
        // In the sanitizers' build: libxkbcommon-x11 hands strndup an atom
        // name without its NUL, which strict string checks flag although
        // strndup reads no more than it is told; and the desktop bus library
        // may leave a buffer at exit (lsan-system.supp).
        const std::string prelude =
            "source " + testkit::shellQuote(XDRIVE_SH) +
            "\nset -e\nexport ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0\"\n"
            "export LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=" +
            std::string(LSAN_SYSTEM_SUPP) +
            "\"\n"
            "TROVELIN=" +
            testkit::shellQuote(TROVELIN_PROGRAM) + "\ntrap 'kill $(jobs -p) 2>/dev/null || true' EXIT\n";
        testkit::writeFile(app.file("scenario.sh"), prelude + body);
        return testkit::runShell("cd " + testkit::shellQuote(app.path()) + " && env -u QT_QPA_PLATFORM " + environment +
                                     " timeout 300 xvfb-run -a -s '-screen 0 1280x900x24' bash scenario.sh 2>&1",
                                 output);
    }
};

std::string bytesOf(const std::string& path) { return fs::exists(path) ? testkit::readFile(path) : "(none)"; }

} // namespace

TEST_F(MapperWindowX, ALargePackCancelledFromTheProgressWindowKeepsTheOldArchive)
{
    testkit::writeLargeTexture(install + "/main/textures/custom/huge.tga", 150u << 20);
    app.write("kingpin/main/maps/huge.bsp",
              testkit::makeBsp({{"custom/huge"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    const std::string archive = app.path() + "/release.zip";
    std::string out;
    ASSERT_EQ(testkit::runShell("cd " + testkit::shellQuote(install + "/main") + " && zip -q " +
                                    testkit::shellQuote(archive) + " maps/huge.bsp",
                                out),
              0)
        << out;
    const std::string before = bytesOf(archive);

    const int rc = scenario(R"sh(
"$TROVELIN" kingpin/main/maps/huge.bsp &
main=$(find_window '^Trovelin$')
extract_to "$main" "$PWD/release.zip"
progress=$(find_window '^Packing into ZIP$')
sleep 1
press "$progress" Return
pressed=$(now_ms)
info=$(find_window '^Information$')
echo -n "$(( $(now_ms) - pressed ))" >cancel-ms.txt
press "$info" Return
wait_gone "$info"
)sh",
                            out);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_TRUE(bytesOf(archive) == before) << "the archive changed";
    for (const auto& e : fs::directory_iterator(app.path()))
        EXPECT_EQ(e.path().filename().string().find("release.zip."), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(app.path() + "/release.exe"));
    std::cerr << "note: the cancel ended the run " << bytesOf(app.file("cancel-ms.txt")).c_str()
              << " ms after Cancel was pressed\n";
}

TEST_F(MapperWindowX, MapsGivenOnTheCommandLineAreListedAndPacked)
{
    app.write("kingpin/main/maps/one.bsp", testkit::makeBsp({{"custom/one"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    app.write("kingpin/main/maps/two.bsp", testkit::makeBsp({{"custom/two"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    app.write("kingpin/main/textures/custom/one.tga", "1");
    app.write("kingpin/main/textures/custom/two.tga", "2");
    std::string out;
    // One map by a relative name, one by its full name.
    const int rc = scenario(R"sh(
"$TROVELIN" kingpin/main/maps/one.bsp "$PWD/kingpin/main/maps/two.bsp" &
main=$(find_window '^Trovelin$')
extract_to "$main" "$PWD/release.zip"
info=$(find_window '^Information$')
press "$info" Return
wait_gone "$info"
)sh",
                            out);
    ASSERT_EQ(rc, 0) << out;
    ASSERT_EQ(testkit::runShell("unzip -Z1 " + testkit::shellQuote(app.file("release.zip")) + " | sort", out), 0)
        << out;
    EXPECT_EQ(out,
              "main/maps/one.bsp\nmain/maps/two.bsp\nmain/textures/custom/one.tga\nmain/textures/custom/two.tga\n");
}
TEST_F(MapperWindowX, EnterPressesOkInTheDialogsAtOneAndAHalfTimesTheSize)
{
    app.write("other/main/pak0.pak", testkit::makePak({{"textures/stock/wall.tga", "t"}}));
    fs::create_directories(install + "/main/maps");      // the map folder of the settings
    app.write("trovelin.ico", packtest::iconFile(0x11)); // the two icons SFX Options offers
    app.write("sfx.ico", packtest::iconFile(0x22));
    std::string out;
    // Setup Path: a new Kingpin folder typed, then Enter. SFX Options: Enter
    // alone, which writes its settings. Each window within the screen.
    const int rc = scenario(R"sh(
"$TROVELIN" &
main=$(find_window '^Trovelin$')
press "$main" alt+s
sleep 0.5
xdotool key Return
path=$(find_window '^Setup Path$')
geometry "$path" >path-geometry.txt
press "$path" ctrl+a
type_into "$path" "$PWD/other"
press "$path" Return
wait_gone "$path"
press "$main" alt+s
sleep 0.5
xdotool key Down
sleep 0.3
xdotool key Return
sfx=$(find_window '^SFX Options$')
geometry "$sfx" >sfx-geometry.txt
press "$sfx" Return
wait_gone "$sfx"
)sh",
                            out, "QT_SCALE_FACTOR=1.5");
    ASSERT_EQ(rc, 0) << out;
    const std::string ini = testkit::readFile(app.ini());
    EXPECT_NE(ini.find("KingpinInstallPath=" + app.path() + "/other"), std::string::npos) << ini;
    EXPECT_NE(ini.find("[SFX]"), std::string::npos) << ini;
    for (const char* name : {"path-geometry.txt", "sfx-geometry.txt"}) {
        int x = -1, y = -1, w = 0, h = 0;
        std::istringstream(testkit::readFile(app.file(name))) >> x >> y >> w >> h;
        EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 900)
            << name << ": " << x << " " << y << " " << w << " x " << h;
    }
}

TEST_F(MapperWindowX, TheVerificationReportAfterPackingAndFromTheFileMenuAtOneAndAHalfTimesTheSize)
{
    app.write("kingpin/main/pak0.pak",
              testkit::makePak({{"textures/stock/wall.tga", "t"}, {"textures/my/door.tga", "the game's"}}));
    app.write("kingpin/main/maps/mine.bsp", testkit::makeBsp({{"my/door"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    app.write("kingpin/main/textures/my/door.tga", "mine");
    app.write("trovelin.ini", testkit::readFile(app.ini()) + "[Options]\nVerifyAfterPacking=1\n");
    std::string out;
    // Packed, "Done.", the report; Enter closes it. Then "Verify Release..."
    // (File menu, two up from the bottom) on the same archive; Escape closes.
    const int rc = scenario(R"sh(
"$TROVELIN" kingpin/main/maps/mine.bsp &
main=$(find_window '^Trovelin$')
extract_to "$main" "$PWD/release.zip"
info=$(find_window '^Information$')
press "$info" Return
report=$(find_window '^Verification Report$')
geometry "$report" >report-geometry.txt
press "$report" Return
wait_gone "$report"
press "$main" alt+f
sleep 0.5
xdotool key Up Up Return
open=$(find_window '^Verify Release$')
press "$open" ctrl+a
type_into "$open" "$PWD/release.zip"
press "$open" Return
report=$(find_window '^Verification Report$')
press "$report" Escape
wait_gone "$report"
)sh",
                            out, "QT_SCALE_FACTOR=1.5");
    ASSERT_EQ(rc, 0) << out;
    int x = -1, y = -1, w = 0, h = 0;
    std::istringstream(testkit::readFile(app.file("report-geometry.txt"))) >> x >> y >> w >> h;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 900) << x << " " << y << " " << w << " x " << h;
}

TEST_F(MapperWindowX, CtrlQQuitsAndTheWindowComesBackWithinTheScreenAtALargerScale)
{
    std::string out;
    // Made large at scale 1 and quit with Ctrl+Q (the place is kept); at 1.5
    // the same place would reach past the screen's edges.
    const int rc = scenario(R"sh(
"$TROVELIN" &
program=$!
main=$(find_window '^Trovelin$')
xdotool windowsize --sync "$main" 1100 800
xdotool windowmove --sync "$main" 150 80
sleep 0.5
press "$main" ctrl+q
wait_gone "$main"
wait "$program"
cp trovelin.ini first.ini
QT_SCALE_FACTOR=1.5 "$TROVELIN" &
program=$!
main=$(find_window '^Trovelin$')
sleep 0.5
geometry "$main" >main-geometry.txt
press "$main" ctrl+q
wait_gone "$main"
wait "$program"
)sh",
                            out);
    ASSERT_EQ(rc, 0) << out;
    const std::string first = testkit::readFile(app.file("first.ini"));
    EXPECT_NE(first.find("Width=1100\nHeight=800\n"), std::string::npos) << first;
    int x = -1, y = -1, w = 0, h = 0;
    std::istringstream(testkit::readFile(app.file("main-geometry.txt"))) >> x >> y >> w >> h;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 900) << x << " " << y << " " << w << " x " << h;
}

TEST_F(MapperWindowX, ReleaseNotesTypedInTheDialogArePackedWithTheRelease)
{
    app.write("kingpin/main/maps/dock.bsp",
              testkit::makeBsp({{"custom/one"}, "{\n\"classname\" \"worldspawn\"\n\"message\" \"Night Dock\"\n}\n"}));
    app.write("kingpin/main/textures/custom/one.tga", "1");
    // An author of earlier releases, whose name Windows-1252 holds in one byte.
    app.write("trovelin.ini", testkit::readFile(app.ini()) + "[Readme]\nAuthor=Zoë\n");
    std::string out;
    // "Release Notes..." by its access key: the author kept, contact and two
    // lines of description typed, OK by Enter in a one-line field; then
    // "Pack Notes" and "Extract to ZIP...". At one and a half times the
    // size, so that the dialog has to fit the screen.
    const int rc = scenario(R"sh(
"$TROVELIN" kingpin/main/maps/dock.bsp &
main=$(find_window '^Trovelin$')
press "$main" alt+s
sleep 0.5
xdotool key n
notes=$(find_window '^Release Notes$')
geometry "$notes" >notes-geometry.txt
press "$notes" Tab
type_into "$notes" "zoe@example.org"
press "$notes" Tab
type_into "$notes" "Line one"
press "$notes" Return
type_into "$notes" "Line two"
press "$notes" shift+Tab
press "$notes" Return
wait_gone "$notes"
press "$main" alt+s
sleep 0.5
xdotool key t
extract_to "$main" "$PWD/release.zip"
info=$(find_window '^Information$')
press "$info" Return
wait_gone "$info"
)sh",
                            out, "QT_SCALE_FACTOR=1.5");
    ASSERT_EQ(rc, 0) << out;
    int x = -1, y = -1, w = 0, h = 0;
    std::istringstream(testkit::readFile(app.file("notes-geometry.txt"))) >> x >> y >> w >> h;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1280 && y + h <= 900) << x << " " << y << " " << w << " x " << h;

    // Author and contact remembered, the description only for this release.
    const std::string ini = testkit::readFile(app.ini());
    for (const char* line : {"Author=Zoë", "Contact=zoe@example.org", "PackNotes=1"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
    EXPECT_EQ(ini.find("Description"), std::string::npos) << ini;

    // Python's zipfile, every CRC checked: the notes in Windows-1252 with CR LF.
    ASSERT_EQ(testkit::runShell("python3 -c 'import zipfile; z = zipfile.ZipFile(\"" + app.file("release.zip") +
                                    "\"); assert z.testzip() is None; print(z.namelist()); "
                                    "t = z.read(\"main/maps/dock.txt\"); print(t.count(b\"\\n\") == "
                                    "t.count(b\"\\r\\n\")); print(repr(t))'",
                                out),
              0)
        << out;
    EXPECT_EQ(out.substr(0, out.find("\nTrue\n") + 6),
              "['main/maps/dock.bsp', 'main/textures/custom/one.tga', 'main/maps/dock.txt']\nTrue\n")
        << out;
    for (const char* expected : {"Title           : Night Dock\\r\\n", "Author          : Zo\\xeb\\r\\n",
                                 "E-mail or web   : zoe@example.org\\r\\n", "  Line one\\r\\n  Line two\\r\\n"})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << " in\n" << out;
}

TEST_F(MapperWindowX, FollowNextMapsTurnedOnByKeysPacksTheSeries)
{
    for (const auto& [name, next] : {std::pair{"one", "two"}, {"two", "one+gone"}}) {
        app.write(
            "kingpin/main/maps/" + std::string(name) + ".bsp",
            testkit::makeBsp({{"custom/" + std::string(name)},
                              "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"" + std::string(next) + "\"\n}\n"}));
        app.write("kingpin/main/textures/custom/" + std::string(name) + ".tga", name);
    }
    std::string out;
    // Setup, the eighth item; then the program started anew with one map of
    // the series, packed.
    const int rc = scenario(R"sh(
"$TROVELIN" &
main=$(find_window '^Trovelin$')
press "$main" alt+s
sleep 0.5
xdotool key Down Down Down Down Down Down Down
sleep 0.3
xdotool key Return
sleep 0.5
kill %1
wait %1 || true
"$TROVELIN" kingpin/main/maps/one.bsp &
main=$(find_window '^Trovelin$')
extract_to "$main" "$PWD/release.zip"
info=$(find_window '^Information$')
press "$info" Return
wait_gone "$info"
)sh",
                            out);
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(testkit::readFile(app.ini()).find("FollowNextMaps=1"), std::string::npos);
    ASSERT_EQ(testkit::runShell("unzip -Z1 " + testkit::shellQuote(app.file("release.zip")) + " | sort", out), 0)
        << out;
    EXPECT_EQ(out,
              "main/maps/one.bsp\nmain/maps/two.bsp\nmain/textures/custom/one.tga\nmain/textures/custom/two.tga\n");
}

TEST_F(MapperWindowX, AMapClickedAndALineLeftOutWithTheDeleteKeyAtBothScales)
{
    app.write("kingpin/main/textures/own/here.tga", "h");
    app.write("kingpin/main/textures/own/yard.tga", "y");
    app.write("kingpin/main/maps/street.bsp", testkit::makeBsp({{"own/here"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    app.write("kingpin/main/maps/yard.bsp", testkit::makeBsp({{"own/yard"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
    for (const char* scale : {"1", "1.5"}) {
        SCOPED_TRACE(scale);
        std::string out;
        // A click on the Map List's first map, one into the custom list;
        // then the keyboard: the fourth line (the yard texture) left out
        // with Delete, and "Extract to ZIP...". Places in the window's own
        // pixels, times the scale.
        const int rc = scenario(R"sh(
at() { xdotool mousemove --window "$1" "$(awk "BEGIN{print int($2*$QT_SCALE_FACTOR)}")" "$(awk "BEGIN{print int($3*$QT_SCALE_FACTOR)}")" click 1; }
rm -f release.zip
"$TROVELIN" kingpin/main/maps/street.bsp kingpin/main/maps/yard.bsp &
main=$(find_window '^Trovelin$')
sleep 1
at "$main" 40 74
sleep 0.3
at "$main" 300 58
sleep 0.3
press "$main" ctrl+Home Down Down Down Delete
sleep 0.3
extract_to "$main" "$PWD/release.zip"
info=$(find_window '^Information$')
press "$info" Return
wait_gone "$info"
)sh",
                                out, std::string("QT_SCALE_FACTOR=") + scale);
        ASSERT_EQ(rc, 0) << out;
        ASSERT_EQ(testkit::runShell("unzip -Z1 " + testkit::shellQuote(app.file("release.zip")) + " | sort", out), 0)
            << out;
        EXPECT_EQ(out, "main/maps/street.bsp\nmain/maps/yard.bsp\nmain/textures/own/here.tga\n");
    }
}
