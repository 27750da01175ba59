/*
 * Feeds .map source text to readMapFile and checks the textures, sounds and sky it collects. Most
 * tests go through readText, which writes the text to a temporary file and returns the findings;
 * the last one calls the reader directly on a path that does not exist. The reader works line by
 * line, so the cases concentrate on where a line starts and ends and which word of it is taken as
 * the name.
 */
#include "maps/MapReader.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using maps::FoundAssets;

namespace {

// Without a messages pointer the reader is expected to report nothing; with one, the notice texts
// are passed on for the caller to judge.
FoundAssets readText(const std::string& text, std::vector<std::string>* messages = nullptr)
{
    testkit::TempDir dir;
    const std::string path = dir.file("m.map");
    testkit::writeFile(path, text);
    FoundAssets found;
    // A value from before the read, so a sky that the reader failed to set would show up in the
    // comparisons.
    found.sky = "stale";
    const maps::Notices notices = maps::readMapFile(path, found);
    if (messages)
        for (const maps::Notice& n : notices) messages->push_back(n.text);
    else EXPECT_TRUE(notices.empty());
    return found;
}

// In the order that items() returns them, because the test compares the whole list.
const std::vector<std::string> Numbers = {
    "test/num_0.tga",     "test/num_1.tga",     "test/num_2.tga",    "test/num_3.tga", "test/num_4.tga",
    "test/num_5.tga",     "test/num_6.tga",     "test/num_7.tga",    "test/num_8.tga", "test/num_9.tga",
    "test/num_colon.tga", "test/num_minus.tga", "test/num_space.tga"};

} // namespace

TEST(MapReader, TakesFaceNamesAfterTheLastParenthesis)
{
    const std::string text =
        "// comment ( 1 2 3 ) not/a_face\r\n"
        "{\r\n"
        "\"classname\" \"worldspawn\"\r\n"
        "\"sky\" \"desert\"\r\n"
        "{\r\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) walls/Brick 0 0 0 1 1\r\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) WALLS/brick 0 0 0 1 1 0 0 0\r\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) floor/end\r\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 )  twoblanks 0 0\r\n"
        " ( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) leading/blank 0\r\n"
        "\t( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) leading/tab 0\r\n"
        "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) [ 1 0 0 0 ] [ 0 1 0 0 ] 0 1 1\r\n" // no name: the next word is taken
        "}\r\n"
        "}\r\n"
        "{\r\n"
        "\"noise\" \"misc/hum\"\r\n"
        "\"sky\" \"night\"\r\n"
        "}\r\n";
    // A face line must start with "(" in its first column, so the comment and the two indented
    // lines give nothing. The name runs from one blank after the last ")" to the next blank: two
    // blanks give an empty name, hence ".tga", and "[ 1 0 0 0 ]" gives "[.tga". "WALLS/brick"
    // repeats an earlier name in other case.
    const FoundAssets found = readText(text);
    EXPECT_EQ(found.textures.items(), (std::vector<std::string>{".tga", "[.tga", "floor/end.tga", "walls/Brick.tga"}));
    // Sounds are kept as written here; no .wav is added at this stage.
    EXPECT_EQ(found.sounds.items(), std::vector<std::string>{"misc/hum"});
    // The later "sky" line replaces the earlier "desert".
    EXPECT_EQ(found.sky, "night");
}

TEST(MapReader, NumberTextureStandsForTheWholeSetOnlyInItsExactSpelling)
{
    EXPECT_EQ(readText("( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) test/num_0 0 0 0 1 1\r").textures.items(), Numbers);
    EXPECT_EQ(readText("( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) TEST/NUM_0 0 0 0 1 1\r").textures.items(),
              std::vector<std::string>{"TEST/NUM_0.tga"});
}

TEST(MapReader, LineEndsAreCrCrLfOrLfAndCtrlZEndsTheText)
{
    const struct {
        const char* what;
        std::string text;
    } sameText[] = {
        {"CR LF", "\"sky\" \"a\"\r\n( 1 ) first 0\r\n( 1 ) second 0\r\n"},
        {"CR alone", "\"sky\" \"a\"\r( 1 ) first 0\r( 1 ) second 0\r"},
        {"LF alone", "\"sky\" \"a\"\n( 1 ) first 0\n( 1 ) second 0\n"},
        {"no final end", "\"sky\" \"a\"\r( 1 ) first 0\n( 1 ) second"},
        // An LF right after a CR goes with it; CR CR and LF LF hold an empty line.
        {"mixed", "\"sky\" \"a\"\n\r\n( 1 ) first 0\r\r( 1 ) second 0\n\n"},
    };
    for (const auto& c : sameText) {
        const FoundAssets found = readText(c.text);
        EXPECT_EQ(found.textures.items(), (std::vector<std::string>{"first.tga", "second.tga"})) << c.what;
        EXPECT_EQ(found.sky, "a") << c.what;
    }
    // The fixed columns count from the start of each line, whatever ended the one before.
    EXPECT_EQ(readText("\"noise\" \"x\"\n\"noise\" \"y\"\r\n\"noise\" \"z\"\r").sounds.items(),
              (std::vector<std::string>{"x", "y", "z"}));

    // The \x1A sits inside a name: the part before it still counts, giving "sec.tga", while the
    // rest of the line and the third face are not read.
    for (const std::string end : {"\r", "\n"})
        EXPECT_EQ(readText("( 1 ) first 0" + end + "( 1 ) sec\x1Aond 0" + end + "( 1 ) third 0" + end).textures.items(),
                  (std::vector<std::string>{"first.tga", "sec.tga"}));
}

TEST(MapReader, LinesOfAnyLengthAcrossTheReadBuffer)
{
    // Lines longer than the reader's buffer, and a CR LF split between reads.
    const std::string longName(3 << 20, 'x');
    std::string text = "( 1 ) " + longName + " 0\r\n";
    // Pads with blanks up to one byte short of a 1 MiB boundary. The text is 3145738 bytes long so
    // far, 10 past 3 MiB, so 1048565 blanks follow; the CR is then the last byte of the fourth MiB
    // and the LF the first of the fifth.
    text += std::string((1 << 20) - 1 - text.size() % (1 << 20), ' ') + "\r\n( 1 ) next 0\r\n";
    const FoundAssets found = readText(text);
    EXPECT_EQ(found.textures.items(), (std::vector<std::string>{"next.tga", longName + ".tga"}));
}

TEST(MapReader, MissingFileKeepsEarlierResults)
{
    FoundAssets found;
    // Set beforehand to show that a file that cannot be opened leaves the caller's findings alone.
    found.sky = "kept";
    EXPECT_EQ(maps::readMapFile("/nonexistent/x.map", found),
              (maps::Notices{{maps::NoticeKind::Error, "File I/O error.", "/nonexistent/x.map"}}));
    EXPECT_EQ(found.sky, "kept");
}
