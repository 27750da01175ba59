// An installed Trovelin, as a user gets it: `cmake --install` into a
// temporary prefix, and the Debian package made by CPack and unpacked. The
// installed programs run from a folder of their own with a HOME of their own,
// on a map of their own, with the installed library and stub; the window started as
// the menu entry starts it makes and seeds the per-user folder; the
// validators accept the menu entry, the metainfo, the manual pages and the
// package.
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The environment of a user who has never run Trovelin: a HOME of their own,
// no XDG folders, the installed programs first on PATH.
std::string userEnv(const std::string& prefix, const std::string& home)
{
    return "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u LD_LIBRARY_PATH HOME=" + testkit::shellQuote(home) +
           " PATH=" + testkit::shellQuote(prefix + "/bin:/usr/bin:/bin") + " ";
}

// The files an installed tree must hold, below its prefix.
const char* const InstalledFiles[] = {
    "bin/trovelin",
    "bin/trovelin-cli",
    "share/trovelin/ZIPSFX.BIN",
    "share/trovelin/trovelin.ico",
    "share/trovelin/sfx.ico",
    "share/applications/org.example.trovelin.Trovelin.desktop",
    "share/metainfo/org.example.trovelin.Trovelin.metainfo.xml",
    "share/icons/hicolor/32x32/apps/trovelin.png",
    "share/icons/hicolor/128x128/apps/trovelin.png",
    "share/icons/hicolor/scalable/apps/trovelin.svg",
    "share/man/man1/trovelin.1.gz",
    "share/man/man1/trovelin-cli.1.gz",
    "share/doc/trovelin/copyright",
};

// The compression library below the prefix ("" when there is none).
std::string installedLibrary(const std::string& prefix)
{
    for (const auto& entry : fs::recursive_directory_iterator(prefix))
        if (entry.path().filename() == "libzipdll.so") return entry.path().string();
    return {};
}

void expectInstalledFiles(const std::string& prefix)
{
    for (const char* file : InstalledFiles) EXPECT_TRUE(fs::is_regular_file(prefix + "/" + file)) << file;
    EXPECT_NE(installedLibrary(prefix), "");
    EXPECT_EQ(testkit::readFile(prefix + "/share/trovelin/trovelin.ico"),
              testkit::readFile(TROVELIN_BINARY_DIR "/data/trovelin.ico"));
}

// trovelin-cli list, pack and sfx on a map, from a fresh folder with a fresh
// HOME: the pack must load the installed library (the dynamic linker says
// which file it opened) and sfx must find the installed stub.
void packMap(const std::string& prefix)
{
    testkit::TempDir work, home;
    const std::string env = "cd " + testkit::shellQuote(work.path()) + " && " + userEnv(prefix, home.path());
    // The game: a map with custom textures, a sky and a sound, and a file
    // for each custom name it uses.
    testkit::BspContent map;
    map.textures = {"office/wall_a", "office/desk", "office/window"};
    map.entities =
        "{\n\"classname\" \"worldspawn\"\n\"sky\" \"officesky\"\n}\n"
        "{\n\"classname\" \"target_speaker\"\n\"noise\" \"office/fan.wav\"\n}\n";
    testkit::writeFile(work.file("kingpin/main/maps/office.bsp"), testkit::makeBsp(map));
    std::string out;
    for (const char* list : {"skys.txt", "sounds.txt", "textures.txt"}) testkit::writeFile(work.file(list), "");
    ASSERT_EQ(testkit::runShell(env + "trovelin-cli list kingpin/main/maps/office.bsp", out), 0) << out;
    std::istringstream lines(out);
    int files = 0;
    for (std::string line; std::getline(lines, line); ++files) {
        ASSERT_EQ(line.rfind("/main/", 0), 0u) << line;
        if (!fs::exists(work.path() + "/kingpin" + line)) testkit::writeFile(work.file("kingpin" + line), line);
    }
    ASSERT_GT(files, 2) << out;

    fs::create_directories(work.path() + "/out");
    ASSERT_EQ(
        testkit::runShell(
            env + "LD_DEBUG=libs trovelin-cli pack -o out/map.zip --install kingpin kingpin/main/maps/office.bsp", out),
        0)
        << out;
    // The dynamic linker's report names the library file it started.
    std::string loaded;
    std::istringstream report(out);
    for (std::string line; std::getline(report, line);) {
        const size_t at = line.find("calling init: ");
        if (at != std::string::npos && line.ends_with("/libzipdll.so")) loaded = line.substr(at + 14);
    }
    ASSERT_NE(loaded, "") << out;
    EXPECT_TRUE(fs::equivalent(loaded, installedLibrary(prefix))) << loaded << " is the installed library";
    ASSERT_EQ(testkit::runShell("unzip -tqq " + testkit::shellQuote(work.path() + "/out/map.zip"), out), 0) << out;

    ASSERT_EQ(testkit::runShell(env + "XDG_DATA_HOME=" + testkit::shellQuote(home.path() + "/data") +
                                    " trovelin-cli sfx out/map.zip",
                                out),
              0)
        << out;
    EXPECT_NE(out.find("out/map.exe"), std::string::npos) << out;
    EXPECT_EQ(testkit::readFile(work.path() + "/out/map.exe").substr(0, 2), "MZ");
    ASSERT_EQ(testkit::runShell("unzip -tqq " + testkit::shellQuote(work.path() + "/out/map.exe"), out), 0) << out;
    ASSERT_EQ(testkit::runShell(env + "trovelin-cli ls out/map.exe", out), 0) << out;
    EXPECT_NE(out.find("main/maps/office.bsp"), std::string::npos) << out;
}

