// The main window's work driven as a window drives it: scripted answers to
// its messages and dialogs, a view that records what it was given, and a
// real install, real maps and the real compression library.
#include "session/Session.h"

#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"
#include "verify/ReleaseEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// What a window would have shown, as the session gave it.
class RecordingView : public session::MainView {
public:
    std::vector<std::string> maps;
    session::CustomView custom;
    bool loaded = false;
    int recentChanges = 0;
    // The text now in the status bar. The session can read it back through statusMessage(), which
    // lets it put an earlier message back.
    std::string status;
    std::vector<std::string> statuses; // every message, in order
    bool progressOpen = false;
    int progressOpened = 0;
    std::vector<session::ProgressChange> progress;
    std::vector<std::string> reports; // the releases whose report was shown
    verify::Report lastReport;
    // Runs inside changeProgress, so a test can call the session again in the middle of a pack, as
    // a button pressed meanwhile would.
    std::function<void()> onProgress; // called at each change, as a window's event loop would

    void showMaps(const std::vector<std::string>& names) override { maps = names; }
    void showCustom(const session::CustomView& view) override { custom = view; }
    void setLoaded(bool on) override { loaded = on; }
    void recentMapsChanged() override { ++recentChanges; }
    std::string statusMessage() const override { return status; }
    void setStatusMessage(const std::string& text) override
    {
        status = text;
        statuses.push_back(text);
    }
    void openProgress() override
    {
        // Opening and closing must alternate, and changes may come only between them; the three
        // progress methods check this in every test that packs.
        EXPECT_FALSE(progressOpen);
        progressOpen = true;
        ++progressOpened;
    }
    void changeProgress(const session::ProgressChange& change) override
    {
        EXPECT_TRUE(progressOpen) << "changed while not shown";
        // Recorded before the hook runs, so the hook finds the change already in the list.
        progress.push_back(change);
        if (onProgress) onProgress();
    }
    void closeProgress() override
    {
        EXPECT_TRUE(progressOpen);
        progressOpen = false;
    }
    void showReport(const verify::Report& report, const std::string& release) override
    {
        lastReport = report;
        reports.push_back(release);
    }
};

// An install holding two maps under main/maps, one texture of each and
// none of their sounds, stock lists that name nothing, and settings that
// point at the install.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() : session(view)
    {
        // The install, the empty stock lists and the settings are all on disk before the session
        // is given its folder and makes its lists.
        install = dir.file("kingpin");
        app = dir.file("app");
        std::filesystem::create_directories(app);
        // This map names the texture my/wall and the sound my/hum. The sound is never written,
        // which makes it the one missing file that the tests count on.
        testkit::writeFile(install + "/main/maps/one.bsp",
                           testkit::makeBsp({{"my/wall"}, "\"classname\" \"worldspawn\"\n\"noise\" \"my/hum\"\n"}));
        // Shares my/wall with the first map, so the tests can see a line with two sources.
        testkit::writeFile(install + "/main/maps/two.bsp", testkit::makeBsp({{"my/floor", "my/wall"}, ""}));
        testkit::writeFile(install + "/main/textures/my/wall.tga", "a texture");
        testkit::writeFile(install + "/main/textures/my/floor.tga", "another texture");
        testkit::writeFile(install + "/main/pak0.pak", testkit::makePak({{"pics/stock.pcx", "stock"}}));
        // With empty stock lists nothing the maps name counts as stock, so their textures and
        // sounds all reach the custom list.
        for (const char* name : maps::StockListNames) testkit::writeFile(app + "/" + name, "");
        testkit::writeFile(app + "/trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\n");
        session.setAppDir(app);
        session.zipMaster().SetDLLDirectory(REAL_ZIPDLL_DIR);
        session.createLists();
    }

    // In the platform's own spelling, because the tests compare paths as plain strings.
    std::string map(const char* name) const { return testkit::native(install + "/main/maps/" + name); }
    std::string setting(const char* section, const char* key) const
    {
        // Reads through a new IniFile at each call, so a test sees what the session has stored and
        // not what it merely holds in memory.
        return platform::IniFile(session.settingsFile()).readString(section, key, "");
    }

    // The order of these members matters, as they are built from the top down and destroyed from
    // the bottom up. The scripted prompts and their scope are there before the session, so
    // messages from its set-up are recorded too, and the view outlives the session that refers to
    // it.
    testkit::TempDir dir;
    std::string install, app;
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope{prompts};
    RecordingView view;
    session::Session session;
};

