// A series of maps released together: each map's next maps under the install
// are added as maps too, each once, however the series loops.
#include "maps/MapIntake.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using V = std::vector<std::string>;

namespace {

class FollowTest : public ::testing::Test {
protected:
    testkit::TempDir install;
    maps::MapIntake intake;
    maps::Notices notices;

    void SetUp() override
    {
        intake.installPath = install.path();
        // a -> b -> c -> a; b also goes to a map nobody installed, c to the
        // game's own kpdm1; all three share a texture.
        map("a", "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"B\"\n}\n");
        map("b",
            "{\n\"classname\" \"worldspawn\"\n}\n{\n\"classname\" \"target_changelevel\"\n"
            "\"map\" \"*c$start+gone\"\n}\n");
        map("c",
            "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"a\"\n}\n{\n\"classname\" \"target_changelevel\"\n"
            "\"map\" \"kpdm1\"\n}\n");
        map("kpdm1", "{\n\"classname\" \"worldspawn\"\n}\n");
        testkit::writeFile(install.file("main/pak0.pak"),
                           testkit::makePak({{"maps/kpdm1.bsp", testkit::makeBsp({{"stock/floor"}, ""})}}));
    }

    void map(const std::string& name, const std::string& entities)
    {
        testkit::writeFile(install.file("main/maps/" + name + ".bsp"),
                           testkit::makeBsp({{"series/wall", "own/" + name}, entities}));
    }

    std::string path(const std::string& name) const { return install.path() + "/main/maps/" + name + ".bsp"; }
};

} // namespace

TEST_F(FollowTest, TheSeriesIsAddedOnceAndEndsAtStockAndMissingMaps)
{
    maps::IntakeOptions follow;
    follow.follow = true;
#ifdef _WIN32
    // The file system finds b.bsp by the map's "B" itself: the name stays as
    // the map wrote it.
    const std::string b = "B";
#else
    const std::string b = "b";
#endif
    EXPECT_EQ(intake.addMapFollowing(path("a"), follow, notices), (V{path("a"), path(b), path("c")}));
    EXPECT_TRUE(notices.empty()) << notices.front().text;
    EXPECT_EQ(intake.loadedMaps.items(), (V{"a", b, "c"}));
    EXPECT_EQ(intake.custom.items(),
              (V{"/main/maps/a.bsp", "/main/maps/" + b + ".bsp", "/main/maps/c.bsp", "/main/textures/own/a.tga",
                 "/main/textures/own/b.tga", "/main/textures/own/c.tga", "/main/textures/series/wall.tga"}));

    // Coming back to the series from any of its maps adds nothing again.
    EXPECT_TRUE(intake.addMapFollowing(path("b"), follow, notices).empty());
    EXPECT_EQ(intake.loadedMaps.size(), 3u);
}

TEST_F(FollowTest, OffOrWithoutAnInstallOnlyTheMapGiven)
{
    const struct {
        bool follow;
        bool install;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        intake.clear();
        intake.installPath = c.install ? install.path() : std::string();
        maps::IntakeOptions options;
        options.follow = c.follow;
        EXPECT_EQ(intake.addMapFollowing(path("a"), options, notices), V{path("a")});
        EXPECT_EQ(intake.loadedMaps.items(), V{"a"});
    }
}

TEST_F(FollowTest, NextMapsAreReadAsTheDeepScanReadsThem)
{
    // What the game would never load is never followed: a name written with
    // ".bsp", one that climbs out of maps/, a film.
    map("a", "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"b.bsp+../maps/c+intro.cin\"\n}\n");
    maps::IntakeOptions follow;
    follow.follow = true;
    EXPECT_EQ(intake.addMapFollowing(path("a"), follow, notices), V{path("a")});
    EXPECT_TRUE(notices.empty()) << "the deep scan's warnings are its own";
}
