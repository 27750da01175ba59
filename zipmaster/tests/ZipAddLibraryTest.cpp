// The whole add path with the real compression library on real files in a
// temporary tree, every archive checked by independent readers.
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "platform/TempFiles.h"
#include "testkit/Shell.h"

#include <libdeflate.h>

#include <fcntl.h>
#ifdef __linux__
#include <sched.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <utime.h>

#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>

namespace {

using namespace zipmaster;

struct Entry {
    int method;
    uint64_t size;
    std::string time;
};

#ifdef _WIN32
// The host's readers cannot be started from under wine: the entries are the
// component's own listing, and a copy of the archive goes to the folder
// TROVELIN_ARCHIVE_COPIES names, whose archives the test of this build that
// runs on the host (zipadd_archives_read_by_zipfile) gives Python's zipfile.
std::map<std::string, Entry> checkArchive(const std::string& path)
{
    if (const char* copies = std::getenv("TROVELIN_ARCHIVE_COPIES")) {
        static int copied = 0;
        // The name is UTF-8: std::filesystem takes a plain string for the
        // ANSI code page here.
        const std::filesystem::path from(std::u8string(path.begin(), path.end()));
        std::filesystem::path to = std::filesystem::path(copies) / std::to_string(++copied);
        to += "-";
        to += from.filename();
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    }
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    TZipMaster reader;
    reader.SetUnattended(true);
    reader.SetZipFileName(path);
    EXPECT_EQ(reader.ZipFileName(), path) << "the component does not list it";
    std::map<std::string, Entry> entries;
    for (const auto& e : reader.DirEntries()) {
        std::string name = e->EntryName;
        std::replace(name.begin(), name.end(), '\\', '/');
        const uint32_t t = e->ModDateTime;
        char time[32];
        std::snprintf(time, sizeof time, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (t >> 25), (t >> 21) & 15,
                      (t >> 16) & 31, (t >> 11) & 31, (t >> 5) & 63, (t & 31) * 2);
        entries[name] = {e->Method, e->UnpackedSize, time};
    }
    return entries;
}
#else
// Every independent reader accepts the archive; the entries as zipfile sees them.
std::map<std::string, Entry> checkArchive(const std::string& path)
{
    int status;
    if (testkit::haveProgram("unzip")) {
        const std::string out = testkit::runShell("unzip -t " + testkit::shellQuote(path), status);
        EXPECT_EQ(status, 0) << out;
    }
    if (testkit::haveProgram("7z")) {
        const std::string out = testkit::runShell("7z t " + testkit::shellQuote(path), status);
        EXPECT_EQ(status, 0) << out;
    }
    std::map<std::string, Entry> entries;
    const std::string out =
        testkit::runShell(std::string("python3 ") + ZIPFILE_CHECK_SCRIPT + " " + testkit::shellQuote(path), status);
    EXPECT_EQ(status, 0) << out;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t end = out.find('\n', pos);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(pos, end - pos);
        pos = end + 1;
        const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
        if (c == std::string::npos) continue;
        entries[line.substr(0, a)] = {std::stoi(line.substr(a + 1, b - a - 1)),
                                      std::stoull(line.substr(b + 1, c - b - 1)), line.substr(c + 1)};
    }
    return entries;
}
#endif

// The names in folder, sorted, one a line; those beginning with '.' only
// when hidden ones are asked for.
std::string listing(const std::string& folder, bool hidden = true)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (hidden || name[0] != '.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += n + "\n";
    return text;
}

// Sets (or with null removes) a variable of this process's environment,
// which the library loaded into it reads.
void setEnvironment(const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s(name, value ? value : "");
#else
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
#endif
}

std::string noise(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

std::string texty(size_t n)
{
    std::string s;
    while (s.size() < n) s += "textures/e1u1/wall" + std::to_string(s.size() % 97) + " ";
    s.resize(n);
    return s;
}

int64_t fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

void setTime(const std::string& path, time_t t)
{
    utimbuf times{t, t};
    ::utime(path.c_str(), &times);
}

std::string localTime(time_t t)
{
    std::tm tm{};
#ifdef _WIN32
    ::localtime_s(&tm, &t);
#else
    ::localtime_r(&t, &tm);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

class LibraryTest : public ziptest::ComponentTest {
protected:
    LibraryTest()
    {
        root = dir.path() + "/kingpin";
        testkit::writeFile(root + "/main/maps/a.bsp", texty(200000));
        testkit::writeFile(root + "/main/textures/e1u1/Wall.tga", texty(50000) + noise(1000, 1));
        testkit::writeFile(root + "/main/textures/e1u1/pic.png", noise(30000, 2));
        testkit::writeFile(root + "/main/sound/x.wav", noise(20000, 3));
        testkit::writeFile(root + "/main/env/sky_up.tga", texty(9000));
        setTime(root + "/main/maps/a.bsp", 1600000000);
        zm.SetDLLDirectory(REAL_ZIPDLL_DIR);
        zm.SetUnattended(true);
        zm.SetAddCompLevel(9);
        zm.SetAddOptions({AddDirNames});
        zm.SetRootDir(root);
        zm.OnMessage = [this](TZipMaster*, int32_t err, const std::string& text) {
            libraryMessages.push_back({err, text});
        };
        zm.OnProgress = [this](TZipMaster*, ProgressType t, const std::string& n, int32_t size) {
            progress.push_back({t, n, size});
        };
        archive = dir.file("out/pack.zip");
        testkit::writeFile(archive, "");
        ::remove(archive.c_str());
    }

    void add(const std::vector<std::string>& lines)
    {
        zm.SetZipFileName(archive);
        libraryMessages.clear();
        progress.clear();
        zm.FSpecArgs() = lines;
        zm.Add();
    }

    struct P {
        ProgressType type;
        std::string name;
        int32_t size;
    };
    std::string root, archive;
    using Messages = std::vector<std::pair<int32_t, std::string>>;
    Messages libraryMessages;
    std::vector<P> progress;
};

TEST_F(LibraryTest, ANewArchiveWithFolderNamesTimesAndStoredSuffixes)
{
    add({"/main/maps/a.bsp", "/main/textures/e1u1/Wall.tga", "/main/textures/e1u1/pic.png", "/main/sound/x.wav"});
    EXPECT_EQ(zm.ExecResult(), 4);
    EXPECT_TRUE(libraryMessages.empty());
    const auto entries = checkArchive(archive);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.at("main/maps/a.bsp").method, 8);
    EXPECT_EQ(entries.at("main/maps/a.bsp").size, 200000u);
    EXPECT_EQ(entries.at("main/maps/a.bsp").time, localTime(1600000000));
    EXPECT_EQ(entries.at("main/textures/e1u1/pic.png").method, 0); // a store suffix
    EXPECT_EQ(entries.at("main/textures/e1u1/Wall.tga").method, 8);
    // The component listed the new archive afterwards.
    EXPECT_EQ(zm.DirEntries().size(), 4u);
    EXPECT_LT(fileSize(archive), 200000 + 51000 + 30000 + 20000);
}

size_t libdeflateSize(const std::string& data, int level)
{
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
    const size_t n = libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
    libdeflate_free_compressor(c);
    return n;
}

// A 256 x 256 true-colour TGA: a gradient plus a noise pattern that repeats
// every 4 KiB, as tiled hand-made textures are. libdeflate packs these larger
// than zlib at every level, its near-optimal parser included.
std::string patternedTexture(unsigned seed)
{
    std::string s = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 24, 0};
    std::mt19937 rng(seed);
    std::string pattern(4096, '\0');
    for (char& c : pattern) c = char(rng() % 12);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c) s += char(40 + y / 2 + c * 10 + pattern[(s.size() - 18) % pattern.size()]);
    return s;
}

