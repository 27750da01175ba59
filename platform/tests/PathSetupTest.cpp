/*
 * Drives the path settings through scripted prompts: saving the three folders to an ini file,
 * choosing where a folder chooser opens, and making a new folder. The fixture gives each test a
 * fresh temporary folder holding a small game install, and a prompt recorder that stands in for
 * the user. The tables clear the recorder before a case that may prompt, queue an answer where a
 * question is expected, then compare what was shown with what reached the disk.
 */
#include "platform/PathSetup.h"

#include "platform/Error.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class PathSetup : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so this stays above ini and game,
    // whose paths are built from it.
    testkit::TempDir dir;
    ScriptedPrompts prompts;
    // Takes prompts by name, so it must come after it; it is also destroyed first, while the
    // recorder still exists.
    PromptsScope scope{prompts};
    std::string ini = dir.file("trovelin.ini");
    std::string game = dir.file("game");

    // The upper-case spelling is deliberate: where file names are case-sensitive, main/pak0.pak is
    // found here only by a search that ignores letter case.
    void SetUp() override { testkit::writeFile(dir.file("game/Main/PAK0.PAK"), "pak"); }
};

} // namespace

TEST_F(PathSetup, TheFirstEmptyFieldIsNamedAndNothingIsWritten)
{
    struct Case {
        PathSettings fields;
        std::string notice;
    };
    // The fields are checked in the order install, extract, map, and the first empty one ends the
    // check. In the third row both extract and map are empty, yet just the Zip/SFX notice appears.
    const std::vector<Case> cases = {
        {{"", "", ""}, "Please input Kingpin path."},
        {{"", "/out", "/maps"}, "Please input Kingpin path."},
        {{game, "", ""}, "Please input Zip/SFX path."},
        {{game, "/out", ""}, "Please input map path."},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        EXPECT_FALSE(savePathSettings(ini, c.fields));
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{c.notice});
        EXPECT_EQ(prompts.shown[0].icon, Icon::None);
        EXPECT_EQ(prompts.shown[0].caption, applicationTitle());
        EXPECT_FALSE(fileExists(ini));
    }
}

TEST_F(PathSetup, AFolderWithoutPak0IsKeptOnlyWhenTheUserSaysSo)
{
    // Writing a file below it makes pak0.pak itself a folder, so a check that merely looked for
    // the name would wrongly accept this install.
    testkit::writeFile(dir.file("folder/main/pak0.pak/x"), "a folder of that name is no archive");
    struct Case {
        std::string install;
        std::optional<Answer> answer; // none: nothing is asked
        bool written;
    };
    // A single blank is not an empty field: it passes the empty check, gets the pak0.pak question
    // like a wrong folder, and is written on Yes. This row stays last because the read after the
    // loop needs the ini file it leaves.
    const std::vector<Case> cases = {
        {game, std::nullopt, true},
        {dir.file("empty"), Answer::No, false},
        {dir.file("folder"), Answer::No, false},
        {" ", Answer::Yes, true},
    };
    for (const Case& c : cases) {
        // An ini file left by the case before would make a refused save look like a written one.
        std::remove(ini.c_str());
        prompts.shown.clear();
        if (c.answer) prompts.answers.push_back(*c.answer);
        EXPECT_EQ(savePathSettings(ini, {c.install, "/out ", "maps"}), c.written) << c.install;
        if (c.answer) {
            // A fatal check, as the lines below index shown[0], which does not exist if nothing
            // was asked.
            ASSERT_EQ(prompts.shown.size(), 1u) << c.install;
            EXPECT_EQ(prompts.shown[0].text, "The Kingpin folder " + c.install +
                                                 " has no main/pak0.pak: it does not look like the game's folder, "
                                                 "where the stock lists and the packing look for the game's "
                                                 "files.\n\nKeep this folder anyway?");
            EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
            EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
        } else {
            EXPECT_TRUE(prompts.shown.empty());
        }
        EXPECT_EQ(fileExists(ini), c.written);
        if (c.written) {
            EXPECT_EQ(testkit::readFile(ini),
                      "[Path]\nKingpinInstallPath=" + c.install + "\nDefaultExtractPath=/out \nDefaultMapPath=maps\n")
                << "in order, as typed";
        }
    }
    // The last case wrote "/out " with its blank, so the trimming seen here happens on reading,
    // not on saving.
    const PathSettings back = readPathSettings(ini);
    EXPECT_EQ(back.extract, "/out") << "blanks around a value do not read back";
    EXPECT_EQ(back.map, "maps");
    EXPECT_TRUE(holdsPak0(game)) << "either name in any letter case";
}