TEST_F(SessionTest, AddingMapsShowsTheListsWithTheMissingLinesAndTheirSize)
{
    // Nothing may have been shown while the fixture was set up; otherwise the counts of messages
    // below would be off.
    ASSERT_TRUE(prompts.shown.empty()) << prompts.texts().front();
    session.addMaps({map("one.bsp"), map("two.bsp")}, {});
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().front();
    EXPECT_EQ(view.maps, (std::vector<std::string>{"one", "two"}));
    // One sorted list for both maps: my/wall.tga stands in it once although both name it, and
    // hum.wav is listed although it is not on disk.
    const std::vector<std::string> lines{"/main/maps/one.bsp", "/main/maps/two.bsp", "/main/sound/my/hum.wav",
                                         "/main/textures/my/floor.tga", "/main/textures/my/wall.tga"};
    EXPECT_EQ(view.custom.lines, lines);
    EXPECT_TRUE(view.loaded);
    // Index 2 is hum.wav in the lines above. Positions in the list are how the session names lines
    // in its other calls as well.
    EXPECT_EQ(session.missingLines(), (std::vector<size_t>{2}));
    EXPECT_EQ(view.custom.missingTip, "Missing under " + install + ":\n/main/sound/my/hum.wav");
    // Five lines less the missing one.
    EXPECT_EQ(view.custom.sizeText.rfind("4 files, ", 0), 0u) << view.custom.sizeText;
    EXPECT_TRUE(view.statuses.empty()) << "without the deep scan the status bar says nothing";

    // The marks and tips a window shows for the lines.
    const std::vector<session::LineMarks> marks = session.lineMarks("one");
    // One mark for each line, in the same order, whichever map is asked about.
    ASSERT_EQ(marks.size(), lines.size());
    EXPECT_EQ(marks[2], (session::LineMarks{.missing = true, .ofMap = true}));
    EXPECT_EQ(marks[3], session::LineMarks{}) << "two's floor";
    EXPECT_EQ(marks[4], session::LineMarks{.ofMap = true});
    // The map itself, its sound and its texture. The second map also comes to three: itself, the
    // floor and the shared wall.
    EXPECT_EQ(session.mapLinesText("one"), "one: 3 lines");
    EXPECT_EQ(session.mapLinesText("TWO"), "TWO: 3 lines") << "the list finds a map in any letter case";
    EXPECT_NE(session.lineExplanation(2).find("Missing under the install folder"), std::string::npos);
    EXPECT_NE(session.lineExplanation(2).find("one.bsp"), std::string::npos) << session.lineExplanation(2);
    // One past the last line gives an empty text and no error.
    EXPECT_EQ(session.lineExplanation(lines.size()), "");

    // Recent Maps, most recent first, and the folder the dialog opens next.
    EXPECT_EQ(session.recentMaps().paths(), (std::vector<std::string>{map("two.bsp"), map("one.bsp")}));
    // More than one call, since the menu has to be told of changes; the exact number is left open.
    EXPECT_GT(view.recentChanges, 1);
    EXPECT_EQ(setting("Recent Maps", "Map1"), map("two.bsp"));
    EXPECT_EQ(setting("Window", "LastMapFolder"), testkit::native(install + "/main/maps"));
    EXPECT_EQ(session.lastFolder("LastMapFolder", "DefaultMapPath"), testkit::native(install + "/main/maps"));
}

TEST_F(SessionTest, TheDeepScanCountsTheFilesMissingOnDisk)
{
    maps::IntakeOptions deep;
    deep.deep = true;
    session.addMaps({map("one.bsp")}, deep);
    // The one file is hum.wav, which my/hum in the first map stands for.
    EXPECT_EQ(view.status, "1 file missing on disk");
    // Default options mean no deep scan, so this rescan produces no count and has to clear the old
    // one.
    session.rescan({});
    EXPECT_EQ(view.status, "") << "a count from before no longer holds";
    session.rescan(deep);
    EXPECT_EQ(view.status, "1 file missing on disk");
}

