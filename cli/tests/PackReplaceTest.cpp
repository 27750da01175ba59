// 'pack --replace' through the real trovelin-cli with the real library: the
// archive written afresh instead of updated, the old one kept when nothing
// new could be written; checked with Python's zipfile.
#include "CliRun.h"
#include "HostProgram.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

namespace {

class PackReplace : public ::testing::Test {
protected:
    testkit::TempDir dir;
    void SetUp() override
    {
        writeStockFolder(dir);
        for (const char* name : {"a", "b"}) {
            const std::string map = dir.file(std::string("kingpin/main/maps/") + name + ".bsp");
            testkit::writeFile(map, testkit::makeBsp({{std::string("my/") + name}, ""}));
            testkit::writeFile(dir.file(std::string("kingpin/main/textures/my/") + name + ".tga"), name);
        }
    }
    // The archive's names, one a line, as Python's zipfile reads them after
    // checking every entry's CRC.
    std::string names()
    {
        int code = 0;
        return testkit::runShell("cd " + testkit::shellQuote(dir.path()) +
                                     " && python3 -c 'import zipfile; z = zipfile.ZipFile(\"out.zip\"); "
                                     "assert z.testzip() is None; print(\"\\n\".join(z.namelist()))'",
                                 code);
    }
};

} // namespace

TEST_F(PackReplace, WritesTheArchiveAfreshWhereAPackUpdatesIt)
{
    ASSERT_EQ(run(dir.path(), "pack -o out.zip --install kingpin kingpin/main/maps/a.bsp").exitCode, 0);
    const struct {
        const char* options;
        const char* names;
    } cases[] = {
        {"", "main/maps/a.bsp\nmain/textures/my/a.tga\nmain/maps/b.bsp\nmain/textures/my/b.tga\n"},
        {"--replace", "main/maps/b.bsp\nmain/textures/my/b.tga\n"},
    };
    for (const auto& c : cases) {
        const CliRun r =
            run(dir.path(), std::string("pack ") + c.options + " -o out.zip --install kingpin kingpin/main/maps/b.bsp");
        EXPECT_EQ(r.exitCode, 0) << c.options << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find(", archive")), "packed 2 of 2 files, 0 missing") << c.options;
        SKIP_WITHOUT_HOST_PROGRAM("python3");
        EXPECT_EQ(names(), c.names) << c.options;
    }
}

TEST_F(PackReplace, APackThatWritesNothingLeavesTheOldArchive)
{
    ASSERT_EQ(run(dir.path(), "pack -o out.zip --install kingpin kingpin/main/maps/a.bsp").exitCode, 0);
    const std::string before = testkit::readFile(dir.file("out.zip"));
    const CliRun r = run(dir.path(), "pack --replace -o out.zip --install kingpin maps/gone.bsp");
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(testkit::readFile(dir.file("out.zip")), before);
}
