// Failures of sfx through the real trovelin-cli: each in words that name
// what failed, the component's result code kept after them.
#include "CliRun.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// An icon file of one image: 766 bytes for a 32 x 32 16-colour one.
std::string iconFile(size_t imageBytes)
{
    // The fields of an icon directory entry in file order: width, height, colours, a reserved
    // byte, then planes (1) and bits per pixel (4) as two-byte little-endian numbers. They stay
    // the same whatever imageBytes is, so big.ico differs from good.ico in its length, not in what
    // it claims to be.
    std::string entry = {32, 32, 16, 0, 1, 0, 4, 0};
    // The entry ends with the image's size and its offset, four bytes each, low byte first: 744 is
    // 0x2E8 and becomes E8 02 00 00. The offset is 22 because the 6-byte header and this 16-byte
    // entry come before the image.
    for (size_t v : {imageBytes, size_t(22)})
        for (int i = 0; i < 4; ++i) entry += char((v >> (8 * i)) & 0xFF);
    // The length 6 must be given: the literal begins with a NUL and would otherwise make an empty
    // string.
    return std::string("\0\0\1\0\1\0", 6) + entry + std::string(imageBytes, '\x11');
}

// A folder in which sfx has an archive to convert: SetUp packs a.zip with the real tool and leaves
// two icons beside it. When that pack fails, the ASSERT keeps the test body from running on a
// folder without an archive.
class SfxFailure : public ::testing::Test {
protected:
    testkit::TempDir dir;
    void SetUp() override
    {
        testkit::writeFile(dir.file("maps/one.bsp"), testkit::makeBsp({{"my/door"}, ""}));
        // pack looks for the map and its one texture below the install folder. Both must be there,
        // since a missing file makes pack end with 2 and not 0.
        testkit::writeFile(dir.file("kingpin/main/maps/one.bsp"), testkit::readFile(dir.file("maps/one.bsp")));
        testkit::writeFile(dir.file("kingpin/main/textures/my/door.tga"), "d");
        // Empty stock lists: my/door counts as a custom texture.
        for (const char* list : {"skys.txt", "sounds.txt", "textures.txt"}) testkit::writeFile(dir.file(list), "");
        ASSERT_EQ(run(dir.path(), "pack -o a.zip --install kingpin maps/one.bsp").exitCode, 0);
        // 6 + 16 + 744 gives the 766 bytes the icon message asks for; big.ico comes to 2238.
        testkit::writeFile(dir.file("good.ico"), iconFile(744));
        testkit::writeFile(dir.file("big.ico"), iconFile(2216));
    }
};

} // namespace

// What the system says of a folder opened as a file: Windows, which opens
// none, says it in other words.
#ifdef _WIN32
const char* const FolderAsFileError = "Permission denied";
#else
const char* const FolderAsFileError = "Is a directory";
#endif

// Each case writes one setting below [SFX], may prepare the folder, and gives the line that must
// end stderr. Earlier lines on stderr are not checked.
TEST_F(SfxFailure, EachFailureIsSaidInWordsWithItsCode)
{
    const struct {
        const char* what;
        std::string ini;
        // Runs after the last case's leftovers are removed and before sfx starts.
        std::function<void()> prepare;
        std::string last; // stderr's last line
    } cases[] = {
        {"an icon of another size", "Icon=" + dir.file("big.ico"), [] {},
         "the icon " + dir.file("big.ico") +
             " is not a 32x32 16-colour icon (a file of 766 bytes); BuildSFX failed with code -12"},
        {"a text file as the icon", "Icon=" + dir.file("kingpin/main/textures/my/door.tga"), [] {},
         "the icon " + dir.file("kingpin/main/textures/my/door.tga") +
             " is no icon file: Icon image is not valid; nothing converted"},
        {"a stub without an icon image", "Icon=" + dir.file("good.ico"),
         [this] { testkit::writeFile(dir.file("ZIPSFX.BIN"), "MZ" + std::string(200, '\0')); },
         "the stub ZipSFX.bin holds no 32x32 16-colour icon image for the icon to replace; BuildSFX failed with "
         "code -10"},
        {"a folder of the program's name", "Icon=sfx", [this] { fs::create_directory(dir.file("a.exe")); },
         "the program a.exe could not be put in place (no new file could be made beside it, or what has its name "
         "could not be moved away); BuildSFX failed with code -1: " +
             std::string(FolderAsFileError)},
        {"a caption over 255 characters", "Caption=" + std::string(300, 'c'), [] {},
         "a.zip was not converted; BuildSFX failed with code -9"},
    };
    for (const auto& c : cases) {
        // A stub or a folder named a.exe made by one case must not decide the next one. fs::remove
        // also takes an empty folder, and a name that does not exist is no error.
        fs::remove(dir.file("ZIPSFX.BIN"));
        fs::remove(dir.file("a.exe"));
        c.prepare();
        testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\n" + c.ini + "\n");
        const CliRun r = run(dir.path(), "sfx a.zip");
        EXPECT_EQ(r.exitCode, 1) << c.what;
        // Searching from size - 2 steps over the newline that ends the text: in "a\nb\n" it finds
        // the one at 1, so the last line starts at 2.
        const size_t last = r.err.rfind('\n', r.err.size() - 2) + 1; // npos + 1 is 0
        EXPECT_EQ(r.err.substr(last), "trovelin-cli sfx: " + c.last + "\n") << c.what;
        // A failed conversion leaves the archive where it was.
        EXPECT_TRUE(fs::exists(dir.file("a.zip"))) << c.what;
    }
}

TEST_F(SfxFailure, AStubFoundNowhereNamesEachPlaceLookedIn)
{
    // A stub there would be found and the conversion would not fail for want of one.
    if (fs::exists("/usr/share/trovelin/ZIPSFX.BIN")) GTEST_SKIP() << "a ZIPSFX.BIN is installed on this machine";
    // The tool itself, alone in a folder of its own: no stub beside it.
    fs::create_directory(dir.file("bin"));
#ifdef _WIN32
    // The program's own folder is the data folder there: nowhere else to look.
    const std::string tool = "bin\\trovelin-cli.exe", quiet = " >NUL";
#else
    // Used after 2>&1, so stderr already goes to the captured output when stdout is thrown away;
    // the other order would lose both.
    const std::string tool = "bin/trovelin-cli", quiet = " >/dev/null";
#endif
    fs::copy_file(cliProgram(), dir.file(tool));
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\nIcon=sfx\n");
    int code = 0;
    const std::string err = testkit::runShell(
        ChangeFolder + testkit::shellQuote(dir.path()) + " && " + tool + " sfx a.zip 2>&1" + quiet, code);
    EXPECT_NE(code, 0);
    // The working folder comes first, then the tool's own folder. The two spellings of the stub's
    // name are compared as they stand.
    const std::string looked = "trovelin-cli sfx: the stub ZIPSFX.BIN was not found: looked in " +
                               dir.file("ZipSFX.bin") + ", " + dir.file("bin/ZIPSFX.BIN");
#ifdef _WIN32
    EXPECT_NE(err.find(looked + "; "), std::string::npos) << err;
#else
    // A comma after the second place means that the list goes on; the Windows list ends there with
    // a semicolon.
    EXPECT_NE(err.find(looked + ", "), std::string::npos) << err;
    EXPECT_NE(err.find(", /usr/share/trovelin/ZIPSFX.BIN"), std::string::npos) << err;
#endif
    // The expected ending is 31 characters long, newline included, so text after the code fails
    // the test too.
    EXPECT_EQ(err.substr(err.size() - 31), "; BuildSFX failed with code -9\n") << err;
}
