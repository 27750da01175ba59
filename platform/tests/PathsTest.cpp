/*
 * Checks the path helpers on a real directory tree whose names mix upper and lower case. Resolving
 * tries the spelling given, then looks for another letter case one folder at a time, and hands
 * back the request unchanged if a part is not found.
 */
#include "platform/Paths.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(Paths, JoinUsesOneSeparator)
{
    EXPECT_EQ(joinPath("/a/b", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(joinPath("/", "c.txt"), "/c.txt");
    EXPECT_EQ(joinPath("/a/", "c.txt"), "/a/c.txt");
}

TEST(Paths, ExactNameFirstThenAnyLetterCaseFolderByFolder)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("Main/Textures/Wall.TGA"), "x");
    testkit::writeFile(dir.file("trovelin.ini"), "a");
    testkit::writeFile(dir.file("TROVELIN.INI"), "b");
    const std::string& d = dir.path();
    EXPECT_EQ(resolveCaseInsensitive(d + "/main/textures/wall.tga"), d + "/Main/Textures/Wall.TGA");
    EXPECT_EQ(besideProgram(d, "trovelin.ini"), d + "/trovelin.ini"); // exact wins
    // Two files match this spelling equally well, so the test looks at the length of the name and
    // not at which one was picked.
    EXPECT_EQ(besideProgram(d, "Trovelin.Ini").substr(d.size() + 1).size(), 12u);
    EXPECT_EQ(resolveCaseInsensitive(d + "/main/none/wall.tga"), d + "/main/none/wall.tga");
    EXPECT_TRUE(fileExists(d + "/Main/Textures/Wall.TGA"));
    EXPECT_FALSE(fileExists(d + "/Main"));
    EXPECT_TRUE(directoryExists(d + "/Main"));
}
