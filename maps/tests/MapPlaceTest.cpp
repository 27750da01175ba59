/*
 * Checks which files count as maps and how a map's place on disk relates to the install folder
 * that packing reads from. Each case puts a map through a MapIntake with given options, then hands
 * the recorded entry and an install path to packingMissesMap or differingInstallCopy. The options
 * matter because they decide which of the .bsp and .map files would be packed at all. The file
 * tree is written once per test and then only read, so the rows do not affect each other.
 */
#include "maps/MapPlace.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

TEST(MapFiles, AreBspAndMapInAnyLetterCase)
{
    // The text after the last dot of the file name must be exactly bsp or map, in any case.
    // "/m/bsp" has no dot, and in "/m.bsp/file" the dot belongs to the folder.
    for (const char* name : {"/m/a.bsp", "/m/A.BSP", "b.Map", "/m/x.y.mAp"}) EXPECT_TRUE(maps::isMapFile(name)) << name;
    for (const char* name : {"/m/c.txt", "/m/bsp", "/m/a.bsp.txt", "/m.bsp/file", "/m/.bspx"})
        EXPECT_FALSE(maps::isMapFile(name)) << name;
}

TEST(PackingMissesMap, WhenItLiesOutsideTheInstallMapsFolderAndNoCopyIsThere)
{
    testkit::TempDir dir;
    maps::Notices notices;
    const std::string install = dir.path() + "/Kingpin";
    const std::string bsp = testkit::makeBsp({{"custom/door"}, ""});
    // The folders are spelled Main/Maps and one file COPY.bsp, so the rows that find them through
    // other spellings prove that case is ignored on disk too.
    for (const char* name : {"Kingpin/Main/Maps/inside.bsp", "Kingpin/Main/Maps/COPY.bsp", "Kingpin/Main/Maps/src.bsp",
                             "work/out.bsp", "work/copy.bsp"})
        testkit::writeFile(dir.file(name), bsp);
    for (const char* name : {"work/src.map", "work/lone.map"}) testkit::writeFile(dir.file(name), "{\r\n}\r\n");
    // An install folder with a pak file but no maps folder, for the last row.
    testkit::writeFile(dir.file("bare/main/pak0.pak"), "PACK");
    // Wine makes no symbolic links (nor does Windows for a plain user): the
    // cases through one are left out there, and the test says so at its end.
    std::error_code noLink;
    // The error_code form reports a failure instead of throwing, so the remaining rows can still
    // run.
    std::filesystem::create_directory_symlink(install, dir.file("link"), noLink);
#ifndef _WIN32
    ASSERT_FALSE(noLink) << noLink.message();
#endif

    // The last two flags choose the .bsp and the .map entry. By default only the .bsp is wanted,
    // even for a map added as .map.
    const maps::IntakeOptions plain, bothEntries{true, true, true, true, true},
        noEntries{true, true, true, false, false};
    // A map is missed when a file it would list is not in the install's maps folder.
    // "work/src.map" wants src.bsp by default, which is there; with both entries it also wants
    // src.map, which is not.
    const struct {
        const char* map;
        std::string install;
        maps::IntakeOptions options;
        bool missed;
    } cases[] = {
        {"Kingpin/Main/Maps/inside.bsp", install, plain, false},
        {"Kingpin/Main/Maps/inside.bsp", install, bothEntries, false}, // inside: never warned about
        {"link/Main/Maps/inside.bsp", install, plain, false},
        {"Kingpin/Main/Maps/inside.bsp", dir.path() + "/link/", plain, false},
        {"Kingpin/Main/Maps/inside.bsp", dir.path() + "/KINGPIN", plain, false},
        {"work/out.bsp", install, plain, true},
        {"work/out.bsp", dir.path() + "/kingpin", plain, true},
        {"work/out.bsp", install, noEntries, false},  // nothing of it is packed
        {"work/copy.bsp", install, plain, false},     // packing takes COPY.bsp
        {"work/src.map", install, plain, false},      // its compiled map is there
        {"work/src.map", install, bothEntries, true}, // but not the source
        {"work/lone.map", install, plain, true},
        {"work/out.bsp", "", plain, false},                   // no install path set
        {"work/out.bsp", dir.path() + "/gone", plain, false}, // nothing at all is found there
        {"work/out.bsp", dir.path() + "/bare", plain, false}, // no maps folder to copy it to
    };
    for (const auto& c : cases) {
        if (noLink && (std::string_view(c.map).starts_with("link") || c.install.ends_with("link/"))) continue;
        maps::MapIntake intake;
        // The intake stores the path together with these options, and the function under test gets
        // both from that record. A fresh intake per row keeps it at index 0.
        intake.addMap(dir.file(c.map), c.options, notices);
        ASSERT_EQ(intake.addedMaps().size(), 1u);
        EXPECT_EQ(maps::packingMissesMap(intake.addedMaps()[0], c.install), c.missed) << c.map << " in " << c.install;
    }
    // The notices are shared by all rows, so this shows that each map used was readable.
    EXPECT_TRUE(notices.empty());
    // Comes last because a skip ends the test; failures already recorded still count.
    if (noLink) GTEST_SKIP() << "no symbolic link could be made here (" << noLink.message() << "): its cases left out";
}

