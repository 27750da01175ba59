/*
 * Tests the main window's commands, its option boxes, the loading of the stock lists and the path
 * setup at first start. File choices are queued in prompts.files and used up in order by the open
 * command, while messages collect in prompts.shown, which tests clear when they want to count
 * afresh. MainForm tests start with settings and stock lists in place, so makeForm goes straight
 * through. FirstStart tests have neither, so makeForm opens the path setup, and its handler must
 * be registered beforehand.
 */
#include "AppFixture.h"
#include "app/Path.h"

#include "platform/Error.h"
#include "platform/Paths.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <unistd.h>

using platform::Icon;
using platform::qt::ModalScript;

namespace {

// Having a settings file keeps the path setup from opening in makeForm.
const std::string SettingsWithPaths =
    "[Path]\nKingpinInstallPath=/kingpin\nDefaultExtractPath=/out\nDefaultMapPath=/maps\n";

// The commands that need a map: the three menu items, then their buttons.
std::vector<bool> mapCommands(const TMainForm& f)
{
    // Six values, to match the length of AllOn and AllOff; a command added here needs both of
    // those changed as well.
    return {f.MMFileExtractTo->isEnabled(), f.MMFileClear->isEnabled(), f.MMEditInsert->isEnabled(),
            f.SBClear->isEnabled(),         f.SBExtract->isEnabled(),   f.SBInsert->isEnabled()};
}

std::vector<bool> otherCommands(const TMainForm& f)
{
    // These ten stay enabled with or without a map, and the tests compare them with ten true
    // values.
    return {f.MMFileOpenMap->isEnabled(), f.MMFileConvertSFX->isEnabled(), f.MMFileExit->isEnabled(),
            f.MMSetupPath->isEnabled(),   f.MMSetupSFX->isEnabled(),       f.MMHelpAbout->isEnabled(),
            f.SBOpen->isEnabled(),        f.SBPath->isEnabled(),           f.SBSfxOptions->isEnabled(),
            f.SBAbout->isEnabled()};
}

const std::vector<bool> AllOn(6, true), AllOff(6, false);

class MainForm : public AppTest {
protected:
    void SetUp() override
    {
        app.write("trovelin.ini", SettingsWithPaths);
        app.writeStockLists();
    }
};

} // namespace

TEST_F(MainForm, CommandsThatNeedAMapFollowTheMapsAdded)
{
    makeForm();
    EXPECT_EQ(form->windowTitle(), "Trovelin");
    EXPECT_EQ(linesOf(form->Custom), QStringList{"Welcome!"});
    EXPECT_EQ(mapCommands(*form), AllOff);
    EXPECT_EQ(otherCommands(*form), std::vector<bool>(10, true));
    EXPECT_TRUE(prompts.shown.empty());

    // A reader's error still enters the loaded state: the map's own entry is listed.
    prompts.files.push_back(app.path() + "/gone/Missing.bsp");
    // The folder gone does not exist, so reading fails after the map has been accepted.
    form->SBOpen->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"File I/O error."});
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"Missing"});
    EXPECT_EQ(linesOf(form->Custom), QStringList{"/main/maps/Missing.bsp"});
    EXPECT_EQ(mapCommands(*form), AllOn);

    // Cancel changes nothing; so does a refused duplicate, which reads nothing.
    prompts.files.push_back(std::nullopt);
    // The empty choice queued before this one is a cancelled dialog, so the first trigger below
    // cancels and the second gets this name. MISSING.map counts as the listed Missing.bsp because
    // neither case nor extension matters.
    prompts.files.push_back(app.path() + "/gone/MISSING.map");
    form->MMFileOpenMap->trigger();
    form->MMFileOpenMap->trigger();
    // The read error from before and the refusal; the cancelled dialog added no message.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].text, "Map already in list.");
    EXPECT_EQ(prompts.shown[1].caption, "Error");
    EXPECT_EQ(prompts.shown[1].icon, Icon::Error);
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"Missing"});
    EXPECT_EQ(linesOf(form->Custom), QStringList{"/main/maps/Missing.bsp"});
    EXPECT_EQ(mapCommands(*form), AllOn);

    form->MMFileClear->trigger();
    EXPECT_EQ(mapCommands(*form), AllOff);
    EXPECT_EQ(form->Custom->toPlainText(), "") << "\"Welcome!\" does not come back";
    EXPECT_EQ(form->ListBoxMap->count(), 0);
    EXPECT_TRUE(form->lists()->custom.empty());
    // Clearing has to empty the lists behind the window too, or names found in the old map could
    // return with the next one.
    EXPECT_TRUE(form->lists()->found.textures.empty());

    // Forgotten means the same map can come again; the button clears too.
    prompts.files.push_back(app.path() + "/gone/missing.MAP");
    form->SBOpen->click();
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"missing"});
    EXPECT_EQ(mapCommands(*form), AllOn);
    form->SBClear->click();
    EXPECT_EQ(mapCommands(*form), AllOff);
    EXPECT_EQ(form->ListBoxMap->count(), 0);
    EXPECT_EQ(otherCommands(*form), std::vector<bool>(10, true));
}

