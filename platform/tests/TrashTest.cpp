// The freedesktop.org trash: the file and its info record, names that are
// taken already, and failures that leave the file where it was; on Windows
// the Recycle Bin.
#include "platform/Trash.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class TrashTest : public ::testing::Test {
protected:
#ifdef _WIN32
    void SetUp() override
    {
        GTEST_SKIP() << "the freedesktop.org trash: Windows moves a file to the Recycle Bin instead (RecycleBin)";
    }
#else
    TrashTest()
    {
        if (const char* old = std::getenv("XDG_DATA_HOME")) oldHome = old, hadHome = true;
        ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    }
    ~TrashTest() override
    {
        if (hadHome) ::setenv("XDG_DATA_HOME", oldHome.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
#endif
    std::string trash(const std::string& rest) const { return dir.path() + "/data/Trash/" + rest; }

    testkit::TempDir dir;
    std::string oldHome;
    // Tells a variable that was unset from one that was set but empty, so the destructor can unset
    // it again.
    bool hadHome = false;
};

TEST_F(TrashTest, MovesTheFileAndRecordsWhereItCameFrom)
{
    const std::string file = dir.file("maps/my map%.zip");
    testkit::writeFile(file, "zip bytes");
    ASSERT_EQ(platform::moveToTrash(file), 0);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(testkit::readFile(trash("files/my map%.zip")), "zip bytes");
    const std::string info = testkit::readFile(trash("info/my map%.zip.trashinfo"));
    // The record's path is percent-encoded: the blank becomes %20 and the percent sign %25, while
    // the file in the trash keeps its plain name.
    const std::string encoded = dir.path() + "/maps/my%20map%25.zip";
    EXPECT_EQ(info.find("[Trash Info]\nPath=" + encoded + "\nDeletionDate="), 0u) << info;
    // The deletion time varies, so its digits are not compared; the total length shows that a
    // stamp of 19 characters and a line end follow, and nothing more.
    EXPECT_EQ(info.size(),
              std::string("[Trash Info]\nPath=\nDeletionDate=2026-01-01T00:00:00\n").size() + encoded.size());
}

TEST_F(TrashTest, ATakenNameGetsANumber)
{
    for (const char* content : {"first", "second", "third"}) {
        testkit::writeFile(dir.file("pack.zip"), content);
        ASSERT_EQ(platform::moveToTrash(dir.file("pack.zip")), 0);
    }
    // The first file keeps its name, and later ones get a number from 2 upwards before the
    // extension; a name without an extension, such as x below, gets it at the end.
    EXPECT_EQ(testkit::readFile(trash("files/pack.zip")), "first");
    EXPECT_EQ(testkit::readFile(trash("files/pack.2.zip")), "second");
    EXPECT_EQ(testkit::readFile(trash("files/pack.3.zip")), "third");
    EXPECT_TRUE(fs::exists(trash("info/pack.3.zip.trashinfo")));
    // A file in "files" without its record is not overwritten either.
    testkit::writeFile(trash("files/x"), "stray");
    testkit::writeFile(dir.file("x"), "new");
    ASSERT_EQ(platform::moveToTrash(dir.file("x")), 0);
    EXPECT_EQ(testkit::readFile(trash("files/x")), "stray");
    EXPECT_EQ(testkit::readFile(trash("files/x.2")), "new");
    EXPECT_FALSE(fs::exists(trash("info/x.trashinfo")));
}

TEST_F(TrashTest, FailuresLeaveTheFileAndNoRecord)
{
    EXPECT_NE(platform::moveToTrash(dir.file("missing")), 0);
    // A trash that cannot be made: its place is taken by a file.
    testkit::writeFile(dir.file("data/Trash"), "not a folder");
    testkit::writeFile(dir.file("keep.zip"), "keep");
    EXPECT_NE(platform::moveToTrash(dir.file("keep.zip")), 0);
    EXPECT_EQ(testkit::readFile(dir.file("keep.zip")), "keep");
}

TEST(RecycleBin, TakesTheFileAwayAndSaysWhenItCannot)
{
#ifndef _WIN32
    GTEST_SKIP() << "the Recycle Bin is Windows' own; elsewhere the freedesktop.org trash (TrashTest)";
#endif
    testkit::TempDir dir;
    // A name beyond ASCII, with a space: the shell gets it whole, in UTF-16.
    const std::string file = dir.file("maps/my m\xC3\xA4p.zip");
    testkit::writeFile(file, "zip bytes");
    ASSERT_EQ(platform::moveToTrash(file), 0);
    EXPECT_FALSE(fs::exists(fs::path(std::u8string(file.begin(), file.end()))));
    EXPECT_TRUE(fs::exists(fs::path(std::u8string(dir.path().begin(), dir.path().end())) / "maps"));
    // A forward slash and a relative name, as a user may type them.
    testkit::writeFile(dir.file("other.zip"), "x");
    const fs::path before = fs::current_path();
    fs::current_path(fs::path(std::u8string(dir.path().begin(), dir.path().end())));
    EXPECT_EQ(platform::moveToTrash("./other.zip"), 0);
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(dir.file("other.zip")));
    EXPECT_NE(platform::moveToTrash(dir.file("missing.zip")), 0);
}

} // namespace
