// trovelin-demo's command line: --help is help, and no option or mistyped
// option ever becomes the name of a folder it lays the demo out in.
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(DemoArguments, HelpPrintsUsageAndAnOptionIsNeverTakenForTheFolder)
{
    const struct {
        std::string args;
        int exitCode;
        const char* inOut; // on stdout
        const char* inErr; // on stderr
    } cases[] = {
        {"--help", 0, "usage: trovelin-demo FOLDER", ""},
        {"-h", 0, "usage: trovelin-demo FOLDER", ""},
        {"--hlep", 1, "", "trovelin-demo: unknown option --hlep"},
        {"-x", 1, "", "unknown option -x"},
        {"", 1, "", "usage: trovelin-demo FOLDER"},
        {"a b", 1, "", "usage: trovelin-demo FOLDER"},
    };
    for (const auto& c : cases) {
        testkit::TempDir dir;
        const std::string command = "cd '" + dir.path() + "' && '" TROVELIN_DEMO "' " + c.args + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.args;
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args;
        EXPECT_NE(testkit::readFile(dir.file("out.txt")).find(c.inOut), std::string::npos) << c.args;
        EXPECT_NE(testkit::readFile(dir.file("err.txt")).find(c.inErr), std::string::npos) << c.args;
        size_t made = 0;
        for (const auto& entry : fs::directory_iterator(dir.path()))
            made += entry.path().filename() != "out.txt" && entry.path().filename() != "err.txt";
        EXPECT_EQ(made, 0u) << c.args << ": nothing is laid out";
    }
    // A folder whose name begins with a dash is written as a path.
    testkit::TempDir dir;
    const std::string command = "cd '" + dir.path() + "' && '" TROVELIN_DEMO "' ./-demo >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(dir.file("-demo/kingpin/main/pak0.pak")));
}
