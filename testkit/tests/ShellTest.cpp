// Commands through the system's shell: output and exit code, one word
// whatever it holds, programs found or not.
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#endif

namespace {

TEST(Shell, GivesTheOutputOfBothStreamsAndTheExitCode)
{
    std::string output;
    // The parts are joined with &&, so code 3 also shows that both echoes succeeded. The output is
    // searched rather than compared, since line ends differ between systems.
    EXPECT_EQ(testkit::runShell("echo out&& echo err 1>&2&& exit 3", output), 3);
    EXPECT_NE(output.find("out"), std::string::npos) << output;
    EXPECT_NE(output.find("err"), std::string::npos) << output;
    // Starts at a value the command does not give, so the 0 below must come from the call.
    int code = -1;
    EXPECT_EQ(testkit::runShell("exit 0", code), "");
    EXPECT_EQ(code, 0);
}

TEST(Shell, AQuotedWordStaysOneWord)
{
#ifdef _WIN32
    // What a program's own command line splitting makes of a quoted word.
    const char* words[] = {"plain", "with space", "a\\b\\", "say \"hi\"", "\\\"", "tab\there"};
    for (const char* word : words) {
        const std::string quoted = testkit::shellQuote(word);
        int argc = 0;
        // Widening byte by byte is right for ASCII only, which these words are. The program name
        // in front is split by rules of its own, so the word under test comes second.
        const std::wstring line = L"prog " + std::wstring(quoted.begin(), quoted.end());
        wchar_t** argv = ::CommandLineToArgvW(line.c_str(), &argc);
        ASSERT_EQ(argc, 2) << quoted;
        EXPECT_EQ(std::wstring(argv[1]), std::wstring(word, word + std::strlen(word))) << quoted;
        ::LocalFree(argv);
    }
#else
    const char* words[] = {"plain", "with space", "it's", "$HOME", "a\\b", "`x`", "*", "two\nlines"};
    for (const char* word : words) {
        std::string output;
        // printf %s adds no line end, so the output must equal the word exactly. Split in two,
        // "with space" would come out as "withspace".
        ASSERT_EQ(testkit::runShell("printf %s " + testkit::shellQuote(word), output), 0);
        EXPECT_EQ(output, word);
    }
#endif
}

TEST(Shell, FindsAProgramThatIsThereOnly)
{
#ifdef _WIN32
    EXPECT_TRUE(testkit::haveProgram("cmd"));
    EXPECT_TRUE(testkit::haveProgram("cmd.exe"));
#else
    EXPECT_TRUE(testkit::haveProgram("sh"));
#endif
    EXPECT_FALSE(testkit::haveProgram("no-such-program-anywhere"));
}

} // namespace
