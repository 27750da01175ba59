// How one line of the file list becomes entry names and files on disk.
#include "ZipDllPaths.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

namespace {

struct NormaliseCase {
    const char* root;
    const char* fileSpec;
    bool ok;
    const char* joined; // the parts joined with "/", or the message's start
};

TEST(ZipDllPaths, NormalisesLexicallyAndRefusesWhatLeavesTheRoot)
{
    // In the first row ".." removes env, leaving main/textures/skys/x.tga. "main/a/../../.."
    // pushes two parts and pops two, so the third ".." is refused. A single leading slash is
    // accepted under "/g/" but absolute with an empty root, and "main/.." stays inside the root
    // yet names nothing.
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
        // Only the emptiness of the root matters here, and the disk is not read, so no folder
        // "/g/" has to exist.
        const bool ok = zipdll::normaliseSpec(c.root, c.fileSpec, parts, problem);
        EXPECT_EQ(ok, c.ok) << c.fileSpec;
        if (ok) {
            std::string joined;
            for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
            EXPECT_EQ(joined, c.joined) << c.fileSpec;
        } else {
            // The message must quote the line as given, backslashes included, not its normalised
            // form.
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
    // hiddenFiles stays off in all the cases, so this file must be missing from the wildcard and
    // folder results.
    testkit::writeFile(dir.file("Main/Textures/.hidden.tga"), "h");
    testkit::writeFile(dir.file("outside.txt"), "o");
    // The closing slash makes findFiles trim the root before it joins names to it.
    const std::string root = dir.path() + "/Main/";

    struct Case {
        const char* fileSpec;
        bool recurse;
        bool junk;
        std::vector<std::string> entries; // empty: not found
    };
    // A name given in full keeps the line's spelling (textures/wall.tga), while a wildcard match
    // takes its last part from the disk (textures/Wall.TGA). Wall.TGA comes before floor.tga
    // because capitals sort first by byte value.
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
        // Fresh for each case, since findFiles appends and would otherwise carry over earlier
        // results.
        std::vector<zipdll::FoundFile> found;
        zipdll::Problem problem;
        const bool ok = zipdll::findFiles(root, c.fileSpec, o, found, problem);
        std::vector<std::string> names;
        for (const auto& f : found) names.push_back(f.entryName);
        EXPECT_EQ(ok, !c.entries.empty()) << c.fileSpec << ": " << problem.text;
        // Compares the order too, so it relies on the sorted directory listing.
        EXPECT_EQ(names, c.entries) << c.fileSpec;
        if (!ok) {
            EXPECT_EQ(problem.text, std::string("Not found: ") + c.fileSpec);
        }
    }
}

TEST(ZipDllPaths, SplitsTheStoreSuffixList)
{
    // The last suffix has no colon after it and must still be returned.
    EXPECT_EQ(zipdll::splitSuffixes(".gif:.png:.z"), (std::vector<std::string>{".gif", ".png", ".z"}));
    // Null has to be caught before a std::string is built from it.
    EXPECT_TRUE(zipdll::splitSuffixes(nullptr).empty());
}

} // namespace