TEST_F(MainForm, TheFiveBoxesAreReadWhenAMapIsAdded)
{
    app.write("m/Base1.bsp", testkit::makeBsp({{"custom/door"}, "\"sky\" \"mars\"\n\"noise\" \"my/beep\"\n"}));
    // The expected lists can be joined as sky, map files, sound, texture because that is also
    // their sorted order: env, maps, sound, textures.
    const QStringList sky = {"/main/env/marsbk.tga", "/main/env/marsdn.tga", "/main/env/marsft.tga",
                             "/main/env/marslf.tga", "/main/env/marsrt.tga", "/main/env/marsup.tga"};
    const QString bsp = "/main/maps/Base1.bsp", map = "/main/maps/Base1.map";
    const QString sound = "/main/sound/my/beep.wav", texture = "/main/textures/custom/door.tga";
    struct Case {
        // A pointer to member, since the table is built before makeForm and the boxes do not exist
        // yet.
        QCheckBox* TMainForm::*box;
        bool ticked;
        QStringList expected;
    };
    const Case cases[] = {
        {&TMainForm::CBTextures, true, sky + QStringList{bsp, sound, texture}},
        {&TMainForm::CBTextures, false, sky + QStringList{bsp, sound}},
        {&TMainForm::CBSounds, false, sky + QStringList{bsp, texture}},
        {&TMainForm::CBSky, false, {bsp, sound, texture}},
        {&TMainForm::CBBsp, false, sky + QStringList{sound, texture}},
        {&TMainForm::CBMap, true, sky + QStringList{bsp, map, sound, texture}},
    };
    makeForm();
    for (const Case& c : cases) {
        SCOPED_TRACE((form.get()->*c.box)->objectName().toStdString() + (c.ticked ? " ticked" : " unticked"));
        // Without clearing, the same map would be refused as a duplicate from the second case on.
        form->MMFileClearClick();
        // Puts all five boxes back to a known state, because the previous case ended by flipping
        // one of them. The first case therefore shows the starting state, with everything ticked
        // except CBMap.
        for (QCheckBox* box : {form->CBTextures, form->CBSounds, form->CBSky, form->CBBsp}) box->setChecked(true);
        form->CBMap->setChecked(false);
        (form.get()->*c.box)->setChecked(c.ticked);
        prompts.files.push_back(app.file("m/Base1.bsp"));
        form->MMFileOpenMapClick();
        EXPECT_EQ(linesOf(form->Custom), c.expected);
        // A box changed afterwards does not touch what is listed.
        (form.get()->*c.box)->setChecked(!c.ticked);
        EXPECT_EQ(linesOf(form->Custom), c.expected);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainForm, AMapSourceListsTheSameWithEveryLineEnd)
{
    // A small source always; Kingpin's own examples, which ship with LF
    // line ends, when the shared corpus is there.
    const std::string small =
        "{\n\"sky\" \"mars\"\n{\n( 1 ) ( 2 ) ( 3 ) custom/door 0 0 0 1 1\n}\n}\n"
        "{\n\"noise\" \"my/beep\"\n}\n";
    std::vector<std::pair<std::string, std::string>> sources = {{"small.map", small}};
    // Without the corpus the test still runs, with the small source alone.
    if (const std::string corpus = testkit::corpusDir(); !corpus.empty())
        for (const char* name : {"bar_sy.map", "rival_teams.map"})
            sources.emplace_back(name, testkit::readFile(corpus + "/kingpin/" + name));
    makeForm();
    app.write("lf/small.map", small);
    // Spells out the full result once for LF, so the comparisons below cannot pass merely because
    // every variant lists nothing.
    EXPECT_EQ(addMapAnew(app.file("lf/small.map")),
              (QStringList{"/main/env/marsbk.tga", "/main/env/marsdn.tga", "/main/env/marsft.tga",
                           "/main/env/marslf.tga", "/main/env/marsrt.tga", "/main/env/marsup.tga",
                           "/main/maps/small.bsp", "/main/sound/my/beep.wav", "/main/textures/custom/door.tga"}));
    for (const auto& [name, lf] : sources) {
        SCOPED_TRACE(name);
        app.write("lf/" + name, lf);
        // The copies in lf and other share a file name, because the map's name is part of the
        // listed entries.
        const QStringList listed = addMapAnew(app.file("lf/" + name));
        for (const char* end : {"\r\n", "\r"}) {
            app.write("other/" + name, testkit::withLineEnds(lf, end));
            // For "\r" the character at index 1 is the closing zero, which is false and gives
            // "CR"; for "\r\n" it is the line feed.
            EXPECT_EQ(addMapAnew(app.file("other/" + name)), listed) << "line end " << (end[1] ? "CR LF" : "CR");
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MainForm, AutoConvertToSfxSwitchesItsOwnCheckMark)
{
    makeForm();
    EXPECT_FALSE(form->MMFileConvertSFX->isChecked());
    form->MMFileConvertSFX->trigger();
    EXPECT_TRUE(form->MMFileConvertSFX->isChecked());
    form->MMFileConvertSFX->trigger();
    EXPECT_FALSE(form->MMFileConvertSFX->isChecked());
}

TEST_F(MainForm, ExitClosesTheWindowAndReleasesTheLists)
{
    makeForm();
    // The window is shown first, so that being invisible afterwards proves it was closed.
    form->show();
    ASSERT_NE(form->lists(), nullptr);
    form->MMFileExit->trigger();
    EXPECT_FALSE(form->isVisible());
    // The lists are gone after closing, so code that runs later must not use lists() without
    // checking for null.
    EXPECT_EQ(form->lists(), nullptr);
}

TEST_F(MainForm, StockListsAreFoundBesideTheProgramWhateverTheirCase)
{
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> warnings;
    };
    // The warnings are expected in loading order: skys, sounds, textures.
    const Case cases[] = {
        {{}, {"File skys.txt access error", "File sounds.txt access error", "File textures.txt access error"}},
        {{"sounds.txt"}, {"File skys.txt access error", "File textures.txt access error"}},
        {{"SKYS.TXT", "Sounds.txt", "textures.TXT"}, {}},
    };
    for (const Case& c : cases) {
        // Removes the lists that SetUp wrote, and only under their lower-case names.
        for (const char* name : {"skys.txt", "sounds.txt", "textures.txt"}) ::unlink(app.file(name).c_str());
        for (const std::string& name : c.files) app.write(name, "one\r\ntwo\r\n");
        prompts.shown.clear();
        makeForm();
        EXPECT_EQ(prompts.texts(), c.warnings);
        for (const auto& shown : prompts.shown) {
            EXPECT_EQ(shown.caption, "Warning");
            EXPECT_EQ(shown.icon, Icon::Warning);
        }
        const size_t loaded = form->lists()->stock.skys.size() + form->lists()->stock.sounds.size() +
                              form->lists()->stock.textures.size();
        // Every file holds two lines, so three files give six entries; a CR LF counted as two line
        // ends would give a different sum.
        EXPECT_EQ(loaded, 2 * c.files.size());
        // Names such as SKYS.TXT are not covered by the lower-case removal at the top of the loop
        // and would stay for later rounds.
        for (const std::string& name : c.files) ::unlink(app.file(name).c_str());
    }
}

TEST_F(MainForm, AnErrorWhileCreatingIsReportedAndTheWindowStillOpens)
{
    ::unlink(app.file("skys.txt").c_str());
    int calls = 0;
    // Makes the creation fail from inside its first warning. Only the first call throws, because
    // the error report is itself a message and has to get through.
    prompts.onMessage = [&](const platform::ScriptedPrompts::Shown&) {
        if (++calls == 1) throw platform::Error("Out of memory");
    };
    makeForm();
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].text, "File skys.txt access error");
    EXPECT_EQ(prompts.shown[1].text, "Out of memory.") << "the rest of the creation is skipped: no more lists";
    EXPECT_EQ(prompts.shown[1].caption, "Trovelin");
    EXPECT_EQ(prompts.shown[1].icon, Icon::Error);
    form->show();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(linesOf(form->Custom), QStringList{"Welcome!"});
    EXPECT_EQ(mapCommands(*form), AllOff);
}