TEST_F(PathSetup, EachChooserStartsWhereItsFolderIsLikelyToBe)
{
    const std::string maps = dir.file("game/main/maps");
    testkit::writeFile(dir.file("bare/x"), "");
    const std::string bare = dir.file("bare");
    const std::string missing = dir.file("missing");
    struct Case {
        PathChooser chooser;
        PathSettings fields;
        std::string start; // empty: the working directory
    };
    // A folder typed in the chooser's own field is used if it exists; if it is missing, the start
    // is empty rather than a guess from the install folder. With the field itself empty, Extract
    // starts in the folder that holds the install (here the temporary folder, parent of game), and
    // Map in the install.
    const std::vector<Case> cases = {
        {PathChooser::Install, {game, "", ""}, game},
        {PathChooser::Install, {missing, "", ""}, ""},
        {PathChooser::Install, {"", "", ""}, ""},
        {PathChooser::Extract, {game, "", ""}, absoluteFolder(dir.path())},
        {PathChooser::Extract, {game, bare, ""}, bare},
        {PathChooser::Extract, {game, missing, ""}, ""},
        {PathChooser::Extract, {missing, "", ""}, ""},
        {PathChooser::Map, {game, "", ""}, game},
        {PathChooser::Map, {game, "", bare}, bare},
        {PathChooser::Map, {game, "", missing}, ""},
        {PathChooser::Map, {"", "", ""}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooserStart(c.chooser, c.fields), c.start) << chooserCaption(c.chooser) << " " << c.fields.install;
    // Must come after the table, whose Map row expects game itself while there is no map folder
    // yet.
    testkit::writeFile(dir.file("game/main/maps/x.bsp"), "");
    EXPECT_EQ(chooserStart(PathChooser::Map, {game, "", ""}), maps) << "the game's map folder, once there is one";
    EXPECT_EQ(chooserCaption(PathChooser::Install), "Select Kingpin Install Path");
    EXPECT_EQ(chooserCaption(PathChooser::Extract), "Select Extract Path");
    EXPECT_EQ(chooserCaption(PathChooser::Map), "Select Map Path");
}

TEST_F(PathSetup, CreateMakesOneFolderAndRefusesForbiddenNames)
{
    testkit::writeFile(dir.file("there/x"), "");
    struct Case {
        std::string name;
        bool made;
        std::vector<std::string> shown;
    };
    // An empty name and a folder already there both give false without a prompt; a forbidden
    // character gives false with one notice, even when the name holds two of them, as "a?\b" does.
    const std::vector<Case> cases = {
        {"", false, {}},
        {"new", true, {}},
        {"there", false, {}},
        {"a/b", false, {"Can't contain \\ / : * ? \" < > |"}},
        {"a?\\b", false, {"Can't contain \\ / : * ? \" < > |"}},
    };
    for (const Case& c : cases) {
        prompts.shown.clear();
        EXPECT_EQ(createFolder(dir.path(), c.name), c.made) << c.name;
        EXPECT_EQ(prompts.texts(), c.shown) << c.name;
    }
    EXPECT_TRUE(directoryExists(dir.file("new")));
    // The name "a/b" is refused whole: not even its first part is made.
    EXPECT_FALSE(directoryExists(dir.file("a")));
    // A missing parent is an error thrown to the caller, unlike the refusals above, which return
    // false.
    try {
        createFolder(dir.file("missing"), "new");
        FAIL() << "a folder in no folder is made";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Cannot create directory");
    }
}