TEST_F(SessionTest, EachMapsErrorIsShownAndTheOthersAreAdded)
{
    testkit::writeFile(install + "/main/maps/bad.bsp", "no map");
    // Three paths give two messages, in the batch's order: one for the unreadable map and one for
    // the repeated map. Neither stops the batch.
    session.addMaps({map("bad.bsp"), map("one.bsp"), map("one.bsp")}, {});
    const std::vector<std::string> texts = prompts.texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Map already in list.");
    // A map that could not be read still has its row, and the repeated one has no second row.
    EXPECT_EQ(view.maps, (std::vector<std::string>{"bad", "one"}));
}

TEST_F(SessionTest, MapsPackingWillNotFindAreWarnedAboutOnceABatch)
{
    // Both maps lie outside main/maps of the install. The map between them in the batch lies
    // inside and must not be named.
    const std::string outside = dir.file("elsewhere/three.bsp"), other = dir.file("elsewhere/four.bsp");
    testkit::writeFile(outside, testkit::makeBsp({{"my/wall"}, ""}));
    testkit::writeFile(other, testkit::makeBsp({{"my/wall"}, ""}));
    session.addMaps({outside, map("one.bsp"), other}, {});
    ASSERT_EQ(prompts.shown.size(), 1u) << "one warning for the batch";
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_NE(prompts.shown[0].text.find("These maps are not in"), std::string::npos);
    // The two paths follow one another directly, in the order they were given, as
    // unfoundMapsWarning puts one on a line.
    EXPECT_NE(prompts.shown[0].text.find(outside + "\n" + other), std::string::npos) << prompts.shown[0].text;
}

TEST_F(SessionTest, DeleteTakesTheRowsMapOutAndClearForgetsEverything)
{
    session.addMaps({map("one.bsp"), map("two.bsp")}, {});
    // Two maps have rows 0 and 1, so row 2 is one past the end; the call reports false and leaves
    // the list as it was.
    EXPECT_FALSE(session.deleteMap(2, {})) << "no such row";
    ASSERT_TRUE(session.deleteMap(0, {}));
    EXPECT_EQ(view.maps, (std::vector<std::string>{"two"}));
    // my/wall.tga stays because the second map names it too, while hum.wav goes with its only
    // source. With it goes the last missing line, so the tip becomes empty.
    EXPECT_EQ(view.custom.lines, (std::vector<std::string>{"/main/maps/two.bsp", "/main/textures/my/floor.tga",
                                                           "/main/textures/my/wall.tga"}));
    EXPECT_TRUE(session.missingLines().empty());
    EXPECT_EQ(view.custom.missingTip, "");

    session.clear();
    EXPECT_TRUE(view.maps.empty());
    EXPECT_TRUE(view.custom.lines.empty());
    // Empty, not "0 files": a cleared window shows no size at all.
    EXPECT_EQ(view.custom.sizeText, "");
    EXPECT_FALSE(view.loaded);
    EXPECT_TRUE(session.intake().custom.empty());
    EXPECT_EQ(session.recentMaps().paths().size(), 2u) << "the recent maps stay";
}