// Without a settings file the path setup comes first, before any stock list
// is loaded and before the main window shows.
class FirstStart : public AppTest {
protected:
    // Left empty so that neither settings nor stock lists exist, which is why these tests expect
    // three access warnings.
    void SetUp() override {}
};

TEST_F(FirstStart, SetupPathComesFirstAndWantsTextInAllThreeFields)
{
    struct Attempt {
        QString install, extract, map;
        std::string refusal; // empty: accepted
    };
    // The fields are checked in the order install, extract, map, and the first empty one is
    // reported: with all three empty only the Kingpin path is asked for. The last row must be the
    // accepted one, since it closes the dialog.
    const Attempt attempts[] = {
        {"", "", "", "Please input Kingpin path."},
        {"", "/out", "/maps", "Please input Kingpin path."},
        {"/kingpin", "", "", "Please input Zip/SFX path."},
        {"/kingpin", "/out", "", "Please input map path."},
        {" ", "/out ", "maps", ""}, // blanks are text, kept when asked about (no main/pak0.pak there)
    };
    script->on<TPathForm>([&](TPathForm& path) {
        EXPECT_TRUE(prompts.shown.empty()) << "no stock list was loaded yet";
        ASSERT_NE(path.parentWidget(), nullptr);
        EXPECT_FALSE(path.parentWidget()->isVisible());
        EXPECT_EQ(path.windowTitle(), "Setup Path");
        for (QLineEdit* field : {path.EditInstall, path.EditExtract, path.EditMap}) EXPECT_EQ(field->text(), "");
        // Escape would normally reject a Qt dialog, so this one has to hold it back.
        QTest::keyClick(&path, Qt::Key_Escape);
        EXPECT_TRUE(path.isVisible()) << "only OK closes it";
        for (const Attempt& a : attempts) {
            prompts.shown.clear();
            path.EditInstall->setText(a.install);
            path.EditExtract->setText(a.extract);
            path.EditMap->setText(a.map);
            path.BtnOK->click();
            if (a.refusal.empty()) {
                ASSERT_EQ(prompts.shown.size(), 1u);
                // A question and not a refusal; the answer Yes accepts the paths although the pak
                // file is not there.
                EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::YesNo); // answered Yes
                EXPECT_FALSE(path.isVisible());
            } else {
                ASSERT_EQ(prompts.shown.size(), 1u);
                EXPECT_EQ(prompts.shown[0].text, a.refusal);
                EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
                EXPECT_EQ(prompts.shown[0].icon, Icon::None);
                EXPECT_TRUE(path.isVisible());
                // A refused attempt must not leave a settings file, or the next start would skip
                // this setup.
                EXPECT_FALSE(platform::fileExists(app.ini()));
            }
        }
        // Drops the question, so that the check after makeForm sees the stock list warnings alone.
        prompts.shown.clear();
    });
    makeForm();
    EXPECT_TRUE(script->done());
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"File skys.txt access error", "File sounds.txt access error",
                                                         "File textures.txt access error"}));
    // An exact comparison, so the lone blank and the blank after /out must reach the file
    // untrimmed.
    EXPECT_EQ(testkit::readFile(app.ini()),
              "[Path]\nKingpinInstallPath= \nDefaultExtractPath=/out \nDefaultMapPath=maps\n")
        << "written as typed, in this order";
}

TEST_F(FirstStart, ClosedByTheSystemItWritesNothingAndTheNextStartAsksAgain)
{
    for (int start = 0; start < 2; ++start) {
        prompts.shown.clear();
        // Registered anew for each start; the second one is used only if the setup opens again,
        // which done() confirms at the end.
        script->on<TPathForm>([](TPathForm& path) {
            // All three fields are filled, so nothing but the way the dialog was closed can be the
            // reason that no file is written.
            path.EditInstall->setText("/kingpin");
            path.EditExtract->setText("/out");
            path.EditMap->setText("/maps");
            platform::qt::closeBySystem(path);
        });
        makeForm();
        EXPECT_FALSE(platform::fileExists(app.ini()));
        EXPECT_EQ(prompts.shown.size(), 3u) << "start-up goes on with the stock lists";
    }
    EXPECT_TRUE(script->done());
}
