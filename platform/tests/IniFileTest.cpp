#include "platform/Error.h"
#include "platform/IniFile.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

using platform::IniFile;

TEST(IniFile, ReadsValuesWithTheirDefaults)
{
    testkit::TempDir dir;
    const std::string path = dir.file("trovelin.ini");
    testkit::writeFile(path,
                       "[Path]\r\n"
                       "KingpinInstallPath=C:\\Kingpin\r\n"
                       "Empty=\r\n"
                       "  Spaced  =  value with blanks  \r\n"
                       "Double=\"quoted\"\r\n"
                       "Single='quoted'\r\n"
                       "Mixed=\"quoted'\r\n"
                       "Long=" +
                           std::string(3000, 'x') +
                           "\r\n"
                           "[SFX]\r\n"
                           "Caption=Install\r\n");
    const IniFile ini(path);
    // Quotes go when the same kind stands at both ends: Double and Single lose theirs, while the
    // unmatched pair in Mixed comes back untouched.
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"Path", "KingpinInstallPath", "C:\\Kingpin"},
        {"path", "KINGPININSTALLPATH", "C:\\Kingpin"}, // names ignore case
        {"Path", "Empty", ""},                         // present but empty is not the default
        {"Path", "Spaced", "value with blanks"},
        {"Path", "Double", "quoted"},
        {"Path", "Single", "quoted"},
        {"Path", "Mixed", "\"quoted'"},
        {"Path", "Missing", "<default>"},
        {"Path", "Caption", "<default>"}, // keys belong to their section
        {"SFX", "Caption", "Install"},
        {"Nowhere", "Caption", "<default>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ini.readString(c.section, c.key, "<default>"), c.expected) << c.key;
    // A value is cut at 2047 characters on reading, so that many of the 3000 in the file come
    // back.
    EXPECT_EQ(ini.readString("Path", "Long", ""), std::string(2047, 'x'));
    EXPECT_EQ(IniFile(dir.file("none.ini")).readString("Path", "X", "d"), "d");
}

TEST(IniFile, WritesInTheOrderFirstWrittenAndReplacesInPlace)
{
    testkit::TempDir dir;
    IniFile ini(dir.file("trovelin.ini"));
    EXPECT_FALSE(std::filesystem::exists(ini.fileName())); // creating the object touches nothing
    ini.writeString("Path", "KingpinInstallPath", "/games/kingpin");
    ini.writeString("Path", "DefaultExtractPath", "/out");
    ini.writeString("SFX", "Caption", "Install Kingpin Map");
    // Another letter case still names the same entry, so the line is replaced where it stands. The
    // key takes the new spelling, while the section header keeps its first one.
    ini.writeString("path", "defaultextractpath", "/elsewhere");
    ini.writeString("Path", "DefaultMapPath", "/maps");
    EXPECT_EQ(testkit::readFile(ini.fileName()),
              "[Path]\nKingpinInstallPath=/games/kingpin\ndefaultextractpath=/elsewhere\nDefaultMapPath=/maps\n"
              "[SFX]\nCaption=Install Kingpin Map\n");
    EXPECT_EQ(ini.readString("Path", "DefaultExtractPath", ""), "/elsewhere");
}

TEST(IniFile, KeepsTheFilesLineEndsAndOtherLines)
{
    testkit::TempDir dir;
    const std::string path = dir.file("trovelin.ini");
    testkit::writeFile(path, "; hand-written\r\n[SFX]\r\nCaption=Old\r\n\r\n[Path]\r\nA=1\r\n");
    IniFile ini(path);
    // The new key goes directly after the section's last key, ahead of the blank line, and ends in
    // \r\n like its neighbours.
    ini.writeString("SFX", "Message", "Hi");
    ini.writeString("SFX", "Caption", "New");
    EXPECT_EQ(testkit::readFile(path), "; hand-written\r\n[SFX]\r\nCaption=New\r\nMessage=Hi\r\n\r\n[Path]\r\nA=1\r\n");
}