TEST(DifferingInstallCopy, IsNamedOnlyWhenPackingTakesOtherBytes)
{
    testkit::TempDir dir;
    maps::Notices notices;
    const std::string install = dir.path() + "/Kingpin";
    const std::string bsp = testkit::makeBsp({{"custom/door"}, ""});
    std::string sameSize = bsp;
    // Flips one bit of the last byte: the length stays the same, so only comparing contents can
    // tell the two files apart.
    sameSize.back() ^= 1;
    testkit::writeFile(dir.file("Kingpin/main/maps/same.bsp"), bsp);
    testkit::writeFile(dir.file("Kingpin/main/maps/Longer.BSP"), bsp + "x");
    testkit::writeFile(dir.file("Kingpin/main/maps/flipped.bsp"), sameSize);
    testkit::writeFile(dir.file("Kingpin/main/maps/src.bsp"), sameSize);
    testkit::writeFile(dir.file("Kingpin/main/maps/src.map"), "{\n}\n");
    for (const char* name : {"work/same.bsp", "work/longer.bsp", "work/flipped.bsp", "work/src.bsp"})
        testkit::writeFile(dir.file(name), bsp);
    // Differs from the install's src.map just in its line ends, 6 bytes against 4, which counts as
    // different.
    testkit::writeFile(dir.file("work/src.map"), "{\r\n}\r\n");

    const maps::IntakeOptions plain, noEntries{true, true, true, false, false};
#ifdef _WIN32
    // The file system finds Longer.BSP by the entry's own spelling.
    const char* const LongerAsFound = "/main/maps/longer.bsp";
#else
    const char* const LongerAsFound = "/main/maps/Longer.BSP";
#endif
    // The path returned is that of the install's file, in the spelling it was found by.
    // "work/src.map" gives nothing by default although src.bsp differs there, since the .map
    // itself is not what gets packed.
    const struct {
        const char* map;
        std::string install;
        maps::IntakeOptions options;
        std::string copy; // empty: no word
    } cases[] = {
        {"work/same.bsp", install, plain, ""},
        {"work/longer.bsp", install, plain, install + LongerAsFound}, // found as packing finds it
        {"work/flipped.bsp", install, plain, install + "/main/maps/flipped.bsp"},
        {"work/flipped.bsp", install, noEntries, ""}, // nothing of it is packed
        {"work/flipped.bsp", "", plain, ""},
        {"Kingpin/main/maps/flipped.bsp", install, plain, ""}, // the copy itself
        {"work/src.map", install, plain, ""},                  // packing takes the compiled map, not this
        {"work/src.map", install, {true, true, true, true, true}, install + "/main/maps/src.map"},
    };
    for (const auto& c : cases) {
        maps::MapIntake intake;
        intake.addMap(dir.file(c.map), c.options, notices);
        ASSERT_EQ(intake.addedMaps().size(), 1u);
        EXPECT_EQ(maps::differingInstallCopy(intake.addedMaps()[0], c.install), c.copy) << c.map << " in " << c.install;
    }
    // "work/x.bsp" is a relative path that was not written, so its size shows as "(unreadable)".
    // The other file is the map plus one "x", hence the size plus one.
    EXPECT_EQ(maps::differingCopyWarning("work/x.bsp", dir.file("Kingpin/main/maps/Longer.BSP")),
              "work/x.bsp (unreadable) differs from the install's copy " + dir.file("Kingpin/main/maps/Longer.BSP") +
                  " (" + std::to_string(bsp.size() + 1) +
                  " bytes), and packing takes the install's copy. Copy the map there to pack it.");
}
