// trovelin-cli ls, called as the tool calls it.
#include "ZipBuilder.h"
#include "cli/LsCommand.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

// Builds small archives byte by byte, writes them to a temporary folder and calls cli::runLs
// directly, with string streams in place of stdout and stderr. The tests compare the tab-separated
// text and the JSON with exact expected output, and hand the JSON to Python where it is installed.
// Scripted prompts are in force during each test, so a question the command tried to ask would
// show up in their record.
struct LsRun {
    int exitCode;
    std::string out, err;
};

class LsCommandTest : public ::testing::Test {
protected:
    // The scope is declared after prompts, so it is built after them and destroyed before them;
    // swapping the two members would leave it referring to an object outside its lifetime.
    LsCommandTest() : scope(prompts) {}

    LsRun ls(const std::vector<std::string>& args)
    {
        std::ostringstream out, err;
        const int code = cli::runLs(args, out, err);
        return {code, out.str(), err.str()};
    }

    std::string write(const std::string& bytes, const std::string& name = "a.zip")
    {
        const std::string path = dir.file(name);
        testkit::writeFile(path, bytes);
        return path;
    }

    testkit::TempDir dir;
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope;
};

// Three entries: a plain file, a folder, and a name with a byte that is no UTF-8 and a control
// character. The dates are in DOS form, the day in the high 16 bits: 0x5A8C is 45 years after
// 1980, month 4, day 12, and 0x6B3D is 13:25 and 29 two-second steps, so 13:25:58.
ziptest::ZipLayout sample()
{
    ziptest::ZipLayout s;
    s.entries = {{.name = "maps/a.bsp", .data = "IBSP", .method = 0, .dosDateTime = 0x5A8C6B3Du},
                 {.name = "maps/", .data = ""},
                 {.name = "bad\xFF\x01name",
                  .data = "xy",
                  .versionMadeBy = 30,
                  .host = 3,
                  .method = 8,
                  .dosDateTime = 0x00210000u}};
    return s;
}

} // namespace

TEST_F(LsCommandTest, PrintsEntriesPrefixSizeAndMessages)
{
    ziptest::ZipLayout s = sample();
    s.prefix = std::string(64, 'M');
    // The stored offsets still count from the archive's own start, 64 bytes off from their place
    // in the file. The listing must succeed all the same and give the prefix size.
    s.shiftOffsets = false; // a stub copied in front: warning 10203
    const std::string path = write(ziptest::makeZip(s).bytes);
    const LsRun r = ls({path});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08x", ziptest::crc32("IBSP"));
    char crc2[16];
    std::snprintf(crc2, sizeof crc2, "%08x", ziptest::crc32("xy"));
    // The folder entry maps/ gets no line of its own, and the two odd bytes are printed as \xFF
    // and \x01.
    EXPECT_EQ(r.out, std::string("maps/a.bsp\t4\t4\t0\t") + crc + "\t2025-04-12 13:25:58\n" +
                         "bad\\xFF\\x01name\t2\t2\t8\t" + crc2 + "\t1980-01-01 00:00:00\n" + "prefix size: 64\n" +
                         "message 10203: Warning - Error in zip structure!\n");
    EXPECT_TRUE(prompts.shown.empty()); // unattended
}