// Three seconds of a tone with noise, 16-bit mono at 22,050 Hz.
std::string toneWithNoise(unsigned seed)
{
    std::mt19937 rng(seed);
    const double f = 200 + rng() % 800;
    std::string pcm;
    for (int i = 0; i < 3 * 22050; ++i) {
        const int v = int(6000 * std::sin(i * f * 2 * std::numbers::pi / 22050)) + int(rng() % 1024) - 512;
        pcm += {char(v & 0xFF), char((v >> 8) & 0xFF)};
    }
    return "RIFF....WAVEfmt " + std::string("\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 20) + "data" +
           std::string(4, '\0') + pcm;
}

// A compiled map of size bytes: lumps of plane and face records.
std::string compiledMap(size_t size)
{
    std::string s = testkit::makeBsp({{"e1u1/wall"}, "\"classname\" \"worldspawn\"\n"});
    std::mt19937 rng(5);
    while (s.size() < size) {
        const float plane[4] = {float(rng() % 3), 0, 1, float(rng() % 4096) - 2048};
        const uint32_t face[3] = {uint32_t(rng() % 65536), uint32_t(rng() % 8), uint32_t(rng() % 512)};
        s.append(reinterpret_cast<const char*>(plane), sizeof plane);
        s.append(reinterpret_cast<const char*>(face), sizeof face);
    }
    return s;
}

// Level 9 promises what zip -9 users expect: no entry is larger than zlib's
// level 9 makes that file, also where libdeflate, which packs most files
// smaller, loses. Levels 1 to 8 are libdeflate's levels as they are.
TEST_F(LibraryTest, LevelNineIsNeverLargerThanZlibFileByFile)
{
    std::map<std::string, std::string> files;
    for (unsigned i = 0; i < 6; ++i) {
        files["/main/textures/tiles/t" + std::to_string(i) + ".tga"] = patternedTexture(i);
        files["/main/sound/tones/s" + std::to_string(i) + ".wav"] = toneWithNoise(i);
    }
    files["/main/maps/small.bsp"] = compiledMap(20000);
    files["/main/maps/large.bsp"] = compiledMap(600000);
    std::vector<std::string> lines;
    for (const auto& [name, data] : files) {
        testkit::writeFile(root + name, data);
        lines.push_back(name);
    }
    for (const unsigned i : {0u, 5u}) {
        const std::string& texture = files.at("/main/textures/tiles/t" + std::to_string(i) + ".tga");
        ASSERT_GT(libdeflateSize(texture, 9), testkit::zlibNineSize(texture))
            << "the case must be one libdeflate loses";
        ASSERT_GT(libdeflateSize(texture, 10), testkit::zlibNineSize(texture))
            << "the case must be one libdeflate loses";
    }
    for (const int level : {9, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ::remove(archive.c_str());
        zm.SetAddCompLevel(level);
        add(lines);
        ASSERT_EQ(zm.ExecResult(), int32_t(files.size()));
        std::map<std::string, uint32_t> packed;
        for (const auto& e : zm.DirEntries()) {
            std::string stored = e->EntryName; // with the native separator; stored with '/'
            std::replace(stored.begin(), stored.end(), platform::NativeSeparator, '/');
            packed[stored] = e->PackedSize;
        }
        for (const auto& [name, data] : files) {
            if (level == 9) EXPECT_LE(packed.at(name.substr(1)), testkit::zlibNineSize(data)) << name;
            else EXPECT_EQ(packed.at(name.substr(1)), libdeflateSize(data, level)) << name;
        }
        checkArchive(archive);
    }
}

TEST_F(LibraryTest, ProgressComesInItsOrderWithEveryByteCounted)
{
    add({"/main/maps/a.bsp", "/main/env/sky_up.tga"});
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(progress[0].type, ProgressFileTotal);
    EXPECT_EQ(progress[0].size, 2);
    EXPECT_EQ(progress[1].type, ProgressSizeTotal);
    EXPECT_EQ(progress[1].size, 209000);
    EXPECT_EQ(progress.back().type, ProgressBatchEnd);
    std::map<std::string, int64_t> bytes;
    std::string current;
    for (size_t i = 2; i + 1 < progress.size(); ++i) {
        if (progress[i].type == ProgressBytes && progress[i].size == 0) continue; // still working
        if (progress[i].type == ProgressFileBegin) {
            current = progress[i].name;
            EXPECT_EQ(bytes.count(current), 0u);
            bytes[current] = 0;
        } else {
            ASSERT_EQ(progress[i].type, ProgressBytes);
            ASSERT_FALSE(current.empty());
            bytes[current] += progress[i].size;
        }
    }
    EXPECT_EQ(bytes, (std::map<std::string, int64_t>{{TZipMaster::SlashToBackslash("main/maps/a.bsp"), 200000},
                                                     {TZipMaster::SlashToBackslash("main/env/sky_up.tga"), 9000}}));
}

TEST_F(LibraryTest, AnExistingArchiveIsUpdated)
{
    add({"/main/maps/a.bsp", "/main/sound/x.wav"});
    ASSERT_EQ(zm.ExecResult(), 2);
    testkit::writeFile(root + "/main/sound/x.wav", noise(777, 9));
    add({"/main/sound/x.wav", "/main/env/sky_up.tga"});
    EXPECT_EQ(zm.ExecResult(), 2);
    const auto entries = checkArchive(archive);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("main/maps/a.bsp").size, 200000u);
    EXPECT_EQ(entries.at("main/sound/x.wav").size, 777u);
    EXPECT_EQ(entries.at("main/env/sky_up.tga").size, 9000u);
}

// Windows' own forms of a name that leaves the install: backslashes, a
// drive, a share, a device. Each is refused, the rest is packed, and a root
// written with either separator packs the same entries.
TEST_F(LibraryTest, WindowsNamesThatLeaveTheInstallAreRefused)
{
    struct Case {
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"\\main\\..\\..\\secret.txt", "Outside the root directory, refused: \\main\\..\\..\\secret.txt"},
        {"main\\maps\\..\\..\\..\\x", "Outside the root directory, refused: main\\maps\\..\\..\\..\\x"},
        {"Z:\\etc\\passwd", "Absolute path refused: Z:\\etc\\passwd"},
        {"z:main\\maps\\a.bsp", "Absolute path refused: z:main\\maps\\a.bsp"},
        {"\\\\server\\share\\x.tga", "Absolute path refused: \\\\server\\share\\x.tga"},
#ifdef _WIN32
        {"/main/sound/CON.wav", "/main/sound/CON.wav is not a regular file: not packed"},
        {"/main/nul", "/main/nul is not a regular file: not packed"},
#endif
    };
    std::string forward = root;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::vector<std::string> roots = {forward};
#ifdef _WIN32
    std::string backward = root;
    std::replace(backward.begin(), backward.end(), '/', '\\');
    roots.push_back(backward + "\\");
#endif
    for (const std::string& r : roots) {
        SCOPED_TRACE(r);
        zm.SetRootDir(r);
        std::vector<std::string> lines = {"\\main\\maps\\a.bsp"};
        for (const Case& c : cases) lines.push_back(c.line);
        ::remove(archive.c_str());
        add(lines);
        EXPECT_EQ(zm.ExecResult(), 1);
        ASSERT_EQ(zm.AddMessages().size(), cases.size());
        for (size_t i = 0; i < cases.size(); ++i) {
            EXPECT_EQ(zm.AddMessages()[i].error, 22) << cases[i].line;
            EXPECT_EQ(zm.AddMessages()[i].text, TZipMaster::SlashToBackslash(cases[i].message));
        }
        const auto entries = checkArchive(archive);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries.begin()->first, "main/maps/a.bsp");
    }
