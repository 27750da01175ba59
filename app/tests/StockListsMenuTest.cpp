// "Build Stock Lists..." in the Setup menu: the game's .pak archives become
// the stock lists beside the program, after asking when lists exist, and the
// maps added afterwards are weighed against them.
#include "AppFixture.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include <filesystem>

using platform::Answer;
using platform::Buttons;
using platform::Icon;

namespace {

// Gives each test a program folder with stock lists, a game folder with one readable and one
// damaged archive, and a map. The old lists and the readable archive share no name, and the map
// uses names from both. What addMapAnew returns therefore shows which lists are in force: nine
// files under the old ones, two under the rebuilt ones.
class StockListsMenu : public AppTest {
protected:
    std::string install;
    std::string mapFile;

    void SetUp() override
    {
        install = app.path() + "/kingpin";
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\n");
        app.writeStockLists(); // sky1, world/wind.wav, stock/wall.tga
        app.write(
            "kingpin/main/pak0.pak",
            testkit::makePak({{"TEXTURES/Custom/Door.tga", "t"}, {"sound/my/beep.wav", "w"}, {"env/marsbk.tga", "s"}}));
        // Four bytes, too few for a .pak header, so this archive fails while pak0.pak beside it
        // can still be read.
        app.write("kingpin/main/pak1.pak", "PACK");
        mapFile = app.path() + "/maps/base.bsp";
        // Letter case differs from the archive's names on purpose: "Custom/Door" has to match the
        // "custom/door.tga" that a rebuild writes.
        app.write("maps/base.bsp",
                  testkit::makeBsp({{"stock/wall", "Custom/Door"}, "\"sky\" \"Mars\"\n\"noise\" \"my/Beep\"\n"}));
    }
};

} // namespace

TEST_F(StockListsMenu, IsTheLastItemOfTheSetupMenu)
{
    makeForm();
    const QList<QAction*> items = form->MMSetup->actions();
    // Stops the test here when the menu is empty, since back() needs at least one item.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), form->MMSetupStockLists);
    EXPECT_EQ(form->MMSetupStockLists->text(), "Build Stock Lists...");
    EXPECT_EQ(form->MMSetupStockLists->objectName(), "MMSetupStockLists");
    EXPECT_TRUE(form->MMSetupStockLists->isEnabled());
}

TEST_F(StockListsMenu, AsksBeforeReplacingAndReloadsTheLists)
{
    makeForm();
    EXPECT_EQ(addMapAnew(mapFile),
              (QStringList{"/main/env/Marsbk.tga", "/main/env/Marsdn.tga", "/main/env/Marsft.tga",
                           "/main/env/Marslf.tga", "/main/env/Marsrt.tga", "/main/env/Marsup.tga",
                           "/main/maps/base.bsp", "/main/sound/my/Beep.wav", "/main/textures/Custom/Door.tga"}));

    // No: nothing is written and nothing is reloaded.
    prompts.answers.push_back(Answer::No);
    form->MMSetupStockLists->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Question);
    EXPECT_EQ(prompts.shown[0].buttons, Buttons::YesNo);
    EXPECT_NE(prompts.shown[0].text.find("Replace the stock lists"), std::string::npos);
    EXPECT_EQ(testkit::readFile(app.file("textures.txt")), "stock/wall.tga\r\n");
    // Still nine files, so the lists in memory are the old ones too, not just those on disk.
    EXPECT_EQ(addMapAnew(mapFile).size(), 9);

    // Yes: replaced, the damaged archive named, and the next map sees the new lists.
    prompts.shown.clear();
    prompts.answers.push_back(Answer::Yes);
    form->MMSetupStockLists->trigger();
    // The question comes first and the result second, so the result is at index 1.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[1].icon, Icon::Warning);
    EXPECT_NE(prompts.shown[1].text.find("1 .pak archive(s): 1 textures, 1 sounds, 1 skies."), std::string::npos)
        << prompts.shown[1].text;
    EXPECT_NE(prompts.shown[1].text.find(install + "/main/pak1.pak: too short"), std::string::npos);
    EXPECT_EQ(testkit::readFile(app.file("textures.txt")), "custom/door.tga\r\n");
    // A sky is listed by its base name: env/marsbk.tga loses its folder, the side suffix "bk" and
    // the extension, and one side is enough.
    EXPECT_EQ(testkit::readFile(app.file("skys.txt")), "mars\r\n");
    // The roles swap: door, beep and sky are now stock, while stock/wall, absent from the archive,
    // counts as custom.
    EXPECT_EQ(addMapAnew(mapFile), (QStringList{"/main/maps/base.bsp", "/main/textures/stock/wall.tga"}));
}

TEST_F(StockListsMenu, FirstListsAreWrittenWithoutAsking)
{
    // Must come before makeForm, so that the form starts with no lists at all.
    for (const char* name : {"skys.txt", "sounds.txt", "textures.txt"}) std::filesystem::remove(app.file(name));
    makeForm();
    prompts.shown.clear();
    // With the damaged archive gone the result is plain information; left in place, it would turn
    // the message into a warning.
    std::filesystem::remove(install + "/main/pak1.pak");
    form->MMSetupStockLists->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    EXPECT_EQ(testkit::readFile(app.file("sounds.txt")), "my/beep.wav\r\n");
    EXPECT_EQ(addMapAnew(mapFile), (QStringList{"/main/maps/base.bsp", "/main/textures/stock/wall.tga"}));
}

TEST_F(StockListsMenu, WithoutAReadableArchiveNothingChanges)
{
    const struct {
        const char* what;
        std::string settings;
        const char* message;
    } cases[] = {
        {"no install path", "[Path]\n", "No install path is set"},
        {"no game folder", "[Path]\nKingpinInstallPath=" + app.path() + "/maps\n", "could not be built"},
        {"only damaged archives", "[Path]\nKingpinInstallPath=" + install + "\n", "No .pak archive could be read"},
    };
    // Leaves only the damaged pak1.pak, which the third case relies on.
    std::filesystem::remove(install + "/main/pak0.pak");
    makeForm();
    for (const auto& c : cases) {
        // Rewritten while the form is open, so each case passes only if the menu item takes the
        // install path from the file as it is now.
        app.write("trovelin.ini", c.settings);
        prompts.shown.clear();
        form->MMSetupStockLists->trigger();
        // One message although lists exist: the error appears in place of the question, which is
        // why no answer is queued.
        ASSERT_EQ(prompts.shown.size(), 1u) << c.what;
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error) << c.what;
        EXPECT_NE(prompts.shown[0].text.find(c.message), std::string::npos) << c.what << ": " << prompts.shown[0].text;
        // The lists are not restored between cases, so each case also needs the earlier ones to
        // have left them alone.
        EXPECT_EQ(testkit::readFile(app.file("textures.txt")), "stock/wall.tga\r\n") << c.what;
    }
}
