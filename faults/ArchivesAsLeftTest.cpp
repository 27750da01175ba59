// Archives as the user left them: a read-only archive or program is not
// replaced by an ordinary user's pack, a link to an archive is updated where
// it points and stays a link, and sfx keeps a ZIP whose directory does not
// match its entries instead of making a program nothing can read.
#include "FaultRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using faults::ChildResult;

// The program with its library and stub, copied where any user may run
// them: a clone under /root (mode 0700) is out of an ordinary user's reach.
const std::string& programForEveryone()
{
    static const testkit::TempDir dir;
    static const std::string program = [] {
        const fs::path built = TROVELIN_CLI;
        for (const char* name : {"libzipdll.so", "ZIPSFX.BIN"})
            if (fs::exists(built.parent_path() / name)) fs::copy_file(built.parent_path() / name, dir.file(name));
        fs::copy_file(built, dir.file("trovelin-cli"));
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        return dir.file("trovelin-cli");
    }();
    return program;
}

// argv run as an ordinary user: as root through setpriv (root may replace
// any file), as anyone else directly. What it works on becomes that user's.
std::vector<std::string> asOrdinaryUser(std::vector<std::string> argv, const std::vector<std::string>& folders)
{
    if (::geteuid() != 0) return argv;
    for (const std::string& folder : folders) faults::run({"chown", "-R", "65534:65534", folder});
    argv[0] = programForEveryone();
    argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    return argv;
}

TEST(ArchivesAsLeft, AReadOnlyArchiveIsNotReplaced)
{
    for (const std::string name : {"ro.zip", "ro.exe"}) {
        SCOPED_TRACE(name);
        const faults::PackFolder folder{2, 1000};
        testkit::TempDir out;
        const std::string archive = out.file(name);
        ASSERT_EQ(faults::run(folder.pack(archive), {.cwd = folder.dir.path()}).exitCode, 0);
        const std::string before = testkit::readFile(archive);
        ::chmod(archive.c_str(), 0444);
        folder.writeFiles(2);
        const ChildResult r = faults::run(asOrdinaryUser(folder.pack(archive), {folder.dir.path(), out.path()}),
                                          {.cwd = folder.dir.path()});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find("Archive is read-only; nothing was changed: " + archive), std::string::npos) << r.err;
        EXPECT_TRUE(testkit::readFile(archive) == before) << "the archive was changed";
        EXPECT_EQ(faults::listing(out.path()), name + "\n");
    }
}

TEST(ArchivesAsLeft, ALinkToAnArchiveIsUpdatedWhereItPointsAndStaysALink)
{
    const faults::PackFolder folder{2, 1000};
    testkit::TempDir out;
    const std::string real = out.file("real/real.zip"), link = out.file("link.zip");
    ASSERT_EQ(faults::run(folder.pack(real), {.cwd = folder.dir.path()}).exitCode, 0);
    fs::create_symlink("real/real.zip", link);
    folder.writeFiles(2);
    const ChildResult r = faults::run(folder.pack(link), {.cwd = folder.dir.path()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), "real/real.zip");
    EXPECT_EQ(faults::checkedEntries(real), "main/maps/one.bsp\nmain/textures/my/t0.tga\nmain/textures/my/t1.tga\n");
    const ChildResult t1 = faults::run({"unzip", "-p", real, "main/textures/my/t1.tga"});
    EXPECT_EQ(t1.out, testkit::readFile(folder.install + "/main/textures/my/t1.tga"));
    // The new archive was written beside the real one, and nothing is left.
    EXPECT_EQ(faults::listing(out.path()), "link.zip\nreal\n");
    EXPECT_EQ(faults::listing(out.file("real")), "real.zip\n");
}

TEST(ArchivesAsLeft, SfxKeepsAZipWhoseDirectoryIsOutsideTheFile)
{
    const faults::PackFolder folder{2, 1000};
    testkit::TempDir out;
    const std::string zip = out.file("maps.zip");
    ASSERT_EQ(faults::run(folder.pack(zip), {.cwd = folder.dir.path()}).exitCode, 0);
    // The End record (no comment: the last 22 bytes) points the directory at 0x7fffffff.
    std::string bytes = testkit::readFile(zip);
    bytes.replace(bytes.size() - 22 + 16, 4, std::string("\xff\xff\xff\x7f", 4));
    testkit::writeFile(zip, bytes);
    const ChildResult r = faults::run({TROVELIN_CLI, "sfx", zip},
                                      {.cwd = folder.dir.path(), .env = {"XDG_DATA_HOME=" + out.file("data")}});
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("(its directory does not match its entries): " + zip), std::string::npos) << r.err;
    EXPECT_TRUE(testkit::readFile(zip) == bytes) << "the ZIP was changed";
    EXPECT_EQ(faults::listing(out.path()), "maps.zip\n");
}

} // namespace