#ifdef _WIN32
    // Nor is a device's name an archive to write.
    for (const std::string& device : {dir.file("out/nul.zip"), dir.file("out/CON")}) {
        SCOPED_TRACE(device);
        zm.SetZipFileName(device);
        libraryMessages.clear();
        zm.FSpecArgs() = {"/main/maps/a.bsp"};
        zm.Add();
        EXPECT_EQ(zm.ExecResult(), 0);
        EXPECT_EQ(libraryMessages,
                  Messages({{30, "Zip file could not be opened: " + device + " (the name of a device)"}}));
    }
#endif
}

// Names beyond ASCII are UTF-8 inside: the library finds the file by that
// name (the wide calls on Windows), by a wildcard and by the letter-case
// fallback, and stores it as it is (with the UTF-8 flag), in an archive
// whose own name is not ASCII either.
TEST_F(LibraryTest, NamesBeyondAsciiArePackedAsTheirUtf8)
{
    const std::string name =
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC.wav"; // "Grüße €.wav"
    testkit::writeFile(root + "/main/sound/" + name, noise(5000, 7));
    archive = dir.file(
        "out/\xC3\x9C"
        "ber.zip"); // "Über.zip"
    for (const std::string& line :
         {"/main/sound/" + name, std::string("/main/sound/Gr*.wav"), std::string("/MAIN/Sound/") + name}) {
        SCOPED_TRACE(line);
        platform::removeFile(archive); // by its UTF-8 name
        add({line});
        EXPECT_EQ(zm.ExecResult(), 1);
        EXPECT_TRUE(libraryMessages.empty()) << libraryMessages.front().second;
        const auto entries = checkArchive(archive);
        ASSERT_EQ(entries.size(), 1u);
        const std::string stored = line[1] == 'M' ? "MAIN/Sound/" + name : "main/sound/" + name;
        EXPECT_EQ(entries.begin()->first, stored);
        EXPECT_EQ(entries.begin()->second.size, 5000u);
    }
}