enum class Start { Menu, MenuWithXdgDataHome, Shell };

// The window as the menu entry starts it (its Exec line, from a folder that
// is not the application folder): once the per-user folder holds both icons
// the program must be running in it, as its working directory. Started from
// a shell in a fresh folder, that folder is the application folder and gets
// the icons.
void startFrom(const std::string& prefix, Start start)
{
    testkit::TempDir elsewhere, home;
    std::string exec;
    std::ifstream entry(prefix + "/share/applications/org.example.trovelin.Trovelin.desktop");
    for (std::string line; std::getline(entry, line);)
        if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    ASSERT_EQ(exec, "trovelin --user-folder %F");
    exec.erase(exec.size() - 3); // as a launcher given no files expands it
    if (start == Start::Shell) exec = "trovelin";
    const bool withXdgDataHome = start == Start::MenuWithXdgDataHome;
    const std::string folder = start == Start::Shell ? elsewhere.path()
                               : withXdgDataHome     ? home.path() + "/data/trovelin"
                                                     : home.path() + "/.local/share/trovelin";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string command =
            "cd " + testkit::shellQuote(elsewhere.path()) + " && exec " + userEnv(prefix, home.path()) +
            (withXdgDataHome ? "XDG_DATA_HOME=" + testkit::shellQuote(home.path() + "/data") + " " : "") +
            "QT_QPA_PLATFORM=offscreen " + exec + " >/dev/null 2>&1";
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    bool seeded = false;
    std::string cwd;
    for (int i = 0; i < 300 && !seeded; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::error_code error;
        cwd = fs::read_symlink("/proc/" + std::to_string(child) + "/cwd", error).string();
        seeded = fs::exists(folder + "/trovelin.ico") && fs::exists(folder + "/sfx.ico") && cwd == folder;
        int status = 0;
        if (!seeded && ::waitpid(child, &status, WNOHANG) == child) {
            ADD_FAILURE() << "the program ended with status " << status;
            return;
        }
    }
    // Still running: the first start's "Setup Path" window is waiting.
    const bool running = ::waitpid(child, nullptr, WNOHANG) == 0;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(seeded) << "working directory " << cwd;
    EXPECT_TRUE(running);
    for (const char* icon : {"trovelin.ico", "sfx.ico"})
        EXPECT_EQ(testkit::readFile(folder + "/" + icon), testkit::readFile(prefix + "/share/trovelin/" + icon));
    if (start != Start::Shell) {
        EXPECT_TRUE(fs::is_empty(elsewhere.path())) << "nothing is written where it was started";
    }
}