TEST(IniFile, AByteOrderMarkAtTheStartIsNoPartOfTheTextAndStaysThere)
{
    const std::string bom = "\xEF\xBB\xBF"; // as Notepad starts a UTF-8 file
    struct Case {
        std::string before, read, after; // read: [Path] A; after: once [Path] B=2 is written
    } cases[] = {
        {bom + "[Path]\r\nA=1\r\n", "1", bom + "[Path]\r\nA=1\r\nB=2\r\n"},
        {bom + "A=0\n[Path]\nA=1\n", "1", bom + "A=0\n[Path]\nA=1\nB=2\n"}, // a key before any section
        {bom, "none", bom + "[Path]\nB=2\n"},
        {"[Path]\nA=1\n", "1", "[Path]\nA=1\nB=2\n"},                             // no mark: none is added
        {"[Path]\nA=" + bom + "1\n", bom + "1", "[Path]\nA=" + bom + "1\nB=2\n"}, // not at the start: text
    };
    for (const Case& c : cases) {
        testkit::TempDir dir;
        IniFile ini(dir.file("trovelin.ini"));
        testkit::writeFile(ini.fileName(), c.before);
        EXPECT_EQ(ini.readString("Path", "A", "none"), c.read) << c.before;
        ini.writeString("Path", "B", "2");
        EXPECT_EQ(testkit::readFile(ini.fileName()), c.after) << c.before;
        EXPECT_EQ(ini.readString("path", "b", "none"), "2") << c.before;
    }
    testkit::TempDir dir;
    testkit::writeFile(dir.file("trovelin.ini"), bom + "[Path]\r\nKingpinInstallPath=/games/kingpin\r\n");
    EXPECT_EQ(platform::readInstallPath(dir.file("trovelin.ini")), "/games/kingpin");
}

TEST(IniFile, AValueStaysOneLine)
{
    testkit::TempDir dir;
    IniFile ini(dir.file("trovelin.ini"));
    // Carriage return and line feed each turn into a blank, hence two blanks after "a" and one
    // after "[Path]". Left in, they would start a section of their own and plant a key there.
    ini.writeString("SFX", "Caption", "a\r\n[Path]\nKingpinInstallPath=/evil");
    EXPECT_EQ(ini.readString("Path", "KingpinInstallPath", "none"), "none");
    EXPECT_EQ(ini.readString("SFX", "Caption", ""), "a  [Path] KingpinInstallPath=/evil");
}

TEST(IniFile, ARefusedWriteSaysSoAndLeavesTheOldFile)
{
    testkit::TempDir dir;
    // A folder in the file's place refuses the write even to root.
    std::filesystem::create_directory(dir.file("trovelin.ini"));
    IniFile blocked(dir.file("trovelin.ini"));
    try {
        blocked.writeString("Path", "A", "1");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + blocked.fileName());
    }
    // A lock that cannot be taken (its name is a folder's) does not stop a
    // write that works, and that folder stays.
    const std::string locked = dir.file("locked.ini");
    std::filesystem::create_directory(locked + ".lock");
    IniFile(locked).writeString("Path", "A", "1");
    EXPECT_EQ(testkit::readFile(locked), "[Path]\nA=1\n");
    EXPECT_TRUE(std::filesystem::is_directory(locked + ".lock"));
    std::filesystem::remove(locked);
    std::filesystem::remove(locked + ".lock");

    IniFile missingDir(dir.path() + "/gone/trovelin.ini");
    EXPECT_THROW(missingDir.writeString("Path", "A", "1"), platform::Error);

    // Nothing half-written is left beside a good file either.
    const std::string good = dir.file("good.ini");
    testkit::writeFile(good, "[Path]\nA=1\n");
    IniFile(good).writeString("Path", "B", "2");
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 2u);

    // What a process killed while writing it left goes with the next write;
    // a file of another name stays.
    const std::string leftover = testkit::leftoverOfGoneProcess(good);
    testkit::writeFile(leftover, "[Path]\nA=");
    testkit::writeFile(good + ".a1B2c3", "somebody's");
    IniFile(good).writeString("Path", "C", "3");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(good + ".a1B2c3"));
}

TEST(IniFile, WritersAtOnceTakeTurnsAndLoseNoKey)
{
    // Threads of one process exclude each other as processes do: each
    // writer opens the lock file anew (flock holds per open file; on Windows
    // the lock file is opened sharing nothing).
    testkit::TempDir dir;
    const std::string file = dir.file("trovelin.ini");
    constexpr int Writers = 4, Keys = 40;
    // Appended rather than "W" + std::to_string(n), which GCC 12 at -O3
    // takes for an overlapping copy.
    const auto name = [](char letter, int n) {
        std::string text(1, letter);
        text += std::to_string(n);
        return text;
    };
    std::vector<std::thread> writers;
    std::vector<std::string> refused(Writers);
    for (int w = 0; w < Writers; ++w) {
        writers.emplace_back([&file, &refused, &name, w] {
            try {
                for (int k = 0; k < Keys; ++k)
                    IniFile(file).writeString(name('W', w), name('K', k), std::to_string(w * k));
            } catch (const platform::Error& e) {
                refused[size_t(w)] = e.what(); // a rename that met another writer's
            }
        });
    }
    for (std::thread& t : writers) t.join();
    for (const std::string& why : refused) EXPECT_EQ(why, "");
    const IniFile ini(file);
    for (int w = 0; w < Writers; ++w)
        for (int k = 0; k < Keys; ++k)
            EXPECT_EQ(ini.readString(name('W', w), name('K', k), "lost"), std::to_string(w * k)) << w << " " << k;
    // Neither the lock file nor a temporary file stays.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"trovelin.ini"});
}