TEST_F(LibraryTest, MissingAndRefusedFilesAreNamedAndTheRestIsPacked)
{
    testkit::writeFile(dir.path() + "/secret.txt", "outside the root");
    // The error values of the library's messages: 2 not found, 22 refused.
    struct Case {
        std::string line;
        int32_t error;
        std::string message;
    };
    const Case cases[] = {
        {"/main/textures/none.tga", 2, "Not found: /main/textures/none.tga"},
        {"/main/nothere/x.tga", 2, "Not found: /main/nothere/x.tga"},
        {"/main/../../secret.txt", 22, "Outside the root directory, refused: /main/../../secret.txt"},
        {"/../secret.txt", 22, "Outside the root directory, refused: /../secret.txt"},
        {"C:\\secret.txt", 22, "Absolute path refused: C:\\secret.txt"},
    };
    std::vector<std::string> lines = {"/main/maps/a.bsp"};
    for (const Case& c : cases) lines.push_back(c.line);
    lines.push_back("/main/sound/x.wav");
    add(lines);
    EXPECT_EQ(zm.ExecResult(), 2);
    ASSERT_EQ(libraryMessages.size(), std::size(cases));
    // Each message names its line by value too, not only in its text.
    ASSERT_EQ(zm.AddMessages().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(libraryMessages[i].first, cases[i].error) << cases[i].line;
        // The component gives the library's texts with the native separator.
        const std::string message = TZipMaster::SlashToBackslash(cases[i].message);
        EXPECT_EQ(libraryMessages[i].second, message);
        EXPECT_EQ(zm.AddMessages()[i].line, cases[i].line);
        EXPECT_EQ(zm.AddMessages()[i].error, cases[i].error);
        EXPECT_EQ(zm.AddMessages()[i].text, message);
    }
    EXPECT_NE(zm.LastDllError(), 0);
    const auto entries = checkArchive(archive);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries.count("main/maps/a.bsp") && entries.count("main/sound/x.wav"));
}

TEST_F(LibraryTest, NamesAreNormalisedAndFoundWithoutRegardToCase)
{
    add({"/main/env/../textures/e1u1/Wall.tga", "/MAIN/Sound/X.WAV", "main/./maps//a.bsp"});
    EXPECT_EQ(zm.ExecResult(), 3);
    EXPECT_TRUE(libraryMessages.empty());
    const auto entries = checkArchive(archive);
    EXPECT_EQ(entries.size(), 3u);
    EXPECT_TRUE(entries.count("main/textures/e1u1/Wall.tga"));
    EXPECT_TRUE(entries.count("MAIN/Sound/X.WAV"));
    EXPECT_TRUE(entries.count("main/maps/a.bsp"));
}

TEST_F(LibraryTest, ACancelMidwayLeavesTheOldArchiveByteForByte)
{
    add({"/main/maps/a.bsp"});
    ASSERT_EQ(zm.ExecResult(), 1);
    const std::string before = testkit::readFile(archive);
    int begun = 0;
    zm.OnProgress = [&](TZipMaster* sender, ProgressType t, const std::string&, int32_t) {
        if (t == ProgressFileBegin && ++begun == 2) sender->SetCancelRequested(true);
    };
    add({"/main/sound/x.wav", "/main/env/sky_up.tga", "/main/textures/e1u1/Wall.tga"});
    EXPECT_EQ(begun, 2);
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_FALSE(zm.CancelRequested());
    EXPECT_EQ(testkit::readFile(archive), before);
    // Nothing is left beside it.
    EXPECT_EQ(listing(dir.file("out"), false), "pack.zip\n");
}

// Deflating a large file takes seconds: meanwhile the library keeps
// reporting (the bytes packed so far, or none while it is still working), so
// a window stays alive and its Cancel is heard before the file is done.
TEST_F(LibraryTest, ALargeFileKeepsReportingWhileItIsDeflatedAndCanBeCancelled)
{
    add({"/main/maps/a.bsp"});
    ASSERT_EQ(zm.ExecResult(), 1);
    const std::string before = testkit::readFile(archive);
    // zlib, which packs a large file in steps, stops between them;
    // libdeflate's parser, which compiled maps up to some tens of megabytes
    // get whole, only when its call is done (seconds for this one): the
    // reports go on until the library returns.
    const struct {
        const char* name;
        std::string data;
        bool windsDown;
    } cases[] = {
        {"/main/textures/big.tga", noise(32u << 20, 7), false},
        {"/main/maps/huge.bsp", "IBSP" + noise(20u << 20, 7), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::writeFile(root + c.name, c.data);
        int stillWorking = 0;
        zm.OnProgress = [&](TZipMaster* sender, ProgressType t, const std::string&, int32_t) {
            if (t == ProgressBytes && ++stillWorking == 2) sender->SetCancelRequested(true);
        };
        add({c.name});
        zm.SetCancelRequested(false);
        if (c.windsDown) EXPECT_GT(stillWorking, 2);
        else EXPECT_GE(stillWorking, 2);
        EXPECT_EQ(zm.ExecResult(), 0);
        EXPECT_EQ(testkit::readFile(archive), before);
    }
}

// A file larger than a few megabytes is read and packed in steps, so that
// memory does not grow with it: zlib's output in steps is what one call
// makes, so at level 9 it is exactly zlib's level 9 size, and the files
// beside it keep their order and their bytes.
TEST_F(LibraryTest, AFileAboveTheStreamingSizeComesOutAsZlibMakesItInOneCall)
{
    std::string large;
    for (unsigned i = 0; large.size() < (9u << 20); ++i) large += patternedTexture(i);
    testkit::writeFile(root + "/main/textures/large.tga", large);
    testkit::writeFile(root + "/main/textures/large.png", large); // a store suffix
    const std::vector<std::string> lines = {"/main/maps/a.bsp", "/main/textures/large.tga", "/main/textures/large.png",
                                            "/main/sound/x.wav"};
    for (const int level : {9, 6}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ::remove(archive.c_str());
        zm.SetAddCompLevel(level);
        add(lines);
        ASSERT_EQ(zm.ExecResult(), 4);
        EXPECT_TRUE(libraryMessages.empty());
        const auto entries = checkArchive(archive);
        ASSERT_EQ(entries.size(), 4u);
        EXPECT_EQ(entries.at("main/textures/large.tga").size, large.size());
        std::vector<std::string> order;
        std::map<std::string, uint32_t> packed;
        for (const auto& e : zm.DirEntries()) {
            std::string name = e->EntryName;
            std::replace(name.begin(), name.end(), platform::NativeSeparator, '/');
            order.push_back("/" + name);
            packed[name] = e->PackedSize;
        }
        EXPECT_EQ(order, lines);
        EXPECT_EQ(packed.at("main/textures/large.tga"), testkit::zlibSize(large, level));
        EXPECT_EQ(packed.at("main/textures/large.png"), large.size());
        // Its bytes were reported as they were written, adding up to its size.
        int64_t reported = 0;
        int reports = 0;
        bool inLarge = false;
        for (const P& p : progress) {
            if (p.type == ProgressFileBegin) inLarge = p.name.find("large.tga") != std::string::npos;
            else if (inLarge && p.type == ProgressBytes && p.size > 0) reported += p.size, ++reports;
        }
        EXPECT_EQ(reported, int64_t(large.size()));
        EXPECT_GT(reports, 1);
    }
}

// The memory budget holds the workers back, never the file the writer
// waits for: files larger than the whole budget, one after the other, and
// enough files packed whole to fill it, all pack, at every kind of entry.
TEST_F(LibraryTest, FilesLargerThanTheMemoryBudgetStillPack)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 2; ++i) {
        lines.push_back("/main/textures/huge" + std::to_string(i) + ".tga");
        testkit::writeFile(root + lines.back(), noise(64u << 20, 20 + unsigned(i)));
    }
    for (int i = 0; i < 14; ++i) {
        lines.push_back("/main/textures/big" + std::to_string(i) + ".tga");
        testkit::writeFile(root + lines.back(), noise(4u << 20, 30 + unsigned(i)));
    }
    lines.push_back("/main/maps/a.bsp");
    lines.push_back("/main/sound/x.wav");
    for (const int level : {9, 0}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ::remove(archive.c_str());
        zm.SetAddCompLevel(level);
        add(lines);
        EXPECT_EQ(zm.ExecResult(), int32_t(lines.size()));
        EXPECT_TRUE(libraryMessages.empty());
        const auto entries = checkArchive(archive);
        EXPECT_EQ(entries.size(), lines.size());
        EXPECT_EQ(entries.at("main/textures/huge1.tga").size, 64u << 20);
    }
}

