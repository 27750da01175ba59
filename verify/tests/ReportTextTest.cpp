// The report as both front-ends give it: its heading, its rows and the text
// of the rows a mapper copies, from reports made by hand.
#include "verify/Verify.h"

#include <gtest/gtest.h>

namespace {

using verify::Kind;

// Holds no findings, so as it stands its heading says "No finding"; the tests add findings and
// notes to their own copy. The counts 2, 5 and 1 come back in the text of the heading and summary.
verify::Report gameOfTwoPaks()
{
    verify::Report report;
    report.paks = {"pak0.pak", "pak1.pak"};
    report.foundInPak = {{"pak0.pak", 5}, {"pak1.pak", 1}};
    report.reliedOn = {{"pak1.pak", 1}};
    report.foundInRelease = 2;
    return report;
}

} // namespace

TEST(ReportText, RowsAreTheFindingsThenTheNotesEachCellPrintable)
{
    verify::Report report = gameOfTwoPaks();
    // The escape byte must come out as the four visible characters \x1B, hex digits in upper case,
    // while the [2J after it is printable and stays.
    report.findings = {{Kind::Missing, "main/sound/my/hum.wav", "main/maps/one.bsp", "neither holds it"},
                       {Kind::Unused, "main/textures/a\x1b[2Jb.tga", "", "no map of the release loads it"}};
    report.notes = {{Kind::Added, "main/maps/two.bsp", "", "new since the older release"}};
    const std::vector<verify::Row> expected{
        {"missing", "main/sound/my/hum.wav", "main/maps/one.bsp", "neither holds it"},
        {"unused", "main/textures/a\\x1B[2Jb.tga", "", "no map of the release loads it"},
        {"added", "main/maps/two.bsp", "", "new since the older release"}};
    EXPECT_EQ(verify::rows(report), expected);
}

// The indices pick rows but don't order them: {2, 0} gives row 0 and then row 2. A row with no map
// keeps its empty cell, hence the two tabs in a row after main/c.
TEST(ReportText, TheChosenRowsInTheirOrderElseEveryRow)
{
    const std::vector<verify::Row> rows{{"missing", "main/a", "main/maps/m.bsp", "why a"},
                                        {"case", "main/b", "main/maps/m.bsp", "why b"},
                                        {"unused", "main/c", "", "why c"}};
    const struct {
        std::vector<size_t> chosen;
        std::string text;
    } cases[] = {
        {{},
         "missing\tmain/a\tmain/maps/m.bsp\twhy a\ncase\tmain/b\tmain/maps/m.bsp\twhy b\nunused\tmain/c\t\twhy c\n"},
        {{2, 0}, "missing\tmain/a\tmain/maps/m.bsp\twhy a\nunused\tmain/c\t\twhy c\n"},
        {{1}, "case\tmain/b\tmain/maps/m.bsp\twhy b\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(verify::rowsText(rows, c.chosen), c.text) << c.chosen.size();
    // With no rows the text is empty, not a lone line end.
    EXPECT_EQ(verify::rowsText({}), "");
}

TEST(ReportText, TheHeadingNamesTheReleaseTheGameAndTheSummary)
{
    verify::Report clean = gameOfTwoPaks();
    // One file "relies" where several would "rely", and the summary leaves out the missing count
    // when nothing is missing.
    EXPECT_EQ(verify::heading(clean, "C:\\out\\one.zip"),
              "C:\\out\\one.zip\n"
              "No finding: a player with the game and this release has every file each map loads.\n"
              "game: pak0.pak pak1.pak\n"
              "pak1.pak: 1 file the release's maps load relies on it\n"
              "2 files found in the release, 5 in pak0.pak, 1 in pak1.pak");

    verify::Report found = gameOfTwoPaks();
    found.findings = {{Kind::Missing, "main/a", "main/maps/m.bsp", "gone"}};
    const std::string heading = verify::heading(found, "/out/one\x07.zip");
    EXPECT_EQ(heading.substr(0, heading.find('\n')), "/out/one\\x07.zip");
    EXPECT_EQ(heading.find("No finding"), std::string::npos) << heading;
    const std::string summary = verify::summary(found);
    // The size is compared first because the index of the line end before the summary would wrap
    // below zero if the heading were no longer than the summary.
    EXPECT_TRUE(heading.size() > summary.size() && heading.ends_with(summary) &&
                heading[heading.size() - summary.size() - 1] == '\n')
        << heading;
}
