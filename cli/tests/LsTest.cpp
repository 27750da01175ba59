// trovelin-cli ls on archives that other tools wrote, run as a script runs it.
#include "CliRun.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Writes a 70000-entry Zip by hand and checks that ls goes by the directory itself and not by the
// End record's 16-bit count. The helper here appends a number's low bytes first, as Zip stores
// them; the archive builder collects local headers and central directory in two strings and joins
// them with the End record. The result is listed as text and as JSON, and Python counts the
// entries for comparison.
void put(std::string& bytes, uint32_t v, int width)
{
    for (int i = 0; i < width; ++i) bytes += char(v >> (8 * i));
}

// count empty stored entries e00000.txt ..., written as a tool that knows
// nothing of Zip64 writes them: the End record's 16-bit count wraps.
std::string plainArchiveOf(unsigned count)
{
    std::string local, central;
    for (unsigned i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "e%05u.txt", i);
        // Taken before the header is appended, so it is the header's own start: each record is 30
        // + 10 bytes, which puts the second at 40.
        const uint32_t offset = uint32_t(local.size());
        put(local, 0x04034b50, 4);
        for (const uint32_t v : {10u, 0u, 0u, 0u, 0x21u}) put(local, v, 2); // 1980-01-01 00:00:00
        for (int k = 0; k < 3; ++k) put(local, 0, 4);                       // CRC-32, sizes
        put(local, uint32_t(std::strlen(name)), 2);
        put(local, 0, 2);
        local += name;
        put(central, 0x02014b50, 4);
        for (const uint32_t v : {20u, 10u, 0u, 0u, 0u, 0x21u}) put(central, v, 2);
        for (int k = 0; k < 3; ++k) put(central, 0, 4);
        for (const uint32_t v : {uint32_t(std::strlen(name)), 0u, 0u, 0u, 0u}) put(central, v, 2);
        put(central, 0, 4);
        put(central, offset, 4);
        central += name;
    }
    std::string end;
    put(end, 0x06054b50, 4);
    // For 70000 entries the stored count is 70000 - 65536 = 4464, both for this disk and in total.
    for (const uint32_t v : {0u, 0u, count & 0xFFFFu, count & 0xFFFFu}) put(end, v, 2);
    put(end, uint32_t(central.size()), 4);
    // The directory follows the local records directly, so their total length is its offset.
    put(end, uint32_t(local.size()), 4);
    put(end, 0, 2);
    return local + central + end;
}

} // namespace

TEST(Ls, AWrappedEntryCountListsTheWholeDirectoryAndSaysTheCountIsWrong)
{
    if (!testkit::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    testkit::TempDir dir;
    testkit::writeFile(dir.file("big.zip"), plainArchiveOf(70000));
    const std::string warning =
        "message 10203: Warning - Error in zip structure! The entry count of the End record is 4464, "
        "but the directory holds 70000; all of them are listed.\n";

    const CliRun text = run(dir.path(), "ls big.zip");
    EXPECT_EQ(text.exitCode, 0) << text.err;
    const std::string tail = "e69999.txt\t0\t0\t0\t00000000\t1980-01-01 00:00:00\nprefix size: 0\n" + warning;
    // The min keeps substr in range when the output is shorter than the expected tail.
    EXPECT_EQ(text.out.substr(text.out.size() - std::min(text.out.size(), tail.size())), tail);
    size_t lines = 0;
    for (const char c : text.out) lines += c == '\n';
    // One line per entry, plus the prefix size and the message.
    EXPECT_EQ(lines, 70000u + 2);

    // The JSON holds the same, and Python's zipfile, which reads the
    // directory by its size, finds as many entries.
    const CliRun json = run(dir.path(), "ls --json big.zip > big.json");
    EXPECT_EQ(json.exitCode, 0) << json.err;
    int code = 0;
    const std::string counted =
        testkit::runShell("cd " + testkit::shellQuote(dir.path()) +
                              " && python3 -c 'import json, zipfile; j = json.load(open(\"big.json\")); "
                              "print(len(j[\"entries\"]), len(zipfile.ZipFile(\"big.zip\").namelist()), "
                              "j[\"failed\"]); print(j[\"messages\"][0][\"text\"])'",
                          code);
    EXPECT_EQ(code, 0) << counted;
    // The JSON text lacks the "message 10203: " label, which is cut off here.
    EXPECT_EQ(counted, "70000 70000 False\n" + warning.substr(std::string("message 10203: ").size()));
}
