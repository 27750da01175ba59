// List on archives that other programs wrote: zip, 7z and Python's zipfile
// here, and the shared corpus of archives from other projects' test suites.
// Python's zipfile is the independent reader the entries are checked against.
#include "TestSupport.h"
#include "zipmaster/ZipOem.h"
#include "testkit/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

using namespace zipmaster;

namespace {

std::string unhex(const std::string& hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

struct PyEntry {
    std::string raw, cp437;
    unsigned flags = 0, host = 0, version = 0;
    uint64_t size = 0, packed = 0;
    uint32_t crc = 0;
    bool zip64 = false;
};

struct PyListing {
    bool ok = false;
    std::vector<PyEntry> entries;
};

// zipfile's view of each archive, in the order given.
std::vector<PyListing> zipfileListings(const std::vector<std::string>& paths)
{
    std::string command = "python3 " + testkit::shellQuote(ZIPFILE_LISTING_SCRIPT);
    for (const auto& p : paths) command += " " + testkit::shellQuote(p);
    std::vector<PyListing> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) f.push_back(field);
        if (f.empty()) continue;
        if (f[0] == "ARCHIVE") {
            out.push_back({f.size() > 1 && f[1] == "ok", {}});
        } else if (f[0] == "ENTRY" && f.size() == 10 && !out.empty()) {
            PyEntry e;
            e.raw = unhex(f[1]);
            e.cp437 = unhex(f[2]);
            e.flags = unsigned(std::stoul(f[3]));
            e.host = unsigned(std::stoul(f[4]));
            e.version = unsigned(std::stoul(f[5]));
            e.size = std::stoull(f[6]);
            e.packed = std::stoull(f[7]);
            e.crc = uint32_t(std::stoul(f[8]));
            e.zip64 = f[9] == "1";
            out.back().entries.push_back(e);
        }
    }
    return out;
}

// The name List gives an entry that zipfile read: the stored bytes, taken
// as code page 437 when the writer's host calls for it.
std::string expectedName(const PyEntry& e)
{
    const bool oem = e.host == 0 || e.host == 6 || (e.host == 11 && e.version == 50);
    return TZipMaster::SlashToBackslash(oem ? e.cp437 : e.raw);
}

// Checks that List read what zipfile read: same entries in the same order,
// same names, sizes and checksums. Sizes that live in a Zip64 field are read
// by List as the 32-bit marker the header holds.
void expectSameAsZipfile(const TZipMaster& zm, const PyListing& py, const std::string& what)
{
    ASSERT_EQ(zm.DirEntries().size(), py.entries.size()) << what;
    for (size_t i = 0; i < py.entries.size(); ++i) {
        const ZipDirEntry& ours = *zm.DirEntries()[i];
        const PyEntry& theirs = py.entries[i];
        EXPECT_EQ(ours.EntryName, expectedName(theirs)) << what << " entry " << i;
        EXPECT_EQ(ours.Crc32, theirs.crc) << what << " entry " << i;
        EXPECT_EQ(ours.BitFlags, theirs.flags) << what << " entry " << i;
        EXPECT_EQ(ours.HostSystem, theirs.host) << what << " entry " << i;
        if (theirs.zip64) {
            EXPECT_TRUE(ours.UnpackedSize == theirs.size || ours.UnpackedSize == 0xFFFFFFFFu) << what;
            EXPECT_TRUE(ours.PackedSize == theirs.packed || ours.PackedSize == 0xFFFFFFFFu) << what;
        } else {
            EXPECT_EQ(ours.UnpackedSize, theirs.size) << what << " entry " << i;
            EXPECT_EQ(ours.PackedSize, theirs.packed) << what << " entry " << i;
        }
    }
}

// Every message List may give, and the ones that leave the run successful.
const std::set<int> ListMessages = {10103, 10201, 10202, 10203, 10204, 11001, 11002, 11003, 11004, 11006, 11007,
                                    11008, 11011, 11013, 11015, 11017, 11022, 11025, 11036, 11037, 11038, 11045};
const std::set<int> Warnings = {10203, 10204};

class ZipArchivers : public ziptest::ComponentTest {
protected:
    ZipArchivers()
    {
        zm.SetUnattended(true);
        zm.SetUseDirOnlyEntries(true); // zipfile lists folders too
        zm.SetDriveSystem(nullptr);    // the real disks
        SetSystemEncoding("UTF-8");    // zipfile's names are compared in UTF-8
    }
    ~ZipArchivers() override { SetSystemEncoding(""); }