// The largest files start ahead of their turn. When they fill the budget
// (compiled maps, each with its parser's state, and a file named like one
// that packs in steps) the files before them still pack, on two processors
// and on all of them.
TEST_F(LibraryTest, FilesTakenAheadOfTheirTurnHoldNothingUp)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 40; ++i) {
        lines.push_back("/main/textures/small" + std::to_string(i) + ".tga");
        testkit::writeFile(root + lines.back(), texty(20000 + size_t(i)));
    }
    for (int i = 0; i < 4; ++i) {
        lines.push_back("/main/maps/m" + std::to_string(i) + ".bsp");
        testkit::writeFile(root + lines.back(), "IBSP" + noise(6u << 20, 40 + unsigned(i)));
    }
    lines.push_back("/main/maps/notamap.bsp");
    testkit::writeFile(root + lines.back(), noise(6u << 20, 50));
    lines.push_back("/main/sound/last.wav");
    testkit::writeFile(root + lines.back(), texty(30000));
#ifdef __linux__
    cpu_set_t all;
    ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
    std::vector<cpu_set_t> affinities{all};
    if (CPU_COUNT(&all) > 2) {
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < 2; ++cpu)
            if (CPU_ISSET(cpu, &all)) CPU_SET(cpu, &two), ++n;
        affinities.push_back(two);
    }
#else
    const std::vector<int> affinities{0};
#endif
    zm.SetAddCompLevel(9);
    for (const auto& affinity : affinities) {
#ifdef __linux__
        ASSERT_EQ(::sched_setaffinity(0, sizeof affinity, &affinity), 0);
        SCOPED_TRACE(std::to_string(CPU_COUNT(&affinity)) + " processors");
#else
        (void)affinity;
#endif
        ::remove(archive.c_str());
        add(lines);
        EXPECT_EQ(zm.ExecResult(), int32_t(lines.size()));
        EXPECT_TRUE(libraryMessages.empty());
        const auto entries = checkArchive(archive);
        EXPECT_EQ(entries.size(), lines.size());
        EXPECT_EQ(entries.at("main/maps/m3.bsp").size, (6u << 20) + 4);
        EXPECT_EQ(entries.at("main/maps/notamap.bsp").size, 6u << 20);
    }
#ifdef __linux__
    ::sched_setaffinity(0, sizeof all, &all);
#endif
}

TEST_F(LibraryTest, NothingToPackWritesNothing)
{
    add({"/main/none.tga"});
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_FALSE(TZipMaster::IsExistingFile(archive));
    ASSERT_EQ(libraryMessages.size(), 1u);
}

TEST_F(LibraryTest, FolderNamesDroppedWildcardsAndRecursion)
{
    zm.SetAddOptions({AddRecurseDirs}); // no AddDirNames: names without folders
    add({"/main/textures/*.tga", "|/main/env/*.tga"});
    EXPECT_EQ(zm.ExecResult(), 2);
    const auto entries = checkArchive(archive);
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries.count("Wall.tga") && entries.count("sky_up.tga"));
}