TEST_F(SessionTest, LinesLeftOutStayListedAndArePackedNoMore)
{
    // Gives three lines: 0 is the map, 1 the floor and 2 the wall.
    session.addMaps({map("two.bsp")}, {});
    const std::string before = session.sizeText();
    // anyIn and anyOut say whether a selection holds lines that can be left out or taken back. A
    // single line has just one of the two; the mixed selection further down has both.
    EXPECT_TRUE(session.leaveOutChoice({1}).anyIn);
    EXPECT_FALSE(session.leaveOutChoice({1}).anyOut);
    EXPECT_TRUE(session.leaveOut({1, 7}, true));
    EXPECT_FALSE(session.leaveOut({1}, true)) << "out already";
    EXPECT_TRUE(session.lineMarks("")[1].leftOut);
    EXPECT_NE(session.sizeText(), before);
    // Two of the three lines remain, though the list itself still shows all of them.
    EXPECT_EQ(session.sizeText().rfind("2 files, ", 0), 0u) << session.sizeText();
    EXPECT_NE(session.lineExplanation(1).find("Left out"), std::string::npos);
    const session::LeaveOutChoice both = session.leaveOutChoice({0, 1});
    EXPECT_TRUE(both.anyIn && both.anyOut);
    EXPECT_TRUE(session.leaveOut({1}, false));
    EXPECT_EQ(session.sizeText(), before);

    // With all three lines out, extractTo must stop with its message before it asks for a file
    // name.
    session.leaveOut({0, 1, 2}, true);
    session.extractTo({});
    ASSERT_EQ(prompts.texts(), (std::vector<std::string>{"Every line of the list is left out: there is nothing to "
                                                         "pack."}));
    EXPECT_TRUE(prompts.dialogs.empty()) << "no save dialog";
}

TEST_F(SessionTest, ExtractPacksWithTheProgressWindowAndSaysWhatItWrote)
{
    session.addMaps({map("one.bsp")}, {});
    const std::string out = dir.file("out/");
    std::filesystem::create_directories(out);
    // Typed without an extension. The archive is expected as release.zip, as withZipExtension
    // would name it.
    prompts.files.push_back(out + "release");
    int runningSeen = 0;
    // Called at each progress change while the pack is under way. The inner extractTo must return
    // at once: if it went on, it would ask for a second file name and the count of dialogs below
    // would not be 1.
    view.onProgress = [&] {
        runningSeen += session.running();
        session.extractTo({}); // asked for again meanwhile: nothing happens
    };
    session.extractTo({});
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    const platform::FileDialogRequest& asked = prompts.dialogs[0].request;
    EXPECT_EQ(asked.title, "Extract to ...");
    EXPECT_EQ(asked.filter, "Zip Files (*.zip)|*.zip");
    EXPECT_EQ(asked.fileName, "one.zip") << "the first map's name";
    // Neither a last archive folder nor a default one is in the settings, so the dialog starts in
    // the program's folder.
    EXPECT_EQ(asked.initialDir, app) << "no folder used yet";

    const std::string archive = out + "release.zip";
    // The missing sound does not stop the pack: it is reported, and the rest is written.
    EXPECT_EQ(prompts.texts().size(), 2u) << "the file not packed, then Done.";
    EXPECT_NE(prompts.texts().front().find("hum.wav"), std::string::npos) << prompts.texts().front();
    EXPECT_EQ(prompts.texts().back(), "Done.");
    EXPECT_EQ(view.progressOpened, 1);
    EXPECT_FALSE(view.progressOpen) << "closed at the end";
    EXPECT_GT(runningSeen, 0);
    EXPECT_FALSE(session.running());
    ASSERT_FALSE(view.progress.empty());
    // The last change sets an empty file name, which is different from leaving the name unset.
    EXPECT_EQ(view.progress.back().file, "") << "the batch's end clears the window";
    EXPECT_NE(std::find(view.statuses.begin(), view.statuses.end(), "Packing..."), view.statuses.end());
    // Three lines less the missing sound are two files, the map and its texture.
    EXPECT_EQ(view.status.rfind("Wrote " + archive + ": 2 files, ", 0), 0u) << view.status;
    EXPECT_EQ(setting("Window", "LastArchiveFolder"), dir.file("out"));

    std::vector<verify::ReleaseEntry> entries;
    std::string error;
    ASSERT_TRUE(verify::readRelease(archive, entries, error)) << error;
    std::vector<std::string> names;
    for (const verify::ReleaseEntry& e : entries) names.push_back(e.name);
    // Inside the archive the names have no leading slash, unlike the lines of the custom list.
    EXPECT_EQ(names, (std::vector<std::string>{"main/maps/one.bsp", "main/textures/my/wall.tga"}));

    // The name chosen is offered again for the rest of the run, from its folder.
    prompts.files.push_back(std::nullopt);
    // The scripted answer is a dialog closed without a name, so nothing is packed and only what
    // was asked is looked at. The name comes back as it was typed, without ".zip".
    session.extractTo({});
    EXPECT_EQ(prompts.dialogs.back().request.fileName, out + "release");
    EXPECT_EQ(prompts.dialogs.back().request.initialDir, dir.file("out"));
}

