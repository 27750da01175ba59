// The main window's texts built from what happened.
#include "session/Texts.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

namespace {

// Pins the exact wording of texts that session functions build from plain values, so a changed
// word, colon or line break fails here. The inputs are literals handed straight to the function,
// while the last test writes map files to a temporary folder and has a MapIntake take them in.
// Expected strings are spelled out, except for the parts that depend on describeSources or on the
// system's path separators, which come from those helpers. The tests share no state and can run in
// any order.
TEST(SessionTexts, TheSaveDialogsNameGetsZipUnlessItHasAnExtension)
{
    const struct {
        std::string given, archive;
    } cases[] = {
        {"/out/release", "/out/release.zip"},
        {"/out/release.zip", "/out/release.zip"},
        {"/out/release.ZIP", "/out/release.ZIP"},
        {"/out/release.pk3", "/out/release.pk3"},
        {"/out.d/release", "/out.d/release.zip"}, // the folder's dot is not the name's
        {"release", "release.zip"},
        {testkit::native("/out.d/release"), testkit::native("/out.d/release.zip")},
    };
    // Every row reports from this one line, so the given name is printed to tell which one failed.
    for (const auto& c : cases) EXPECT_EQ(session::withZipExtension(c.given), c.archive) << c.given;
}

TEST(SessionTexts, MapLinesCountOneLineApart)
{
    EXPECT_EQ(session::mapLinesText("street", 3), "street: 3 lines");
    EXPECT_EQ(session::mapLinesText("street", 1), "street: 1 line");
    // Zero takes the plural like 3; of these counts just 1 drops the "s".
    EXPECT_EQ(session::mapLinesText("street", 0), "street: 0 lines");
}

TEST(SessionTexts, TheMissingTipNamesEachLine)
{
    EXPECT_EQ(session::missingTipText("/games/kingpin", {}), "");
    // Line breaks stand between the names and none follows the last, so the tip does not end in an
    // empty line.
    EXPECT_EQ(session::missingTipText("/games/kingpin", {"/main/textures/a.tga", "/main/sound/b.wav"}),
              "Missing under /games/kingpin:\n/main/textures/a.tga\n/main/sound/b.wav");
}

TEST(SessionTexts, ALineIsExplainedByItsSourcesAndItsState)
{
    const std::vector<maps::EntrySource> sources{{"maps/a.bsp", "noise"}};
    // Asking describeSources for its wording limits this test to how the parts are joined: a new
    // wording there does not fail here.
    const std::string from = maps::describeSources(&sources);
    const std::string missing = "\nMissing under the install folder: packing cannot take it from there.";
    const std::string out = "\nLeft out: not packed in this run (\"Include Again\" takes it back).";
    EXPECT_EQ(session::lineExplanationText(&sources, false, false), from);
    EXPECT_EQ(session::lineExplanationText(nullptr, false, false), "inserted");
    EXPECT_EQ(session::lineExplanationText(&sources, true, false), from + missing);
    // With both flags set, the missing note comes before the left out one, each with its own
    // leading line break.
    EXPECT_EQ(session::lineExplanationText(nullptr, true, true), "inserted" + missing + out);
}

TEST(SessionTexts, MapsPackingWillNotFindAreNamedInOneWarning)
{
    // The folder named with the system's separators, as the user types it.
    const std::string install = testkit::native("/kp"), folder = testkit::native("/kp/main/maps");
    EXPECT_EQ(session::unfoundMapsWarning({}, install), "");
    EXPECT_EQ(session::unfoundMapsWarning({"/home/a.bsp"}, install),
              "This map is not in " + folder +
                  ", and \"Extract to ZIP...\" will not find it: it takes every file it packs, the maps too, from the "
                  "main folder of the install path.\n\n/home/a.bsp\n\nCopy it there before packing.");
    EXPECT_EQ(session::unfoundMapsWarning({"/home/a.bsp", "/home/b.bsp"}, install),
              "These maps are not in " + folder +
                  ", and \"Extract to ZIP...\" will not find them: it takes every file it packs, the maps too, from "
                  "the main folder of the install path.\n\n/home/a.bsp\n/home/b.bsp\n\nCopy them there before "
                  "packing.");
}

TEST(SessionTexts, TheFilesNotPackedAreNamedWithWhyTheyAreListed)
{
    packaging::PackOutcome outcome;
    EXPECT_EQ(session::problemsText(outcome), "");
    outcome.problems.push_back(
        {2, "File not found: main/sound/x.wav", "/main/sound/x.wav", "from a.bsp, key \"noise\""});
    // An empty last field must leave no empty brackets behind the message, unlike the first
    // problem, whose origin is put in brackets.
    outcome.problems.push_back({22, "Disk full", "", ""});
    EXPECT_EQ(session::problemsText(outcome),
              "These files could not be packed:\nFile not found: main/sound/x.wav (from "
              "a.bsp, key \"noise\")\nDisk full");
}

TEST(SessionTexts, TheConversionsFailureGivesTheSystemsReasonWhenThereIsOne)
{
    EXPECT_EQ(session::conversionFailureText(7, "", "/out/a.zip"),
              "The self-extracting program could not be made (result code 7). The ZIP archive is left in place: "
              "/out/a.zip");
    EXPECT_EQ(session::conversionFailureText(-1, "No space left on device", "/out/a.zip"),
              "The self-extracting program could not be made (result code -1: No space left on device). The ZIP "
              "archive is left in place: /out/a.zip");
}

TEST(SessionTexts, TheOfferedNameIsTheFirstMapsName)
{
    EXPECT_EQ(session::offeredArchiveName(nullptr), "");
    maps::MapIntake lists;
    EXPECT_EQ(session::offeredArchiveName(&lists), "");
    testkit::TempDir dir;
    // Street.bsp goes in first although alley.bsp sorts before it, so the result shows that the
    // order of adding decides and that the capital letter is kept.
    for (const char* name : {"Street.bsp", "alley.bsp"}) {
        testkit::writeFile(dir.file(name), testkit::makeBsp({}));
        maps::Notices notices;
        ASSERT_TRUE(lists.addMap(dir.file(name), {}, notices));
    }
    EXPECT_EQ(session::offeredArchiveName(&lists), "Street.zip");
}

} // namespace