// With LiteralSpecs each line is the name of one file, as a map's names
// are: no wildcard, folder, recursion or marker, and a NUL that a C string
// would cut (dropping the ".tga" a map reader added) is refused whole.
TEST_F(LibraryTest, LiteralLinesNameOneFileEachAndControlCharactersAreRefused)
{
    zm.SetAddOptions({AddDirNames, AddRecurseDirs});
    zm.SetLiteralSpecs(true);
    struct Case {
        std::string line;
        int32_t error;
        std::string message;
    };
    const Case cases[] = {
        {std::string("/main/sound/x.wav\0.tga", 22), 22,
         "Control character in the name, refused: /main/sound/x.wav\\x00.tga"},
        {"/main/env/sky\x1B[2J.tga", 22, "Control character in the name, refused: /main/env/sky\\x1B[2J.tga"},
        {"/main/textures/e1u1/*.tga", 2, "Not found: /main/textures/e1u1/*.tga"},
        {"/main/textures/e1u1/?all.tga", 2, "Not found: /main/textures/e1u1/?all.tga"},
        {"/main/textures", 2, "Not found: /main/textures"},
        {">/main/env/sky_up.tga", 2, "Not found: >/main/env/sky_up.tga"},
    };
    std::vector<std::string> lines;
    for (const Case& c : cases) lines.push_back(c.line);
    lines.push_back("/main/maps/a.bsp");
    add(lines);
    EXPECT_EQ(zm.ExecResult(), 1);
    ASSERT_EQ(zm.AddMessages().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(zm.AddMessages()[i].line, cases[i].line);
        EXPECT_EQ(zm.AddMessages()[i].error, cases[i].error);
        // The component's own refusal keeps the line as it is; the library's
        // texts come with the native separator.
        const bool own = cases[i].message.rfind("Control character", 0) == 0;
        const std::string message = own ? cases[i].message : TZipMaster::SlashToBackslash(cases[i].message);
        EXPECT_EQ(zm.AddMessages()[i].text, message);
        EXPECT_EQ(libraryMessages[i], std::make_pair(cases[i].error, message));
    }
    const auto entries = checkArchive(archive);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries.count("main/maps/a.bsp"));
}

TEST_F(LibraryTest, AnEncryptedArchiveNeedsItsPassword)
{
    zm.SetAddOptions({AddDirNames, AddEncrypt});
    zm.SetPassword("kingpin");
    add({"/main/env/sky_up.tga"});
    ASSERT_EQ(zm.ExecResult(), 1);
#ifdef _WIN32
    GTEST_SKIP() << "7z is the Linux host's, which a Windows program cannot start";
#endif
    if (!testkit::haveProgram("7z")) GTEST_SKIP() << "7z is not installed";
    int status;
    testkit::runShell("7z t -pkingpin '" + archive + "'", status);
    EXPECT_EQ(status, 0);
    testkit::runShell("7z t -pwrong '" + archive + "'", status);
    EXPECT_NE(status, 0);
}

TEST_F(LibraryTest, AStubInFrontIsKeptWithEveryOffsetRight)
{
    std::string stub = "MZ" + noise(3998, 7);
    // Two kinds of self-extractor: a fresh one that holds no entries yet (its
    // End record points just behind the stub), and one that already holds a
    // file, made by Info-ZIP's zip and its offset adjustment.
    struct Case {
        const char* name;
        bool withEntry;
    };
    for (const Case c : {Case{"empty", false}, Case{"filled", true}}) {
        SCOPED_TRACE(c.name);
        const std::string exe = dir.path() + "/" + c.name + ".exe";
        if (c.withEntry) {
            if (!testkit::haveProgram("zip")) continue;
            int status;
            const std::string plain = dir.path() + "/plain.zip";
            ::remove(plain.c_str());
            testkit::runShell("cd '" + root + "' && zip -q -9 '" + plain + "' main/env/sky_up.tga", status);
            ASSERT_EQ(status, 0);
            testkit::writeFile(exe, stub + testkit::readFile(plain));
            testkit::runShell("zip -q -A '" + exe + "'", status);
            ASSERT_EQ(status, 0);
        } else {
            std::string eocd = std::string("PK\5\6") + std::string(12, '\0');
            const uint32_t at = uint32_t(stub.size());
            eocd += std::string{char(at & 0xFF), char((at >> 8) & 0xFF), char((at >> 16) & 0xFF), char(at >> 24)};
            eocd += std::string(2, '\0');
            testkit::writeFile(exe, stub + eocd);
        }
        archive = exe;
        messages.clear();
        add({"/main/maps/a.bsp", "/main/sound/x.wav"});
        EXPECT_EQ(zm.ExecResult(), 2);
        EXPECT_TRUE(libraryMessages.empty());
        const std::string bytes = testkit::readFile(exe);
        EXPECT_EQ(bytes.substr(0, stub.size()), stub);
        const auto entries = checkArchive(exe);
        EXPECT_EQ(entries.size(), c.withEntry ? 3u : 2u);
        // The component's own reader finds the stub and no fault.
        EXPECT_EQ(zm.PrefixSize(), stub.size());
        EXPECT_FALSE(zm.OffsetMismatch());
        EXPECT_EQ(zm.DirEntries().size(), entries.size());
    }
}