void validate(const std::string& prefix)
{
    std::string out;
    if (testkit::haveProgram("desktop-file-validate")) {
        EXPECT_EQ(testkit::runShell(
                      "desktop-file-validate " +
                          testkit::shellQuote(prefix + "/share/applications/org.example.trovelin.Trovelin.desktop"),
                      out),
                  0)
            << out;
        EXPECT_EQ(out, "");
    }
    if (testkit::haveProgram("appstreamcli")) {
        EXPECT_EQ(testkit::runShell(
                      "appstreamcli validate --no-net " +
                          testkit::shellQuote(prefix + "/share/metainfo/org.example.trovelin.Trovelin.metainfo.xml"),
                      out),
                  0)
            << out;
    }
    if (testkit::haveProgram("man")) {
        for (const char* page : {"trovelin.1.gz", "trovelin-cli.1.gz"}) {
            EXPECT_EQ(testkit::runShell("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l " +
                                            testkit::shellQuote(prefix + "/share/man/man1/" + page) +
                                            " 2>&1 >/dev/null",
                                        out),
                      0)
                << out;
            EXPECT_EQ(out, "") << page;
        }
    }
}

} // namespace

TEST(InstalledTree, HoldsEverythingAndWorksFromAnyFolder)
{
    testkit::TempDir prefix;
    std::string out;
    ASSERT_EQ(testkit::runShell("cmake --install " + testkit::shellQuote(TROVELIN_BINARY_DIR) + " --prefix " +
                                    testkit::shellQuote(prefix.path()),
                                out),
              0)
        << out;
    if (!fs::exists(prefix.path() + "/share/trovelin/ZIPSFX.BIN")) GTEST_SKIP() << "the stub was not built";
    expectInstalledFiles(prefix.path());
    validate(prefix.path());
    startFrom(prefix.path(), Start::Menu);
    startFrom(prefix.path(), Start::MenuWithXdgDataHome);
    startFrom(prefix.path(), Start::Shell);
    packMap(prefix.path());
}

TEST(DebianPackage, HasItsDependenciesPassesLintianAndWorksUnpacked)
{
#ifdef TROVELIN_SANITIZED
    GTEST_SKIP() << "the package is made from the plain build, not the sanitizer build";
#endif
    if (!testkit::haveProgram("dpkg-deb") || !testkit::haveProgram("dpkg-shlibdeps"))
        GTEST_SKIP() << "dpkg-deb or dpkg-shlibdeps is missing";
    testkit::TempDir packages, root;
    std::string out;
    ASSERT_EQ(testkit::runShell("cpack -G DEB --config " +
                                    testkit::shellQuote(TROVELIN_BINARY_DIR "/CPackConfig.cmake") + " -B " +
                                    testkit::shellQuote(packages.path()),
                                out),
              0)
        << out;
    std::string deb;
    for (const auto& entry : fs::directory_iterator(packages.path()))
        if (entry.path().extension() == ".deb") deb = entry.path().string();
    ASSERT_NE(deb, "") << out;
    if (testkit::runShell("dpkg-deb -c " + testkit::shellQuote(deb) + " | grep -q ZIPSFX.BIN", out) != 0)
        GTEST_SKIP() << "the stub was not built";

    ASSERT_EQ(testkit::runShell("dpkg-deb -f " + testkit::shellQuote(deb) + " Depends", out), 0) << out;
    for (const char* dependency : {"libc6", "libqt6widgets6", "libzip4", "libdeflate0", "libicu"})
        EXPECT_NE(out.find(dependency), std::string::npos) << dependency << " in " << out;

    if (testkit::haveProgram("lintian")) {
        // Errors fail; warnings are shown for the reader of the log.
        EXPECT_EQ(testkit::runShell("lintian --fail-on error --tag-display-limit 0 " + testkit::shellQuote(deb), out), 0)
            << out;
        std::cout << out;
    }

    ASSERT_EQ(
        testkit::runShell("dpkg-deb -x " + testkit::shellQuote(deb) + " " + testkit::shellQuote(root.path()), out), 0)
        << out;
    const std::string prefix = root.path() + "/usr";
    expectInstalledFiles(prefix);
    packMap(prefix);
}