TEST_F(SessionTest, ExtractPacksTheNotesAndVerifiesWhatItWrote)
{
    session.addMaps({map("two.bsp")}, {});
    const std::string archive = dir.file("two.zip");
    prompts.files.push_back(archive);
    // This map misses nothing, so "Done." is the only message, and the report comes through the
    // view and not as a message.
    session.extractTo({.packNotes = true, .verifyAfter = true});
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Done."}));
    ASSERT_EQ(view.reports, (std::vector<std::string>{archive}));
    EXPECT_EQ(view.status.rfind("Wrote " + archive, 0), 0u) << "the account of the pack comes back after verifying";
    std::vector<verify::ReleaseEntry> entries;
    std::string error;
    ASSERT_TRUE(verify::readRelease(archive, entries, error)) << error;
    bool notes = false;
    // Looks for the one entry and leaves the others open; the notes take the map's own name with
    // .txt.
    for (const verify::ReleaseEntry& e : entries) notes = notes || e.name == "main/maps/two.txt";
    EXPECT_TRUE(notes) << "the notes beside the map";
}

TEST_F(SessionTest, ACancelledRunKeepsTheOldArchive)
{
    session.addMaps({map("two.bsp")}, {});
    const std::string archive = dir.file("two.zip");
    prompts.files.push_back(archive);
    // A complete first run, so there is an old archive that the second run could damage.
    session.extractTo({});
    const std::string before = testkit::readFile(archive);
    // Forgets the first run's "Done.", so the texts compared below belong to the second run alone.
    prompts.shown.clear();
    // Changes a packed file. Without this a finished second run might write the same bytes, and
    // the comparison could not tell it from a cancelled one.
    testkit::writeFile(install + "/main/textures/my/wall.tga", "a newer texture");
    prompts.files.push_back(archive);
    // Cancels from inside the run, at each progress change, as a press of the button would.
    view.onProgress = [&] { session.cancelRun(); };
    session.extractTo({.replace = true, .convert = true});
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"Cancelled."})) << "nothing converted";
    // Compared as a bool, so a failure does not print two binary archives.
    EXPECT_TRUE(testkit::readFile(archive) == before) << "the archive was changed";
    EXPECT_FALSE(view.progressOpen);
    // Nothing is left of the first run's "Wrote ..." text, since this run wrote nothing.
    EXPECT_EQ(view.status, "");
}

TEST_F(SessionTest, AConversionThatFailsLeavesTheZipAndSaysSoOnce)
{
    // No stub beside the program to make the program from.
    session.addMaps({map("two.bsp")}, {});
    const std::string archive = dir.file("two.zip");
    prompts.files.push_back(archive);
    // Packing succeeds first and the conversion fails after it, so the ZIP and its account must
    // both survive.
    session.extractTo({.convert = true});
    const std::vector<std::string> texts = prompts.texts();
    // conversionFailureText is meant for a component that said nothing. Here it has spoken, so its
    // message and "Done." are all that is shown.
    ASSERT_EQ(texts.size(), 2u) << "the component's own message, no second one: " << texts.front();
    EXPECT_NE(texts.front().find("ZIPSFX.BIN"), std::string::npos) << texts.front();
    EXPECT_EQ(texts.back(), "Done.");
    EXPECT_TRUE(std::filesystem::exists(archive));
    EXPECT_FALSE(std::filesystem::exists(dir.file("two.exe")));
    EXPECT_EQ(view.status.rfind("Wrote " + archive + ": 3 files, ", 0), 0u) << view.status;
}

