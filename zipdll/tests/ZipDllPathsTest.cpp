// How one line of the file list becomes entry names and files on disk.
#include "ZipDllPaths.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace {

// One struct serves both outcomes: when ok is false, joined holds only the text before the line,
// and the test appends fileSpec to it. A refusal therefore has to end with the line exactly as it
// was given.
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
    // A FolderCache reads each folder once, so one kept between calls would go on answering with
    // the old listing after a test has changed the disk. A new one for each call keeps the cases
    // independent.
    zipdll::FolderCache folders;
    const bool ok = zipdll::findFiles(root, fileSpec, options, folders, found, problem);
    names.clear();
    for (const auto& f : found) names.push_back(f.entryName);
    return ok;
}

TEST(ZipDllPaths, NormalisesLexicallyAndRefusesWhatLeavesTheRoot)
{
    // One leading slash still counts as relative to a root, but two slashes, a drive letter, or
    // one slash with an empty root are absolute. In "main/../../etc/passwd" the first ".." takes
    // back "main" and the second has nothing left to take, so the line leaves the root. "main/.."
    // stops exactly at the root: nothing was left, but no name remains either, hence "Not found"
    // and not a refusal.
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
        // The work is purely lexical, so "/g/" need not exist on the machine that runs the test.
        const bool ok = zipdll::normaliseSpec(c.root, c.fileSpec, parts, problem);
        EXPECT_EQ(ok, c.ok) << c.fileSpec;
        if (ok) {
            std::string joined;
            // The separator goes in front of each part but the first, so the result has no slash
            // at either end.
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
    // The root is the Main folder itself, so the expected entry names begin below it, and
    // outside.txt lies next to the root, not in it.
    const std::string root = dir.path() + "/Main/";

    struct Case {
        const char* fileSpec;
        bool recurse;
        bool junk;
        std::vector<std::string> entries; // empty: not found
    };
    // A name found by the letter-case fallback keeps the spelling of the line ("textures/wall.tga"
    // for Wall.TGA), while a name that a wildcard or a folder brings in has the spelling on the
    // disk. The order is by bytes, so "Wall.TGA" comes before "floor.tga". Naming a folder without
    // recursion gives its direct files and leaves out sub/deep.tga.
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
        // hiddenFiles stays false in every case, which is why .hidden.tga appears in none of the
        // lists although "*.tga" matches it.
        o.recurse = c.recurse;
        o.junkDirNames = c.junk;
        std::vector<std::string> names;
        zipdll::Problem problem;
        const bool ok = entryNames(root, c.fileSpec, o, names, problem);
        EXPECT_EQ(ok, !c.entries.empty()) << c.fileSpec << ": " << problem.text;
        // Comparing the vectors checks the order as well as the names, so a change in the sorting
        // of listings fails here too.
        EXPECT_EQ(names, c.entries) << c.fileSpec;
        if (!ok) {
            // The message repeats the line as given, leading slash included, and not its
            // normalised form.
            EXPECT_EQ(problem.text, std::string("Not found: ") + c.fileSpec);
        }
    }
}