TEST_F(LibraryTest, UpdateFreshenMoveAndExclusions)
{
    struct Case {
        const char* name;
        AddOpts options;
        std::vector<std::string> exclusions;
        int32_t result;
        std::vector<std::string> entries;
        bool filesStayOnDisk;
    };
    const Case cases[] = {
        {"update", {AddDirNames, AddUpdate}, {}, 2, {"main/env/sky_up.tga", "main/maps/a.bsp", "main/sound/x.wav"}, true},
        {"freshen", {AddDirNames, AddFreshen}, {}, 1, {"main/maps/a.bsp", "main/sound/x.wav"}, true},
        {"move", {AddDirNames, AddMove}, {}, 3, {"main/env/sky_up.tga", "main/maps/a.bsp", "main/sound/x.wav"}, false},
        {"exclude", {AddDirNames}, {"*.tga"}, 2, {"main/maps/a.bsp", "main/sound/x.wav"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive = dir.path() + "/out/" + c.name + ".zip";
        testkit::writeFile(root + "/main/maps/a.bsp", texty(200000));
        testkit::writeFile(root + "/main/sound/x.wav", noise(20000, 3));
        testkit::writeFile(root + "/main/env/sky_up.tga", texty(9000));
        for (const char* f : {"/main/maps/a.bsp", "/main/sound/x.wav", "/main/env/sky_up.tga"})
            setTime(root + f, 1600000000);
        zm.SetAddOptions({AddDirNames});
        add({"/main/maps/a.bsp", "/main/sound/x.wav"});
        ASSERT_EQ(zm.ExecResult(), 2);
        setTime(root + "/main/maps/a.bsp", 1600000100); // newer than its entry
        zm.SetAddOptions(c.options);
        zm.FSpecArgsExcl() = c.exclusions;
        add({"/main/maps/a.bsp", "/main/sound/x.wav", "/main/env/sky_up.tga"});
        EXPECT_EQ(zm.ExecResult(), c.result);
        std::vector<std::string> names;
        for (const auto& [name, e] : checkArchive(archive)) names.push_back(name);
        EXPECT_EQ(names, c.entries);
        EXPECT_EQ(TZipMaster::IsExistingFile(root + "/main/env/sky_up.tga"), c.filesStayOnDisk);
        EXPECT_EQ(TZipMaster::IsExistingFile(root + "/main/maps/a.bsp"), c.filesStayOnDisk);
    }
}

TEST_F(LibraryTest, AKilledProcessLeavesTheOldArchiveAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "no fork on Windows to kill a copy of this process midway";
#else
    add({"/main/maps/a.bsp"});
    ASSERT_EQ(zm.ExecResult(), 1);
    const std::string before = testkit::readFile(archive);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Killed while the second file is being written.
        int begun = 0;
        zm.OnProgress = [&](TZipMaster*, ProgressType t, const std::string&, int32_t) {
            if (t == ProgressFileBegin && ++begun == 2) ::raise(SIGKILL);
        };
        add({"/main/sound/x.wav", "/main/env/sky_up.tga", "/main/textures/e1u1/Wall.tga"});
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(testkit::readFile(archive), before);
    EXPECT_EQ(checkArchive(archive).size(), 1u);
    // Its unfinished file is beside the archive, named for what it is and
    // for the process; the next run removes it, and keeps what is not such.
    const std::string folder = dir.path() + "/out";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path() != archive) left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    long maker = 0;
    EXPECT_TRUE(platform::isTempNameFor(left[0], "pack.zip", maker)) << left[0];
    EXPECT_EQ(maker, long(pid));
    testkit::writeFile(folder + "/pack.zip.a1B2c3", "not ours to remove");
    add({"/main/sound/x.wav"});
    EXPECT_EQ(zm.ExecResult(), 1);
    EXPECT_EQ(listing(folder), "pack.zip\npack.zip.a1B2c3\n");
#endif
}

// ---------------------------------------------------------------- the limits without Zip64

// What stays of an archive that a run must leave as it was, without reading
// gigabytes: its size, its blocks on disk and its bytes, holes left out.
struct Untouched {
    explicit Untouched(const std::string& path) : path(path)
    {
#ifndef _WIN32
        struct stat st {};
        ::stat(path.c_str(), &st);
        size = st.st_size;
        blocks = st.st_blocks;
        mtime = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
#endif
    }
    bool operator==(const Untouched&) const = default;
    std::string path;
    int64_t size, blocks, mtime;
};

TEST_F(LibraryTest, TheEntryCountStopsAt65535)
{
    // 65,534 entries already: one more is the most libzip writes without the
    // Zip64 records, and the component's reader reads them all.
    ziptest::ZipLayout many;
    for (int i = 0; i < 65534; ++i) many.entries.push_back({.name = "e/" + std::to_string(i)});
    testkit::writeFile(archive, ziptest::makeZip(many).bytes);
    add({"/main/maps/a.bsp"});
    ASSERT_EQ(zm.ExecResult(), 1);
    EXPECT_TRUE(libraryMessages.empty());
    EXPECT_EQ(zm.DirEntries().size(), 65535u);
    EXPECT_EQ(checkArchive(archive).size(), 65535u);

    const std::string before = testkit::readFile(archive);
    add({"/main/sound/x.wav"});
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_EQ(libraryMessages, Messages({{27,
                                          "Too many files: a Zip archive without Zip64 holds at most 65535 entries, "
                                          "this one would hold 65536; nothing was changed: " +
                                              archive}}));
    EXPECT_TRUE(testkit::readFile(archive) == before);
    EXPECT_EQ(listing(dir.file("out")), "pack.zip\n");
}

TEST_F(LibraryTest, AnArchiveNearFourGigabytesIsRefusedBeforeAnythingIsWritten)
{
#ifdef _WIN32
    GTEST_SKIP() << "the sparse file of 4 GB is made with pwrite, which Windows lacks; the size limit itself is "
                    "checked to the byte by the next test";
#else
    // A stored entry of zeros that leaves 50 bytes below 4 GB, as a sparse
    // file: a new entry's headers alone do not fit.
    const std::string name = "main/big.dat";
    const uint32_t n = uint32_t(name.size());
    const uint32_t data = 0xFFFFFFFFu - (30 + n + 46 + n + 22) - 50;
    std::string local(30, '\0'), central(46, '\0');
    ziptest::putLe32(local, 0, 0x04034b50);
    ziptest::putLe16(local, 4, 10);
    ziptest::putLe32(local, 18, data);
    ziptest::putLe32(local, 22, data);
    ziptest::putLe16(local, 26, uint16_t(n));
    ziptest::putLe32(central, 0, 0x02014b50);
    ziptest::putLe16(central, 4, 20);
    ziptest::putLe16(central, 6, 10);
    ziptest::putLe32(central, 20, data);
    ziptest::putLe32(central, 24, data);
    ziptest::putLe16(central, 28, uint16_t(n));
    const std::string end = ziptest::endRecord(0, 0, 1, 46 + n, 30 + n + data, "");
    const std::string head = local + name, tail = central + name + end;
    std::filesystem::create_directories(dir.path() + "/out");
    const int fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
    ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), off_t(head.size()) + data), ssize_t(tail.size()));
    ::close(fd);
    const Untouched before(archive);
    ASSERT_EQ(before.size, int64_t(0xFFFFFFFFu) - 50);
    if (before.blocks * 512 > (64 << 20)) GTEST_SKIP() << "this file system keeps no sparse files";

    add({"/main/maps/a.bsp"});
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_EQ(libraryMessages, Messages({{27,
                                          "Archive too large: a Zip archive without Zip64 holds at most 4 GB "
                                          "(4294967295 bytes); nothing was changed: " +
                                              archive}}));
    EXPECT_TRUE(Untouched(archive) == before);
    std::string start(head.size(), '\0');
    const int in = ::open(archive.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(in, start.data(), start.size(), 0), ssize_t(start.size()));
    ::close(in);
    EXPECT_EQ(start, head);
    EXPECT_EQ(listing(dir.file("out")), "pack.zip\n");
