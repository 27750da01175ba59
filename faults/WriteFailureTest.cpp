// A write that fails after so many bytes, a full disk and a read-only
// folder, while trovelin-cli packs (a new archive, an update, a new
// self-extractor) or converts to a self-extractor (a new program, over an old
// one), and while the settings file is written: the old file stays byte for
// byte, no new target and no temporary file is left, the exit code says
// failure and the message says why, with the system's own reason ("No space
// left on device") for the archive and the conversion.
#include "FaultRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using faults::ChildResult;

struct WriteCase {
    std::string name;
    std::map<std::string, std::string> seed;                          // the files there before
    std::function<std::vector<std::string>(const std::string&)> argv; // given the folder they are in
    size_t newBytes;                                                  // what the new file would take
    std::string message;                                              // on stderr
    bool saysWhy;                          // the message's line ends with the system's reason
    std::string readOnlyMessage = message; // when nothing can be created there
    bool readOnlySaysWhy = saysWhy;
};

// The system's reason for each fault.
const char* const LimitReason = "File too large";
const char* const FullReason = "No space left on device";
const char* const ReadOnlyReason = "Read-only file system";

class WriteFailure : public ::testing::Test {
protected:
    // Eight files of noise: archives of about 320 KB.
    faults::PackFolder folder{8, 40000};

    std::vector<WriteCase> cases()
    {
        const size_t stub = std::filesystem::exists(SFX_STUB) ? std::filesystem::file_size(SFX_STUB) : 0;
        const auto [oldArchive, oldProgram] = packed(stub > 0);
        const std::string ini = "[Path]\r\nKingpinInstallPath=/games/kingpin\r\n";
        const std::string value(64000, 'v');
        auto pack = [this](const std::string& name) {
            return [this, name](const std::string& dir) { return folder.pack(dir + "/" + name); };
        };
        auto sfx = [](const std::string& dir) { return std::vector<std::string>{TROVELIN_CLI, "sfx", dir + "/a.zip"}; };
        auto setting = [value](const std::string& dir) {
            return std::vector<std::string>{INI_WRITE, dir + "/trovelin.ini", "SFX", "Message", value};
        };
        std::vector<WriteCase> all = {
            {"pack to a new archive", {}, pack("out.zip"), oldArchive.size(), "Could not write the archive in ", true},
            {"pack updating an archive",
             {{"out.zip", oldArchive}},
             pack("out.zip"),
             oldArchive.size(),
             "Could not write the archive in ",
             true},
            // The settings file's message is the documented one, which says no more.
            {"settings file", {{"trovelin.ini", ini}}, setting, value.size(), "Unable to write to ", false},
            {"new settings file", {}, setting, value.size(), "Unable to write to ", false},
        };
        if (stub == 0) {
            std::cout << "no self-extractor stub at " SFX_STUB ": the sfx cases are not run\n";
            return all;
        }
        std::vector<WriteCase> sfxCases = {
            {"pack to a new self-extractor",
             {},
             pack("out.exe"),
             stub + oldArchive.size(),
             "Could not write the archive in ",
             true,
             "Error -1 occurred during Auto SFX creation.",
             false},
            {"pack updating a self-extractor",
             {{"out.exe", oldProgram}},
             pack("out.exe"),
             oldProgram.size(),
             "Could not write the archive in ",
             true},
            {"sfx to a new program",
             {{"a.zip", oldArchive}},
             sfx,
             stub + oldArchive.size(),
             "BuildSFX failed with code",
             true},
            {"sfx over an old program",
             {{"a.zip", oldArchive}, {"a.exe", faults::noise(150000, 7)}},
             sfx,
             stub + oldArchive.size(),
             "BuildSFX failed with code",
             true},
        };
        all.insert(all.end(), sfxCases.begin(), sfxCases.end());
        return all;
    }

    // The archive and the self-extractor of the first version of the files;
    // the files then change.
    std::pair<std::string, std::string> packed(bool withProgram)
    {
        testkit::TempDir scratch;
        const auto make = [&](const std::string& name) {
            const ChildResult r = faults::run(folder.pack(scratch.file(name)), {.cwd = folder.dir.path()});
            EXPECT_EQ(r.exitCode, 0) << r.err;
            return testkit::readFile(scratch.file(name));
        };
        const std::pair<std::string, std::string> old{make("old.zip"), withProgram ? make("old.exe") : std::string()};
        folder.writeFiles(2);
        return old;
    }

    static void seed(const WriteCase& c, const std::string& dir)
    {
        std::filesystem::create_directories(dir);
        for (const auto& [name, bytes] : c.seed) testkit::writeFile(dir + "/" + name, bytes);
    }

    // Each case on a tmpfs of its own: read-only, or with room for the old
    // files and about half of the new one.
    void onSmallDisks(bool readOnly)
    {
        if (const std::string why = faults::smallDiskRefusal(); !why.empty()) GTEST_SKIP() << why;
        for (const WriteCase& c : cases()) {
            SCOPED_TRACE(c.name);
            testkit::TempDir work;
            const std::string seedDir = work.file("seed"), disk = work.file("disk"), after = work.file("after");
            seed(c, seedDir);
            size_t seedBytes = 0;
            for (const auto& [name, bytes] : c.seed) seedBytes += (bytes.size() + 4095) / 4096 * 4096;
            const int sizeKiB = readOnly ? 4096 : int((seedBytes + c.newBytes / 2) / 1024);
            const ChildResult r = faults::runOnSmallDisk(sizeKiB, disk, seedDir, after, c.argv(disk),
                                                         {.cwd = folder.dir.path()}, readOnly);
            if (readOnly) expectFailedCleanly(c, r, after, c.readOnlyMessage, c.readOnlySaysWhy ? ReadOnlyReason : "");
            else expectFailedCleanly(c, r, after, c.message, c.saysWhy ? FullReason : "");
        }
    }

    // Nothing lost, nothing left, failure said (and why, when reason is given).
    static void expectFailedCleanly(const WriteCase& c, const ChildResult& r, const std::string& after,
                                    const std::string& message, const std::string& reason)
    {
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        const size_t at = r.err.find(message);
        EXPECT_NE(at, std::string::npos) << r.err;
        if (at != std::string::npos && !reason.empty()) {
            const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), reason.size())), reason) << r.err;
        }
        // No program name, nothing packed, and no listed file called missing.
        EXPECT_TRUE(r.out.empty() || r.out.rfind("packed 0 of 9 files, 0 missing, ", 0) == 0) << r.out;
        std::string expected;
        for (const auto& [name, bytes] : c.seed) {
            expected += name + "\n";
            EXPECT_TRUE(testkit::readFile(after + "/" + name) == bytes) << name << " changed";
        }
        EXPECT_EQ(faults::listing(after), expected);
    }
};

TEST_F(WriteFailure, WritesThatFailPastALimitLoseNothing)
{
    for (const WriteCase& c : cases()) {
        SCOPED_TRACE(c.name);
        testkit::TempDir target;
        seed(c, target.path());
        const long long limit = (long long)(c.newBytes / 2);
        const ChildResult r = faults::run(c.argv(target.path()), {.cwd = folder.dir.path(), .fileSizeLimit = limit});
        expectFailedCleanly(c, r, target.path(), c.message, c.saysWhy ? LimitReason : "");
    }
}

TEST_F(WriteFailure, AFullDiskLosesNothing) { onSmallDisks(false); }

TEST_F(WriteFailure, AReadOnlyFolderLosesNothing) { onSmallDisks(true); }

} // namespace