// Names found through links, a FIFO, names with wildcard characters taken
// literally: only regular files whose real path stays under the root.
TEST(ZipDllPaths, TakesOnlyRegularFilesInsideTheRootAndLiteralLinesAsOneName)
{
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links and FIFOs: wine makes neither (the device names below are Windows' own case)";
#else
    testkit::TempDir dir;
    // secret and outdir lie beside inst and so outside the root; other lies outside main but still
    // under inst. That difference decides which of the links below may be followed.
    testkit::writeFile(dir.file("secret"), "s");
    testkit::writeFile(dir.file("outdir/x.wav"), "x");
    testkit::writeFile(dir.file("inst/other/real.tga"), "r");
    testkit::writeFile(dir.file("inst/main/*"), "star");
    testkit::writeFile(dir.file("inst/main/plain.tga"), "p");
    const std::string main = dir.file("inst/main/");
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), (main + "evil.tga").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("outdir").c_str(), (main + "evildir").c_str()), 0);
    // A relative link target is resolved from the folder that holds the link: "../other/real.tga"
    // seen from inst/main is inst/other/real.tga, which is under the root.
    ASSERT_EQ(::symlink("../other/real.tga", (main + "good.tga").c_str()), 0);
    ASSERT_EQ(::symlink("../other", (main + "gooddir").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (main + "dangling.tga").c_str()), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so taking one for a file
    // could hang a whole run.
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
        // Made a std::string so that the comparison below looks at the text; two const char
        // pointers would be compared by address.
        const std::string problemText = c.problem;
        // "Not found: " goes before the line, the other messages after it, as in "main/fifo.wav is
        // not a regular file: not packed".
        EXPECT_EQ(problem.text, problemText == "Not found: " ? problemText + c.fileSpec : c.fileSpec + problemText);
    }
#endif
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
    // Each call searches with an empty cache and records the state of a.tga at that moment.
    // EXPECT_TRUE is used because the ASSERT macros return without a value, which a lambda
    // returning a FoundFile cannot do; if nothing was found, at(0) throws instead of reading past
    // the end.
    const auto find = [&] {
        std::vector<zipdll::FoundFile> found;
        zipdll::Problem problem;
        zipdll::FolderCache folders;
        EXPECT_TRUE(zipdll::findFiles(dir.file("inst/"), "main/a.tga", {}, folders, found, problem)) << problem.text;
        return found.at(0);
    };
    const zipdll::FoundFile found = find();
    // Opening the untouched file first shows that the refusals below come from the swap and not
    // from a path that never opened.
    const int fd = zipdll::openFound(found);
    EXPECT_GE(fd, 0);
    // Closed before the rename, since Windows does not replace a file that is still open.
    zipdll::closeFile(fd);

    // Replaces a.tga, as the rename of a program writing it afresh does.
    std::filesystem::rename(dir.file("inst/main/b.tga"), a);
    // The path is the same, and the new file is also a regular one of one byte, so neither name,
    // kind nor size gives the swap away; the identity kept from the search has to.
    EXPECT_EQ(zipdll::openFound(found), -1);
#ifdef _WIN32
    std::cout << "no symbolic links under wine: a link in the file's place is not tried\n";
#else
    // Searched again so that the record describes the file now in place. With the old record the
    // next open would fail anyway and prove nothing about links.
    const zipdll::FoundFile again = find();
    // symlink fails when the name already exists, so the file has to go first.
    ASSERT_EQ(::unlink(a.c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("secret").c_str(), a.c_str()), 0);
    EXPECT_EQ(zipdll::openFound(again), -1);
#endif
}

// Names the system keeps for its devices are no files of the install, in any
// case and with any extension: never opened, whether a line names one or a
// folder's listing holds one (wine shows such a file of the Linux disk).
// Elsewhere they are plain names.
TEST(ZipDllPaths, DeviceNamesAreRefusedOnWindowsAndPlainNamesElsewhere)
{
    testkit::TempDir dir;
    const char* const devices[] = {"CON", "con.tga", "nul.wav", "Aux.pcx", "COM1", "lpt9.txt", "PRN"};
    const std::string root = dir.file("inst/");
    testkit::writeFile(dir.file("inst/main/plain.tga"), "p");
#ifndef _WIN32
    // Only made where these are plain names: on Windows, opening such a path would reach the
    // device instead of creating a file.
    for (const char* d : devices) testkit::writeFile(dir.file(std::string("inst/main/") + d), "d");
#endif
    for (const char* d : devices) {
        SCOPED_TRACE(d);
        const std::string line = std::string("main/") + d;
        std::vector<std::string> names;
        zipdll::Problem problem;
        zipdll::FindOptions literal;
        literal.literal = true;
        const bool ok = entryNames(root, line, literal, names, problem);
#ifdef _WIN32
        EXPECT_FALSE(ok);
        EXPECT_EQ(problem.text, line + " is not a regular file: not packed");
        EXPECT_TRUE(zipdll::namesDevice(d));
#else
        EXPECT_TRUE(ok) << problem.text;
        EXPECT_EQ(names, std::vector<std::string>{line});
        EXPECT_FALSE(zipdll::namesDevice(d));
#endif
    }
    // A folder's listing: on Windows only the plain file.
    std::vector<std::string> names;
    zipdll::Problem problem;
    ASSERT_TRUE(entryNames(root, "main", {}, names, problem)) << problem.text;
#ifdef _WIN32
    EXPECT_EQ(names, std::vector<std::string>{"main/plain.tga"});
#else
    // Seven device names and plain.tga make eight entries; only the count is checked, so the order
    // of mixed-case names does not matter here.
    EXPECT_EQ(names.size(), std::size(devices) + 1);
#endif
    // Near misses that a test on the first three letters alone would wrongly catch: more letters
    // after the name, two digits after "com", or no digit after "lpt".
    for (const char* plain : {"console.tga", "cons", "com10.wav", "lpt.pcx", "nully"})
        EXPECT_FALSE(zipdll::namesDevice(plain)) << plain;
}