#endif
}

TEST_F(LibraryTest, TheWritingStopsAtTheSizeLimitToTheByte)
{
    // The library built for the tests, whose size limit the environment lowers.
    zm.SetDLLDirectory(TESTLIMITS_ZIPDLL_DIR);
    struct Limit {
        ~Limit() { setEnvironment("ZIPDLL_TEST_MAX_SIZE", nullptr); }
        void set(int64_t bytes) { setEnvironment("ZIPDLL_TEST_MAX_SIZE", std::to_string(bytes).c_str()); }
    } limit;
    const std::vector<std::string> lines = {"/main/maps/a.bsp", "/main/textures/e1u1/Wall.tga", "/main/sound/x.wav"};
    add(lines);
    ASSERT_EQ(zm.ExecResult(), 3);
    const int64_t size = fileSize(archive);
    const std::string whole = testkit::readFile(archive);

    // A new archive of exactly the limit is written; one byte less, nothing.
    ::remove(archive.c_str());
    limit.set(size);
    add(lines);
    EXPECT_EQ(zm.ExecResult(), 3);
    EXPECT_TRUE(testkit::readFile(archive) == whole);
    ::remove(archive.c_str());
    limit.set(size - 1);
    add(lines);
    EXPECT_EQ(zm.ExecResult(), 0);
    ASSERT_EQ(libraryMessages.size(), 1u);
    EXPECT_EQ(libraryMessages[0].second, "Archive too large: a Zip archive without Zip64 holds at most " +
                                             std::to_string(size - 1) + " bytes; nothing was changed: " + archive);
    EXPECT_EQ(listing(dir.file("out")), "");

    // An update that passes the limit while it is written leaves the old
    // archive byte for byte.
    setEnvironment("ZIPDLL_TEST_MAX_SIZE", nullptr);
    add({"/main/maps/a.bsp"});
    ASSERT_EQ(zm.ExecResult(), 1);
    const std::string before = testkit::readFile(archive);
    limit.set(fileSize(archive) + 20000);
    add({"/main/sound/x.wav", "/main/textures/e1u1/Wall.tga"});
    EXPECT_EQ(zm.ExecResult(), 0);
    ASSERT_EQ(libraryMessages.size(), 1u);
    EXPECT_EQ(libraryMessages[0].first, 27);
    EXPECT_TRUE(testkit::readFile(archive) == before);
    EXPECT_EQ(listing(dir.file("out")), "pack.zip\n");
}

TEST_F(LibraryTest, EncryptionWithoutAPasswordAsksForOne)
{
    struct Case {
        TPasswordButton answer;
        std::string given;
        int32_t result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {pwbOk, "asked", 1, {}},
        {pwbCancel, "", 0, {"No password, not packed: /main/env/sky_up.tga"}},
    };
    for (const Case& c : cases) {
        archive = dir.path() + "/out/asked" + std::to_string(int(c.answer)) + ".zip";
        zm.SetUnattended(false);
        zm.SetAddOptions({AddDirNames, AddEncrypt});
        int asked = 0;
        zm.OnPasswordError = [&](TZipMaster*, bool isZip, std::string& pw, const std::string& file, uint32_t&,
                                 TPasswordButton& action) {
            ++asked;
            EXPECT_TRUE(isZip);
            EXPECT_EQ(file, TZipMaster::SlashToBackslash("main/env/sky_up.tga"));
            pw = c.given;
            action = c.answer;
        };
        add({"/main/env/sky_up.tga"});
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(zm.ExecResult(), c.result);
        std::vector<std::string> texts;
        for (const auto& m : libraryMessages) texts.push_back(m.second);
        std::vector<std::string> expected;
        for (const std::string& m : c.messages) expected.push_back(TZipMaster::SlashToBackslash(m));
        EXPECT_EQ(texts, expected);
        if (c.result > 0 && testkit::haveProgram("7z")) {
            int status;
            testkit::runShell("7z t -p" + c.given + " '" + archive + "'", status);
            EXPECT_EQ(status, 0);
            testkit::runShell("7z t -pother '" + archive + "'", status);
            EXPECT_NE(status, 0);
        }
    }
}

TEST_F(LibraryTest, ANewSelfExtractorGetsItsStubAndThenTheFiles)
{
    const std::string stub = "MZ" + noise(5000, 11);
    testkit::writeFile(dir.path() + "/stub.bin", stub);
    zm.SetSFXPath(dir.path() + "/stub.bin");
    archive = dir.path() + "/out/pack.exe";
    add({"/main/maps/a.bsp", "/main/sound/x.wav"});
    EXPECT_EQ(zm.ExecResult(), 2);
    EXPECT_FALSE(zm.AutoSfxCreate());
    const std::string bytes = testkit::readFile(archive);
    EXPECT_EQ(bytes.substr(0, stub.size()), stub);
    EXPECT_EQ(checkArchive(archive).size(), 2u);
    // The stub and the self-extractor header stand in front, offsets intact.
    EXPECT_GT(zm.PrefixSize(), stub.size());
    EXPECT_FALSE(zm.OffsetMismatch());
    EXPECT_EQ(zm.DirEntries().size(), 2u);
    for (const auto& m : libraryMessages) ADD_FAILURE() << m.second;
}

} // namespace