TEST_F(SessionTest, FollowingNextMapsAddsTheSeriesAndRemembersTheMapPicked)
{
    // Replaces the fixture's first map with one whose worldspawn names "two" as the next map and
    // which has no sound.
    testkit::writeFile(install + "/main/maps/one.bsp",
                       testkit::makeBsp({{"my/wall"}, "{\n\"classname\" \"worldspawn\"\n\"nextmap\" \"two\"\n}\n"}));
    maps::IntakeOptions follow;
    follow.follow = true;
    // One path goes in and two maps come out, the second found through "nextmap".
    session.addMaps({map("one.bsp")}, follow);
    EXPECT_EQ(view.maps, (std::vector<std::string>{"one", "two"}));
    // The map reached by following is not one the user picked, so it stays out of the recent maps.
    EXPECT_EQ(session.recentMaps().paths(), (std::vector<std::string>{map("one.bsp")}));
    EXPECT_EQ(session.mapLinesText("two"), "two: 3 lines");
}

TEST_F(SessionTest, AReleaseThatIsNoneIsOneError)
{
    const std::string release = dir.file("x.zip");
    testkit::writeFile(release, "no archive");
    prompts.files.push_back(release);
    // Set directly, past setStatusMessage, so it is not recorded in statuses. Its appearance there
    // at the end proves that the session read the old text and put it back.
    view.status = "Wrote something";
    session.chooseAndVerify();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0].request.title, "Verify Release");
    // A file that is no archive gives one message and no report.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text.rfind("The release could not be verified: ", 0), 0u) << prompts.shown[0].text;
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(view.statuses, (std::vector<std::string>{"Verifying...", "Wrote something"}));
}

TEST_F(SessionTest, StockListsAreBuiltFromTheInstallsPaksAfterAsking)
{
    // The pak now holds the very texture and sound that the first map names, which makes both of
    // them stock once the lists are built.
    testkit::writeFile(install + "/main/pak0.pak",
                       testkit::makePak({{"textures/my/wall.tga", "w"}, {"sound/my/hum.wav", "h"}}));
    // Answers the first question. For the second run no answer is scripted, and the prompts then
    // take Yes.
    prompts.answers.push_back(platform::Answer::No);
    session.buildStockLists();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::YesNo);
    EXPECT_EQ(testkit::readFile(app + "/textures.txt"), "") << "No keeps the lists";

    session.buildStockLists(); // Yes
    // The two questions, one from each run, and the account of the second.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[2].text, "Stock lists built from 1 .pak archive(s): 1 textures, 1 sounds, 0 skies.")
        << "the pak written over the install's";
    session.addMaps({map("one.bsp")}, {});
    // The texture and the sound have dropped out as stock, and the map's own file remains. The
    // session uses the new lists without createLists being called again.
    EXPECT_EQ(view.custom.lines, (std::vector<std::string>{"/main/maps/one.bsp"})) << "weighed against the new lists";
}

TEST_F(SessionTest, StockListsNeedAnInstallPath)
{
    // Emptied after the session was set up, so the command has to look at the settings as they are
    // now.
    testkit::writeFile(app + "/trovelin.ini", "");
    session.buildStockLists();
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"No install path is set. Choose it with Setup, Path... "
                                                         "first."}));
}

TEST_F(SessionTest, TheNotesFieldsKeptAreOfferedAgainAndTheAuthorStored)
{
    testkit::writeFile(app + "/trovelin.ini", "[Readme]\nAuthor=Old\n");
    // The author comes from the settings file, which was replaced after the session was made.
    EXPECT_EQ(session.notesFields().author, "Old");
    readme::FreeFields fields;
    fields.author = "New";
    fields.description = "A street";
    // The description is looked for in the session only, while the author must also reach the
    // settings file.
    session.keepNotesFields(fields);
    EXPECT_EQ(session.notesFields().description, "A street");
    EXPECT_EQ(setting("Readme", "Author"), "New");
}

TEST(SessionWithoutLists, TheCommandsSayTheListsAreMissing)
{
    RecordingView view;
    // Without createLists there are no lists. intake() has nothing to refer to and throws, while
    // the calls a window makes to draw its lines return empty results.
    session::Session session(view);
    EXPECT_EQ(session.lists(), nullptr);
    EXPECT_THROW(session.intake(), platform::Error);
    EXPECT_TRUE(session.lineMarks("").empty());
    EXPECT_EQ(session.lineExplanation(0), "");
}

} // namespace
