// A name that cannot be the archive, given to the real trovelin-cli: one
// line, exit code 1, before any map or setting is read, and the file as it
// was.
#include "CliRun.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(RefusedOutput, AFolderOrAFileThatIsNoZipIsRefusedAtOnce)
{
    testkit::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    testkit::writeFile(dir.file("notes.zip"), "my notes\n");
    testkit::writeFile(dir.file("empty.zip"), "");
    // No stock lists, no settings and no such map: reading any of them
    // would say so on stderr.
    const struct {
        const char* args;
        const char* err;
    } cases[] = {
        {"pack -o folder --install kingpin maps/gone.bsp",
         "trovelin-cli pack: -o folder is a folder; nothing packed\n"},
        {"pack -o notes.zip --install kingpin maps/gone.bsp",
         "trovelin-cli pack: -o notes.zip is no ZIP archive; nothing packed\n"},
        {"pack --replace -o notes.zip --install kingpin maps/gone.bsp",
         "trovelin-cli pack: -o notes.zip is no ZIP archive; nothing packed\n"},
        {"pack -o empty.zip --install kingpin maps/gone.bsp",
         "trovelin-cli pack: -o empty.zip is no ZIP archive; nothing packed\n"},
        {"sfx folder", "trovelin-cli sfx: folder is a folder; nothing converted\n"},
        {"sfx notes.zip", "trovelin-cli sfx: notes.zip is no ZIP archive; nothing converted\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(dir.path(), c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
    }
    EXPECT_EQ(testkit::readFile(dir.file("notes.zip")), "my notes\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder")));
}