// A root written with backslashes, forward slashes or ending in either finds
// the same files under the same entry names, which always use '/'.
TEST(ZipDllPaths, RootsWithEitherSeparatorFindTheSameEntries)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("inst/main/textures/a.tga"), "a");
    std::string forward = dir.file("inst");
    // The temporary path may come with backslashes on Windows; turning them all round first gives
    // one known form from which the other roots are made.
    std::replace(forward.begin(), forward.end(), '\\', '/');
    std::vector<std::string> roots = {forward, forward + "/"};
#ifdef _WIN32
    // Tried only on Windows, because elsewhere a backslash is an ordinary character in a file name
    // and such a root would name another folder. The last of the three mixes both separators.
    std::string back = forward;
    std::replace(back.begin(), back.end(), '/', '\\');
    roots.insert(roots.end(), {back, back + "\\", back + "/"});
#endif
    for (const std::string& root : roots) {
        SCOPED_TRACE(root);
        for (const char* line : {"main/textures/a.tga", "\\main\\textures\\a.tga", "/main/textures/*.tga"}) {
            std::vector<std::string> names;
            zipdll::Problem problem;
            EXPECT_TRUE(entryNames(root, line, {}, names, problem)) << line << ": " << problem.text;
            EXPECT_EQ(names, std::vector<std::string>{"main/textures/a.tga"}) << line;
        }
    }
}

// Windows' wildcards, the same on every system: '*' and '?' (one character,
// however many bytes it takes in UTF-8), ASCII letters of either case alike.
TEST(ZipDllPaths, WildcardsMatchAsWindowsMatchesThem)
{
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.tga", "wall.TGA", true},
        {"*.tga", "wall.tga.bak", false},
        {"w?ll.tga", "wall.tga", true},
        {"w?ll.tga", "wll.tga", false},
        {"*", "", true},
        {"*a*b*", "xaybz", true},
        {"*a*b", "xaybz", false},
        {"m\xC3\xBC?.wav", "m\xC3\xBCx.wav", true},
        {"m?x.wav", "m\xC3\xBCx.wav", true},
        {"m??x.wav", "m\xC3\xBCx.wav", false},
        {"textures/*", "textures/sub/a.tga", true},
        {"[ab].tga", "a.tga", false},
        {"[ab].tga", "[ab].tga", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zipdll::wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(ZipDllPaths, SplitsTheStoreSuffixList)
{
    EXPECT_EQ(zipdll::splitSuffixes(".gif:.png:.z"), (std::vector<std::string>{".gif", ".png", ".z"}));
    // Null has to be caught before the text is read as a string, as building a std::string from a
    // null pointer is undefined.
    EXPECT_TRUE(zipdll::splitSuffixes(nullptr).empty());
}

} // namespace
