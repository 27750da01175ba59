// pack --insert through the real trovelin-cli: a relative name is the
// working directory's, as a shell user means it; whatever it names must lie
// under the install folder.
#include "CliRun.h"
#include "HostProgram.h"
#include "testkit/Fixtures.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

// Runs one table of pack commands from different working directories against a single small
// install tree. Names that resolve into the kingpin folder are packed with exit code 0; names that
// resolve beside it give exit code 1, nothing on stdout and a message repeating the name as typed.
// The successes come first and write the same out.zip, whose entries are listed at the end.
TEST(Insert, ARelativeNameIsTakenFromTheWorkingDirectory)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("kingpin/main/readme.txt"), "read me");
    testkit::writeFile(dir.file("notes.txt"), "mine");
    const std::string install = " --install " + testkit::shellQuote(dir.file("kingpin"));
    const struct {
        const char* cwd; // below dir
        std::string args;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {"", "--insert kingpin/main/readme.txt --install kingpin", 0, "packed 1 of 1 files", ""},
        {"kingpin/main", "--insert readme.txt" + install, 0, "packed 1 of 1 files", ""},
        {"kingpin/main", "--insert ./../main/readme.txt" + install, 0, "packed 1 of 1 files", ""},
        {"", "--insert " + testkit::shellQuote(dir.file("kingpin/main/readme.txt")) + install, 0, "packed 1 of 1 files",
         ""},
        {"", "--insert notes.txt" + install, 1, "",
         "trovelin-cli pack: not under the install folder " + dir.file("kingpin") + ": notes.txt\n"},
        {"", "--insert kingpin/main/../../notes.txt --install kingpin", 1, "",
         "trovelin-cli pack: not under the install folder kingpin: kingpin/main/../../notes.txt\n"},
    };
    for (const auto& c : cases) {
        // An empty cwd means the temporary folder itself, where kingpin and notes.txt lie side by
        // side.
        const std::string cwd = *c.cwd ? dir.file(c.cwd) : dir.path();
        const CliRun r = run(cwd, "pack -o " + testkit::shellQuote(dir.file("out.zip")) + " " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << r.err;
        // A refused run prints nothing, so find gives npos and substr keeps the empty text whole.
        EXPECT_EQ(r.out.substr(0, r.out.find(", 0 missing")), c.out) << c.args;
        EXPECT_EQ(r.err, c.err) << c.args;
    }
    int code = 0;
    SKIP_WITHOUT_HOST_PROGRAM("unzip");
    // One line proves that repeated packing left one entry, named from the install folder down.
    EXPECT_EQ(testkit::runShell("unzip -Z1 " + testkit::shellQuote(dir.file("out.zip")), code), "main/readme.txt\n");
}
