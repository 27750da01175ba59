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
        // strndup reads no more than it is told.
        const std::string prelude =
            "source " + testkit::shellQuote(XDRIVE_SH) +
            "\nset -e\nexport ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0\"\n"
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
    // Setup, the fifth item; then the program started anew with one map of
    // the series, packed.
    const int rc = scenario(R"sh(
"$TROVELIN" &
main=$(find_window '^Trovelin$')
press "$main" alt+s
sleep 0.5
xdotool key Down Down Down Down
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
