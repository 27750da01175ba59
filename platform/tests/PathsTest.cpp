/*
 * Checks how paths are joined, how a name in the wrong letter case finds its file, and how the
 * program's own and current folders are reported. The two letter-case tests are a pair: each skips
 * itself on the platform where the other applies, since Windows matches names without regard to
 * case and the other systems here do not.
 */
#include "platform/Paths.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, JoinUsesOneSeparator)
{
    const std::string sep(1, NativeSeparator);
    struct Case {
        std::string dir, name, joined;
    };
    // A separator is added unless the folder already ends in one. An empty folder gets one too, so
    // "" and "c.txt" give a path from the root, not a relative name.
    std::vector<Case> cases = {
        {"/a/b", "c.txt", "/a/b" + sep + "c.txt"},
        {"/", "c.txt", "/c.txt"},
        {"/a/", "c.txt", "/a/c.txt"},
        {"", "c.txt", sep + "c.txt"},
    };
#ifdef _WIN32
    // Either separator ends a folder's name there.
    cases.push_back({"C:\\a\\", "c.txt", "C:\\a\\c.txt"});
    cases.push_back({"C:\\a", "c.txt", "C:\\a\\c.txt"});
    // The slash already there is kept as written, not turned into a backslash.
    cases.push_back({"C:/a/", "c.txt", "C:/a/c.txt"});
#endif
    for (const Case& c : cases) EXPECT_EQ(joinPath(c.dir, c.name), c.joined) << c.dir << " + " << c.name;
}

TEST(Paths, ExactNameFirstThenAnyLetterCaseFolderByFolder)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows' file system ignores letter case: a name opens as it is given (AnyLetterCaseOpens)";
#endif
    testkit::TempDir dir;
    testkit::writeFile(dir.file("Main/Textures/Wall.TGA"), "x");
    testkit::writeFile(dir.file("trovelin.ini"), "a");
    // Differs from the file above in letter case alone, so the two can exist side by side just
    // where case matters.
    testkit::writeFile(dir.file("TROVELIN.INI"), "b");
    const std::string& d = dir.path();
    EXPECT_EQ(resolveCaseInsensitive(d + "/main/textures/wall.tga"), d + "/Main/Textures/Wall.TGA");
    EXPECT_EQ(besideProgram(d, "trovelin.ini"), d + "/trovelin.ini"); // exact wins
    // Neither file has this exact spelling and either may be picked, so the check covers only the
    // length: 12 characters after the folder and its separator.
    EXPECT_EQ(besideProgram(d, "Trovelin.Ini").substr(d.size() + 1).size(), 12u);
    // When a part cannot be found, the name comes back untouched: even "main" keeps its lower
    // case, though Main exists.
    EXPECT_EQ(resolveCaseInsensitive(d + "/main/none/wall.tga"), d + "/main/none/wall.tga");
    EXPECT_TRUE(fileExists(d + "/Main/Textures/Wall.TGA"));
    EXPECT_FALSE(fileExists(d + "/Main"));
    EXPECT_TRUE(directoryExists(d + "/Main"));
}

TEST(Paths, AnyLetterCaseOpensWhereTheFileSystemIgnoresIt)
{
#ifndef _WIN32
    GTEST_SKIP() << "file names here are case-sensitive (ExactNameFirstThenAnyLetterCaseFolderByFolder)";
#endif
    testkit::TempDir dir;
    testkit::writeFile(dir.file("Main/Textures/Wall.TGA"), "x");
    const std::string& d = dir.path();
    // Given back as it is, with either separator.
    for (const std::string& name : {d + "\\main\\textures\\wall.tga", d + "/main/textures/WALL.tga"}) {
        EXPECT_EQ(resolveCaseInsensitive(name), name);
        EXPECT_TRUE(fileExists(name)) << name;
        EXPECT_EQ(fileSize(name), 1u) << name;
    }
    EXPECT_TRUE(directoryExists(d + "/main"));
    EXPECT_FALSE(fileExists(d + "/main"));
    EXPECT_TRUE(isMissing(d + "/none.tga"));
    // A missing folder on the way counts as missing just as a missing last part does.
    EXPECT_TRUE(isMissing(d + "/none/wall.tga"));
    // fileExists is false for this folder as well, so that answer alone does not mean nothing is
    // there.
    EXPECT_FALSE(isMissing(d + "/main"));
}

TEST(Paths, TheProgramsFolderHoldsThisProgram)
{
    const std::string program = programDirectory();
    ASSERT_FALSE(program.empty());
    EXPECT_TRUE(directoryExists(program)) << program;
#ifdef _WIN32
    // A portable package: its data and its library beside the .exe.
    EXPECT_TRUE(fileExists(joinPath(program, "platform_tests.exe")));
    EXPECT_EQ(installedDataDirectory(), program);
    EXPECT_EQ(systemDataDirectory(), program);
    EXPECT_EQ(installedLibraryDirectory(), program);
#else
    EXPECT_TRUE(fileExists(joinPath(program, "platform_tests")));
#endif
    const std::string here = currentDirectory();
    EXPECT_TRUE(directoryExists(here)) << here;
    // A root keeps its final separator, and "C:\" is three characters long; a longer path must not
    // end in one.
    EXPECT_TRUE(here.size() <= 3 || !isSeparator(here.back())) << here;
}
