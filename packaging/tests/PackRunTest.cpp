// The packing run on real files with the real compression library: what the
// window and the command-line tool present comes from here.
#include "packaging/PackRun.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

#ifdef _WIN32
// No user of Windows writes past a file's read-only attribute: nothing to do.
struct AsOrdinaryUser {
    static void ownAll(const std::string&) {}
};
#else
// While it lives, a process run by root runs as the ordinary user 65534.
class AsOrdinaryUser {
public:
    AsOrdinaryUser()
    {
        if (m_root && (::setegid(65534) != 0 || ::seteuid(65534) != 0)) ADD_FAILURE() << "cannot become uid 65534";
    }
    ~AsOrdinaryUser()
    {
        if (m_root && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    // Root may replace any file: the folder and all in it become the
    // ordinary user's.
    static void ownAll(const std::string& dir)
    {
        if (::geteuid() != 0) return;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
            ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
        ASSERT_EQ(::lchown(dir.c_str(), 65534, 65534), 0);
    }

private:
    const bool m_root = ::geteuid() == 0;
};
#endif

class PackRun : public ::testing::Test {
protected:
    PackRun()
    {
        install = dir.file("kingpin");
        testkit::writeFile(install + "/main/maps/one.bsp",
                           testkit::makeBsp({{"my/wall"}, "\"classname\" \"worldspawn\"\n\"noise\" \"my/hum\"\n"}));
        testkit::writeFile(install + "/main/textures/my/wall.tga", "a texture");
        lists.installPath = install;
        maps::Notices notices;
        lists.addMap(install + "/main/maps/one.bsp", {}, notices);
        EXPECT_TRUE(notices.empty());
        packaging::setUpForPacking(zm);
        zm.SetUnattended(true);
        zm.SetDLLDirectory(REAL_ZIPDLL_DIR);
    }

    // Members are destroyed in reverse order, so declaring the directory first lets it outlive
    // lists and zm, which work on paths inside it.
    testkit::TempDir dir;
    std::string install;
    maps::MapIntake lists;
    zipmaster::TZipMaster zm;
};

} // namespace

TEST_F(PackRun, EachFileNotPackedComesWithWhyItIsListed)
{
    ASSERT_EQ(lists.custom.size(), 3u) << "the map, its texture and its sound";
    const packaging::PackOutcome outcome = packaging::packCustomList(zm, lists, dir.file("pack.zip"), install);
    EXPECT_EQ(outcome.packed, 2);
    ASSERT_EQ(outcome.problems.size(), 1u);
    // The component names the file with the system's separator.
    EXPECT_EQ(outcome.problems[0].text, testkit::native("Not found: /main/sound/my/hum.wav"));
    EXPECT_EQ(outcome.problems[0].entry, "/main/sound/my/hum.wav");
    EXPECT_EQ(outcome.problems[0].why, lists.whyListed("/main/sound/my/hum.wav"));
    EXPECT_NE(outcome.problems[0].why.find("maps/one.bsp"), std::string::npos) << outcome.problems[0].why;
    std::vector<std::string> entries;
    for (const auto& e : zm.DirEntries()) entries.push_back(e->EntryName);
    EXPECT_EQ(entries, (std::vector<std::string>{testkit::native("main/maps/one.bsp"),
                                                 testkit::native("main/textures/my/wall.tga")}));
}

TEST_F(PackRun, AnArchiveNotWrittenIsAProblemOfNoLine)
{
    if (!testkit::WriteLimit::Supported) GTEST_SKIP() << "no limit on a process's writes here to fill the disk with";
    packaging::PackOutcome outcome;
    {
        const testkit::WriteLimit full(64); // the disk fills after 64 bytes
        outcome = packaging::packCustomList(zm, lists, dir.file("pack.zip"), install);
    }
    EXPECT_EQ(outcome.packed, 0);
    ASSERT_FALSE(outcome.problems.empty());
    const packaging::PackProblem& last = outcome.problems.back();
    // Names the folder, which is mostly what is at fault, and the system's reason.
    EXPECT_EQ(last.text.rfind("Could not write the archive in " + dir.path() + ": ", 0), 0u) << last.text;
    EXPECT_NE(last.text.find("File too large"), std::string::npos) << last.text;
    EXPECT_TRUE(last.entry.empty());
    EXPECT_TRUE(last.why.empty());
}

TEST_F(PackRun, AReadOnlyArchiveIsNotReplacedAndTheWindowSaysWhy)
{
    const std::string archive = dir.file("pack.zip");
    ASSERT_EQ(packaging::packCustomList(zm, lists, archive, install).packed, 2);
    ::chmod(archive.c_str(), 0444);
    const std::string before = testkit::readFile(archive);
    testkit::writeFile(install + "/main/textures/my/wall.tga", "a newer texture");
    // Root may replace any file: as root the run is made as an ordinary user.
    AsOrdinaryUser::ownAll(dir.path());
    packaging::PackOutcome outcome;
    {
        [[maybe_unused]] const AsOrdinaryUser nobody;
        outcome = packaging::packCustomList(zm, lists, archive, install);
    }
    EXPECT_FALSE(outcome.written());
    EXPECT_EQ(packaging::notWrittenText(outcome, archive), "Archive is read-only; nothing was changed: " + archive);
    EXPECT_TRUE(testkit::readFile(archive) == before) << "the archive was replaced";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << "kingpin/ and pack.zip";
}

TEST_F(PackRun, AConversionWhoseIconCannotBeLoadedThrowsBeforeConverting)
{
    // Converting needs an archive, so one is packed first and its bytes are kept for comparison
    // after the throw.
    ASSERT_EQ(packaging::packCustomList(zm, lists, dir.file("pack.zip"), install).packed, 2);
    const std::string before = testkit::readFile(dir.file("pack.zip"));
    testkit::writeFile(dir.file("trovelin.ini"), "[SFX]\r\nIcon=" + dir.file("none.ico") + "\r\n");
    EXPECT_THROW(packaging::convertToProgram(zm, platform::IniFile(dir.file("trovelin.ini")), dir.path()),
                 platform::Error);
    EXPECT_EQ(testkit::readFile(dir.file("pack.zip")), before);
}

TEST(PackSizeText, OneDecimalOfTheLargestUnitBelow1024)
{
    // The unit is chosen after rounding. 1048576 - 52 is 1048524 bytes, or 1023.949 KB, and stays
    // at 1023.9; one byte more is 1023.9502, which rounds to 1024.0.
    const std::pair<uint64_t, std::string> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {3565158, "3.4 MB"},
        {1048575, "1.0 MB"}, // 1023.999 KB rounds up into the next unit
        {1048576 - 52, "1023.9 KB"},
        {4294967295u, "4.0 GB"},
        {uint64_t(5) << 40, "5.0 TB"},
        {uint64_t(2000) << 40, "2000.0 TB"}, // no unit beyond
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(packaging::sizeText(bytes), text) << bytes;
}
