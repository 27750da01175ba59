// Real maps from other projects: the readers must take them without a
// complaint and find what those maps are known to hold.
#include "maps/BspReader.h"
#include "maps/MapReader.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> corpusFiles(const char* folder)
{
    std::vector<std::string> files;
    const std::string corpus = testkit::corpusDir();
    if (corpus.empty()) return files;
    for (const auto& e : fs::directory_iterator(corpus + "/" + folder)) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

TEST(Corpus, RealCompiledMapsReadCleanly)
{
    const auto files = corpusFiles("bsp");
    if (files.empty()) GTEST_SKIP() << "the shared corpus is absent";
    for (const std::string& path : files) {
        maps::FoundAssets found;
        EXPECT_TRUE(maps::readBspFile(path, found).empty()) << path;
        // A later engine's map carries the same magic with other lumps: it is
        // read without a complaint, whatever its texture lump then gives.
        if (path.find("q3-") != std::string::npos) continue;
        EXPECT_FALSE(found.textures.empty()) << path;
        for (const std::string& t : found.textures) EXPECT_EQ(t.substr(t.size() - 4), ".tga") << path;
    }
}

TEST(Corpus, KnownSkiesAndSounds)
{
    if (testkit::corpusDir().empty()) GTEST_SKIP() << "the shared corpus is absent";
    const std::pair<const char*, const char*> skies[] = {
        {"broken2.bsp", "unit5_"}, {"ztn2dm3.bsp", "space1"}, {"mm-rail101.bsp", "hub_"}, {"grind.bsp", ""}};
    for (const auto& [file, sky] : skies) {
        maps::FoundAssets found;
        EXPECT_TRUE(maps::readBspFile(testkit::corpusDir() + "/bsp/" + file, found).empty()) << file;
        EXPECT_EQ(found.sky, sky) << file;
        if (std::string(file) == "grind.bsp") {
            EXPECT_FALSE(found.sounds.empty()); // eleven keys, a few distinct sounds
        }
    }
}

TEST(Corpus, RealMapSourcesReadCleanly)
{
    const auto files = corpusFiles("map");
    if (files.empty()) GTEST_SKIP() << "the shared corpus is absent";
    for (const std::string& path : files) {
        maps::FoundAssets found;
        EXPECT_TRUE(maps::readMapFile(path, found).empty()) << path;
        // LF, CR LF or CR: every source is read line by line. Two editors
        // indent their face lines, which are then no face lines.
        const bool indented =
            path.find("coopordie-0.6-") != std::string::npos || path.find("Heretic2Quark") != std::string::npos;
        EXPECT_EQ(found.textures.empty(), indented) << path;
    }
}

TEST(Corpus, KingpinExampleMapsReadTheSameWithEveryLineEnd)
{
    if (testkit::corpusDir().empty()) GTEST_SKIP() << "the shared corpus is absent";
    testkit::TempDir dir;
    // Both ship with LF line ends; their faces name dozens of textures.
    for (const char* name : {"bar_sy.map", "rival_teams.map"}) {
        const std::string lf = testkit::readFile(testkit::corpusDir() + "/kingpin/" + name);
        ASSERT_EQ(lf.find('\r'), std::string::npos) << name;
        maps::FoundAssets asShipped;
        EXPECT_TRUE(maps::readMapFile(testkit::corpusDir() + "/kingpin/" + name, asShipped).empty()) << name;
        EXPECT_GT(asShipped.textures.size(), 20u) << name;
        EXPECT_GE(asShipped.sounds.size(), 5u) << name;
        for (const char* end : {"\r\n", "\r"}) {
            const std::string path = dir.file(name);
            testkit::writeFile(path, testkit::withLineEnds(lf, end));
            maps::FoundAssets found;
            EXPECT_TRUE(maps::readMapFile(path, found).empty()) << name;
            EXPECT_EQ(found.textures.items(), asShipped.textures.items()) << name;
            EXPECT_EQ(found.sounds.items(), asShipped.sounds.items()) << name;
            EXPECT_EQ(found.sky, asShipped.sky) << name;
        }
    }
}
