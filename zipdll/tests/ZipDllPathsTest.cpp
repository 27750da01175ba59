// How one line of the file list becomes entry names and files on disk.
#include "ZipDllPaths.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace {

struct NormaliseCase {
    const char* root;
    const char* fileSpec;
    bool ok;
    const char* joined; // the parts joined with "/", or the message's start
};

// The entry names one line gives in a run of its own; false with the problem
// when it gives none.
bool entryNames(const std::string& root, const std::string& fileSpec, const zipdll::FindOptions& options,
                std::vector<std::string>& names, zipdll::Problem& problem)
{
    std::vector<zipdll::FoundFile> found;
    zipdll::FolderCache folders;
    const bool ok = zipdll::findFiles(root, fileSpec, options, folders, found, problem);
    names.clear();
    for (const auto& f : found) names.push_back(f.entryName);
    return ok;
}

TEST(ZipDllPaths, NormalisesLexicallyAndRefusesWhatLeavesTheRoot)
{
    const NormaliseCase cases[] = {
        {"/g/", "/main/env/../textures/skys/x.tga", true, "main/textures/skys/x.tga"},
        {"/g/", "main/./maps//a.bsp", true, "main/maps/a.bsp"},
        {"/g/", "\\main\\sound\\a.wav", true, "main/sound/a.wav"},
        {"/g/", "main/../../etc/passwd", false, "Outside the root directory, refused: "},
        {"/g/", "../x", false, "Outside the root directory, refused: "},
        {"/g/", "main/a/../../..", false, "Outside the root directory, refused: "},
        {"/g/", "C:\\windows\\x.dll", false, "Absolute path refused: "},
        {"/g/", "//server/share/x", false, "Absolute path refused: "},
        {"", "/etc/passwd", false, "Absolute path refused: "},
        {"/g/", "main/..", false, "Not found: "},
    };
    for (const NormaliseCase& c : cases) {
        std::vector<std::string> parts;
        zipdll::Problem problem;
        const bool ok = zipdll::normaliseSpec(c.root, c.fileSpec, parts, problem);
        EXPECT_EQ(ok, c.ok) << c.fileSpec;
        if (ok) {
            std::string joined;
            for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
            EXPECT_EQ(joined, c.joined) << c.fileSpec;
        } else {
            EXPECT_EQ(problem.text, std::string(c.joined) + c.fileSpec);
        }
    }
}

TEST(ZipDllPaths, FindsFilesWithTheLetterCaseFallbackWildcardsAndRecursion)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("Main/Textures/Wall.TGA"), "w");
    testkit::writeFile(dir.file("Main/Textures/floor.tga"), "f");
    testkit::writeFile(dir.file("Main/Textures/sub/deep.tga"), "d");
    testkit::writeFile(dir.file("Main/Textures/.hidden.tga"), "h");
    testkit::writeFile(dir.file("outside.txt"), "o");
    const std::string root = dir.path() + "/Main/";

    struct Case {
        const char* fileSpec;
        bool recurse;
        bool junk;
        std::vector<std::string> entries; // empty: not found
    };
    const Case cases[] = {
        {"/textures/wall.tga", false, false, {"textures/wall.tga"}},
        {"/TEXTURES/sub/../floor.tga", false, false, {"TEXTURES/floor.tga"}},
        {"/textures/*.tga", false, false, {"textures/Wall.TGA", "textures/floor.tga"}},
        {"/textures/*.tga", true, false, {"textures/Wall.TGA", "textures/floor.tga", "textures/sub/deep.tga"}},
        {"/textures", false, false, {"textures/Wall.TGA", "textures/floor.tga"}},
        {"/textures/sub/deep.tga", false, true, {"deep.tga"}},
        {"/textures/missing.tga", false, false, {}},
        {"/textures/*.wav", false, false, {}},
    };
    for (const Case& c : cases) {
        zipdll::FindOptions o;
        o.recurse = c.recurse;
        o.junkDirNames = c.junk;
        std::vector<std::string> names;
        zipdll::Problem problem;
        const bool ok = entryNames(root, c.fileSpec, o, names, problem);
        EXPECT_EQ(ok, !c.entries.empty()) << c.fileSpec << ": " << problem.text;
        EXPECT_EQ(names, c.entries) << c.fileSpec;
        if (!ok) {
            EXPECT_EQ(problem.text, std::string("Not found: ") + c.fileSpec);
        }
    }
}