    void requirePrograms(std::initializer_list<const char*> programs)
    {
#ifdef _WIN32
        // Under wine the test program finds no Linux program to start; the
        // Linux build of these tests checks the same reader against them.
        GTEST_SKIP() << "the archivers and Python's zipfile are the Linux host's, which a Windows program cannot start";
#endif
        for (const char* p : programs)
            if (!testkit::haveProgram(p)) {
                GTEST_SKIP() << p << " is not installed (tools/packages.txt lists it)";
            }
    }
};

} // namespace

TEST_F(ZipArchivers, ArchivesOfZipSevenZipAndPythonAreReadAsZipfileReadsThem)
{
    requirePrograms({"zip", "7z", "python3"});
    if (IsSkipped()) return;
    const std::string src = dir.path() + "/src";
    testkit::writeFile(src + "/main/maps/a.bsp", std::string(5000, 'b'));
    testkit::writeFile(src + "/main/textures/city/wall 1.wal", "wal");
    testkit::writeFile(src + "/main/sound/b.wav", "");
    std::filesystem::create_directories(src + "/main/env");

    struct Case {
        const char* what;
        std::string command; // run in src, makes $OUT
        std::vector<int> warnings;
        uint32_t prefix;
        std::string comment;
        bool zipfileOpens = true;
    };
    const std::string py = "python3 -c ";
    const Case cases[] = {
        {"zip, deflated, with folders", "zip -r -q $OUT main", {}, 0, ""},
        {"zip, stored, encrypted", "zip -r -q -0 -P secret $OUT main", {}, 0, ""},
        {"zip with a comment",
         "zip -r -q $OUT main && echo 'Kingpin map pack' | zip -q -z $OUT",
         {},
         0,
         "Kingpin map pack"},
        {"7z, deflated", "7z a -tzip -bd $OUT main", {}, 0, ""},
        {"7z, stored", "7z a -tzip -mx0 -bd $OUT main", {}, 0, ""},
        {"python, MS-DOS host, code page 437 names",
         py +
             testkit::shellQuote("import zipfile, sys\n"
                                 "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                                 "for n in ['M\\u00fcller.txt', '\\u00c4rger/\\u00df.wav', 'plain.txt']:\n"
                                 "    i = zipfile.ZipInfo(n); i.create_system = 0; z.writestr(i, 'x')\n"
                                 "z.close()") +
             " $OUT",
         {},
         0,
         ""},
        {"python, a comment holding an End record signature",
         py +
             testkit::shellQuote("import zipfile, sys\n"
                                 "z = zipfile.ZipFile(sys.argv[1], 'w'); z.writestr('a.txt', 'a')\n"
                                 "z.comment = b'note PK\\x05\\x06 inside'; z.close()") +
             " $OUT",
         {},
         0,
         "note PK\x05\x06 inside",
         false}, // too few bytes after it to be a record
        {"zip behind a stub, offsets moved by zip -A",
         "zip -r -q plain.zip main && head -c 4096 /dev/urandom > stub && cat stub plain.zip > $OUT && zip -q -A $OUT",
         {},
         4096,
         ""},
        {"zip behind a stub, offsets left",
         "zip -r -q plain.zip main && head -c 777 /dev/zero > stub && cat stub plain.zip > $OUT",
         {10203},
         777,
         ""},
        {"zip with bytes after it", "zip -r -q $OUT main && printf 'trailing junk' >> $OUT", {10204}, 0, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = dir.path() + "/out" + std::to_string(++n) + ".zip";
        std::string command = c.command;
        for (size_t at; (at = command.find("$OUT")) != std::string::npos;)
            command.replace(at, 4, testkit::shellQuote(out));
        std::string output;
        ASSERT_EQ(testkit::runShell("cd " + testkit::shellQuote(src) + " && " + command, output), 0)
            << c.what << output;
        const std::vector<PyListing> py = zipfileListings({out});
        ASSERT_EQ(py.size(), 1u);
        ASSERT_EQ(py[0].ok, c.zipfileOpens) << c.what;

        messages.clear();
        zm.SetZipFileName(out);
        EXPECT_EQ(messageIds(), c.warnings) << c.what;
        EXPECT_EQ(zm.ZipFileName(), out) << c.what;
        EXPECT_EQ(zm.PrefixSize(), c.prefix) << c.what;
        EXPECT_EQ(zm.ArchiveComment(), c.comment) << c.what;
        if (c.zipfileOpens) expectSameAsZipfile(zm, py[0], c.what);
        else EXPECT_EQ(zm.DirEntries().size(), 1u) << c.what;
        if (std::string(c.what).find("encrypted") != std::string::npos) {
            for (const auto& e : zm.DirEntries()) {
                EXPECT_EQ(e->IsEncrypted, e->EntryName.back() != platform::NativeSeparator) << e->EntryName;
            }
        }
    }
}

TEST_F(ZipArchivers, CorpusArchivesEndInADocumentedOutcomeAndAgreeWithZipfile)
{
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty() || !std::filesystem::is_directory(corpus + "/zip")) {
        GTEST_SKIP() << "the shared corpus is absent (" << corpus << "/zip)";
    }
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(corpus + "/zip"))
        if (e.is_regular_file() && e.path().extension() != ".md") paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    ASSERT_FALSE(paths.empty());
    const bool python = testkit::haveProgram("python3");
    const std::vector<PyListing> py = python ? zipfileListings(paths) : std::vector<PyListing>{};
    if (python) {
        ASSERT_EQ(py.size(), paths.size());
    }

    // Archives that zipfile opens and List, reading as it is meant to, does
    // not: the central directory is found from the end of the file, and
    // Zip64 records are not part of the format List reads.
    const std::map<std::string, int> differs = {
        // The End record's directory size is too small: counted back from the
        // end, the directory starts at its second header, and after it List
        // meets the End record where a third header should be. zipfile reads
        // the one header from there.
        {"go-test-badbase.zip", 11015},
        // A Zip64 archive: the End record holds only the Zip64 markers.
        {"go-zip64.zip", 10201},
        // The Zip64 end record and locator stand between the directory and
        // the End record, so the directory is looked for 76 bytes too late.
        {"libzip-zip64.zip", 11015},
    };

    int compared = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const std::string name = std::filesystem::path(paths[i]).filename().string();
        messages.clear();
        dirUpdates = 0;
        zm.SetZipFileName(paths[i]);
        EXPECT_EQ(dirUpdates, 1) << name;
        for (const auto& m : messages) EXPECT_TRUE(ListMessages.count(m.id)) << name << ": " << m.id;
        const bool failed = zm.ZipFileName().empty();
        if (failed) {
            ASSERT_FALSE(messages.empty()) << name;
            EXPECT_FALSE(Warnings.count(messages.back().id)) << name << " failed without its message";
            EXPECT_EQ(zm.PrefixSize(), 0u) << name;
        } else {
            for (const auto& m : messages) EXPECT_TRUE(Warnings.count(m.id)) << name << ": " << m.id;
        }
        if (const auto known = differs.find(name); known != differs.end()) {
            EXPECT_TRUE(failed) << name;
            EXPECT_EQ(zm.LastErrorCode(), known->second) << name;
        } else if (python && py[i].ok) {
            EXPECT_FALSE(failed) << name << " opens in zipfile but List failed with " << zm.LastErrorCode();
            if (!failed) {
                expectSameAsZipfile(zm, py[i], name);
                ++compared;
            }
        }
    }
    if (python) {
        EXPECT_GT(compared, 0);
    }
}

// Inputs with which fuzz_list once found a fault: each must now end in one of
// List's outcomes.
TEST_F(ZipArchivers, FuzzRegressionsEndInADocumentedOutcome)
{
    std::vector<std::string> inputs;
    if (std::filesystem::is_directory(FUZZ_REGRESSIONS_DIR))
        for (const auto& e : std::filesystem::directory_iterator(FUZZ_REGRESSIONS_DIR))
            if (e.is_regular_file()) inputs.push_back(e.path().string());
    if (inputs.empty()) {
        GTEST_SKIP() << "fuzz_list has found no fault so far (" << FUZZ_REGRESSIONS_DIR << " is empty)";
    }
    for (const std::string& input : inputs) {
        const std::string copy = dir.file("input.zip"); // List may name numbered files beside it
        std::filesystem::copy_file(input, copy, std::filesystem::copy_options::overwrite_existing);
        messages.clear();
        zm.SetZipFileName(copy);
        for (const auto& m : messages) EXPECT_TRUE(ListMessages.count(m.id)) << input << ": " << m.id;
        if (zm.ZipFileName().empty()) {
            EXPECT_EQ(zm.PrefixSize(), 0u) << input;
            EXPECT_FALSE(messages.empty()) << input;
        }
    }
}