TEST_F(LsCommandTest, JsonHoldsTheSameAndParses)
{
    ziptest::ZipLayout s = sample();
    // Quotes and a backslash in the comment show that the JSON escapes both.
    s.comment = "say \"hi\"\\";
    const std::string path = write(ziptest::makeZip(s).bytes);
    const LsRun r = ls({"--json", path});
    EXPECT_EQ(r.exitCode, 0);
    // The folder appears just as dir_only_count 1, yet it takes up room in the file: the first
    // entry needs 30 + 10 + 4 = 44 bytes, the folder 30 + 5 = 35, so the third local header is at
    // 79.
    const std::string expected =
        "{\"prefix_size\": 0, \"offset_mismatch\": false, \"comment\": \"say \\\"hi\\\"\\\\\", \"dir_only_count\": 1, "
        "\"entries\": [{\"name\": \"maps/a.bsp\", \"unpacked_size\": 4, \"packed_size\": 4, \"method\": 0, "
        "\"crc32\": " +
        std::to_string(ziptest::crc32("IBSP")) +
        ", \"modified\": \"2025-04-12 13:25:58\", \"encrypted\": false, \"local_header_offset\": 0}, "
        "{\"name\": \"bad\xEF\xBF\xBD\\u0001name\", \"name_bytes\": \"YmFk/wFuYW1l\", \"unpacked_size\": 2, \"packed_size\": 2, \"method\": 8, "
        "\"crc32\": " +
        std::to_string(ziptest::crc32("xy")) +
        ", \"modified\": \"1980-01-01 00:00:00\", \"encrypted\": false, \"local_header_offset\": 79}], \"messages\": [], \"failed\": false}\n";
    EXPECT_EQ(r.out, expected);

    // Another reader agrees that it is JSON.
    if (std::system("command -v python3 >/dev/null 2>&1") == 0) {
        const std::string file = dir.file("out.json");
        testkit::writeFile(file, r.out);
        EXPECT_EQ(std::system(("python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                               "assert d[\"entries\"][1][\"name\"] == \"bad\\ufffd\\x01name\"' '" +
                               file + "'")
                                  .c_str()),
                  0);
    }
}

// A name that really holds the text \x81 and one that holds the byte 0x81
// must not look alike; the bytes of the second are there to be had.
TEST_F(LsCommandTest, JsonNamesThatAreNoUtf8CarryTheirBytes)
{
    ziptest::ZipLayout s;
    // In turn: a written-out backslash, a stray byte, valid UTF-8, two stray bytes in a row, and a
    // lead byte with nothing after it.
    for (const char* name : {"lit\\x81.tga", "raw\x81.tga", "caf\xC3\xA9.tga", "ab\x81\x82", "\xC3"})
        s.entries.push_back({.name = name, .data = "x", .versionMadeBy = 30, .host = 3});
    const LsRun r = ls({"--json", write(ziptest::makeZip(s).bytes)});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each piece runs from the name up to unpacked_size, so a name_bytes field on a valid name
    // would break the match. Each bad byte becomes one replacement character: ab with two of them
    // shows two.
    const std::string names[] = {
#ifdef _WIN32
        // Windows takes a stored "\\" for a separator, as every unzip there does.
        "{\"name\": \"lit/x81.tga\", \"unpacked_size\"",
#else
        "{\"name\": \"lit\\\\x81.tga\", \"unpacked_size\"",
#endif
        "{\"name\": \"raw\xEF\xBF\xBD.tga\", \"name_bytes\": \"cmF3gS50Z2E=\", \"unpacked_size\"",
        "{\"name\": \"caf\xC3\xA9.tga\", \"unpacked_size\"",
        "{\"name\": \"ab\xEF\xBF\xBD\xEF\xBF\xBD\", \"name_bytes\": \"YWKBgg==\", \"unpacked_size\"",
        "{\"name\": \"\xEF\xBF\xBD\", \"name_bytes\": \"ww==\", \"unpacked_size\"",
    };
    for (const std::string& name : names) EXPECT_NE(r.out.find(name), std::string::npos) << name << "\n" << r.out;

    // Another reader gets every name's exact bytes back: from name_bytes
    // where it is given, else from name itself.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string file = dir.file("out.json");
    testkit::writeFile(file, r.out);
    // Python compares the whole list, so the order of the entries and their number count as well
    // as the bytes.
    EXPECT_EQ(
        std::system(("python3 -c 'import json,sys,base64\n"
                     "d = json.load(open(sys.argv[1]))\n"
                     "got = [base64.b64decode(e[\"name_bytes\"]) if \"name_bytes\" in e else e[\"name\"].encode()"
                     " for e in d[\"entries\"]]\n"
                     "assert got == [rb\"lit\\x81.tga\", b\"raw\\x81.tga\", b\"caf\\xc3\\xa9.tga\", b\"ab\\x81\\x82\","
                     " b\"\\xc3\"], got' '" +
                     file + "'")
                        .c_str()),
        0);
}

TEST_F(LsCommandTest, AFailedListExitsWithOne)
{
    // A hundred equal bytes hold no End record, so nothing can be listed. The JSON must still be
    // complete, with failed set to true, so that a script can parse it whatever the exit code.
    const std::string path = write(std::string(100, 'x'));
    LsRun r = ls({"--json", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              "{\"prefix_size\": 0, \"offset_mismatch\": false, \"comment\": \"\", \"dir_only_count\": 0, "
              "\"entries\": [], \"messages\": [{\"id\": 11036, \"text\": \"This archive is not a valid Zip "
              "archive\"}], \"failed\": true}\n");
    r = ls({path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "prefix size: 0\nmessage 11036: This archive is not a valid Zip archive\n");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LsCommandTest, MisuseExitsWithOneAndSaysWhy)
{
    const std::string path = write(ziptest::makeZip(sample()).bytes);
    // Each case pairs the arguments with a part of the message expected on stderr. A folder given
    // as the archive is answered like a missing file.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "ARCHIVE is required"},
        {{path, path}, "not expected: " + path},
        {{"--long", path}, "not expected: --long"},
        {{dir.path() + "/missing.zip"}, "missing.zip: no such file"},
        {{dir.path()}, ": no such file"},
    };
    for (const auto& [args, says] : cases) {
        const LsRun r = ls(args);
        EXPECT_EQ(r.exitCode, 1) << says;
        EXPECT_EQ(r.out, "") << says;
        EXPECT_NE(r.err.find(says), std::string::npos) << r.err;
    }
    // Help that was asked for is no error: it goes to stdout with exit code 0, and rfind at
    // position 0 checks that the output starts with it.
    const LsRun help = ls({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: trovelin-cli ls", 0), 0u);
}