// Names found through links, a FIFO, names with wildcard characters taken
// literally: only regular files whose real path stays under the root.
TEST(ZipDllPaths, TakesOnlyRegularFilesInsideTheRootAndLiteralLinesAsOneName)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("secret"), "s");
    testkit::writeFile(dir.file("outdir/x.wav"), "x");
    testkit::writeFile(dir.file("inst/other/real.tga"), "r");
    testkit::writeFile(dir.file("inst/main/*"), "star");
    testkit::writeFile(dir.file("inst/main/plain.tga"), "p");
    const std::string main = dir.file("inst/main/");
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), (main + "evil.tga").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("outdir").c_str(), (main + "evildir").c_str()), 0);
    ASSERT_EQ(::symlink("../other/real.tga", (main + "good.tga").c_str()), 0);
    ASSERT_EQ(::symlink("../other", (main + "gooddir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (main + "dangling.tga").c_str()), 0);
    ASSERT_EQ(::mkfifo((main + "fifo.wav").c_str(), 0644), 0);
    const std::string root = dir.file("inst/");

    struct Case {
        const char* fileSpec;
        bool literal;
        bool recurse;
        std::vector<std::string> entries; // empty: the problem below
        const char* problem;              // what follows the line, or precedes it for "Not found: "
    };
    const char* const outside = " is a link to a place outside the install folder: not packed";
    const Case cases[] = {
        {"main/evil.tga", true, false, {}, outside},
        {"main/evildir/x.wav", true, false, {}, outside},
        {"main/evildir", false, false, {}, outside},
        {"main/fifo.wav", true, false, {}, " is not a regular file: not packed"},
        {"main/dangling.tga", true, false, {}, "Not found: "},
        {"main/good.tga", true, false, {"main/good.tga"}, ""},
        {"main/GoodDir/real.tga", true, false, {"main/GoodDir/real.tga"}, ""},
        {"main/*", true, false, {"main/*"}, ""},
        {"main/*.tga", true, false, {}, "Not found: "},
        {"main", true, false, {}, "Not found: "},
        {"main/*.tga", false, false, {"main/good.tga", "main/plain.tga"}, ""},
        {"main", false, true, {"main/*", "main/good.tga", "main/gooddir/real.tga", "main/plain.tga"}, ""},
    };
    for (const Case& c : cases) {
        zipdll::FindOptions o;
        o.literal = c.literal;
        o.recurse = c.recurse;
        std::vector<std::string> names;
        zipdll::Problem problem;
        const bool ok = entryNames(root, c.fileSpec, o, names, problem);
        SCOPED_TRACE(c.fileSpec);
        EXPECT_EQ(ok, !c.entries.empty()) << problem.text;
        EXPECT_EQ(names, c.entries);
        if (ok) continue;
        const std::string problemText = c.problem;
        EXPECT_EQ(problem.text, problemText == "Not found: " ? problemText + c.fileSpec : c.fileSpec + problemText);
    }
}

// The file read is the one that was checked: another file, or a link to a
// file outside, put in its place afterwards is not opened.
TEST(ZipDllPaths, OpensOnlyTheFileThatWasFound)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("secret"), "s");
    testkit::writeFile(dir.file("inst/main/a.tga"), "a");
    testkit::writeFile(dir.file("inst/main/b.tga"), "b");
    const std::string a = dir.file("inst/main/a.tga");
    const auto find = [&] {
        std::vector<zipdll::FoundFile> found;
        zipdll::Problem problem;
        zipdll::FolderCache folders;
        EXPECT_TRUE(zipdll::findFiles(dir.file("inst/"), "main/a.tga", {}, folders, found, problem)) << problem.text;
        return found.at(0);
    };
    const zipdll::FoundFile found = find();
    const int fd = zipdll::openFound(found);
    EXPECT_GE(fd, 0);
    ::close(fd);

    ASSERT_EQ(::rename(dir.file("inst/main/b.tga").c_str(), a.c_str()), 0);
    EXPECT_EQ(zipdll::openFound(found), -1);
    const zipdll::FoundFile again = find();
    ASSERT_EQ(::unlink(a.c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), a.c_str()), 0);
    EXPECT_EQ(zipdll::openFound(again), -1);
}

TEST(ZipDllPaths, SplitsTheStoreSuffixList)
{
    EXPECT_EQ(zipdll::splitSuffixes(".gif:.png:.z"), (std::vector<std::string>{".gif", ".png", ".z"}));
    EXPECT_TRUE(zipdll::splitSuffixes(nullptr).empty());
}

} // namespace
