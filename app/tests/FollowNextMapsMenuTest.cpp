// "Follow Next Maps" in the Setup menu: its check mark and its setting, the
// series a map added brings along, and the status bar's count and size of
// the files listed, beside its messages.
#include "AppFixture.h"

#include "platform/IniFile.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QTest>

namespace {

// An install with the series a -> b -> c -> a; c also goes to the game's
// own kpdm1 and to a map nobody installed.
class FollowNextMapsMenu : public AppTest {
protected:
    std::string install;

    void SetUp() override
    {
        install = app.path() + "/kingpin";
        app.writeStockLists(); // sky1, world/wind.wav, stock/wall.tga
        app.write("kingpin/main/pak0.pak", testkit::makePak({{"maps/kpdm1.bsp", "stock"}}));
        map("a", "\"nextmap\" \"b\"");
        map("b", "\"nextmap\" \"c\"");
        map("c", "\"nextmap\" \"a+kpdm1+gone\"");
        map("kpdm1", "");
        app.write("kingpin/main/textures/own/a.tga", std::string(1500, 'a'));
        app.write("kingpin/main/textures/own/b.tga", std::string(1000, 'b'));
    }

    void map(const std::string& name, const std::string& next)
    {
        app.write(
            "kingpin/main/maps/" + name + ".bsp",
            testkit::makeBsp({{"stock/wall", "own/" + name}, "{\n\"classname\" \"worldspawn\"\n" + next + "\n}\n"}));
    }

    void settings(const std::string& options)
    {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\n" + options);
    }

    std::string path(const std::string& name) const { return install + "/main/maps/" + name + ".bsp"; }
};

} // namespace

TEST_F(FollowNextMapsMenu, ACheckableSetupItemOffUnlessTheSettingsSayOne)
{
    const struct {
        const char* options;
        bool checked;
    } cases[] = {
        {"", false},
        {"[Options]\nFollowNextMaps=0\n", false},
        {"[Options]\nFollowNextMaps=yes\n", false},
        {"[options]\nfollownextmaps=1\n", true},
    };
    for (const auto& c : cases) {
        settings(c.options);
        makeForm();
        EXPECT_EQ(form->MMSetupFollowNextMaps->text(), "Follow Next Maps");
        EXPECT_EQ(form->MMSetupFollowNextMaps->objectName(), "MMSetupFollowNextMaps");
        EXPECT_TRUE(form->MMSetupFollowNextMaps->isCheckable());
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupFollowNextMaps));
        EXPECT_EQ(form->MMSetupFollowNextMaps->isChecked(), c.checked) << c.options;
    }
    EXPECT_TRUE(prompts.shown.empty());

    form->MMSetupFollowNextMaps->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "FollowNextMaps", ""), "0");
    form->MMSetupFollowNextMaps->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "FollowNextMaps", ""), "1");
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "KingpinInstallPath", ""), install);
}

TEST_F(FollowNextMapsMenu, OnAMapBringsItsSeriesOnceAndOnlyItIsRemembered)
{
    settings("");
    makeForm();
    EXPECT_EQ(addMapAnew(path("a")), (QStringList{"/main/maps/a.bsp", "/main/textures/own/a.tga"}))
        << "off changes nothing";

    form->MMSetupFollowNextMaps->trigger();
    EXPECT_EQ(addMapAnew(path("a")),
              (QStringList{"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/maps/c.bsp", "/main/textures/own/a.tga",
                           "/main/textures/own/b.tga", "/main/textures/own/c.tga"}));
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(prompts.shown.empty()) << "the maps followed are the install's own: no warning";
    const platform::IniFile ini(app.ini());
    EXPECT_EQ(ini.readString("Recent Maps", "Map1", ""), path("a"));
    EXPECT_EQ(ini.readString("Recent Maps", "Map2", ""), "") << "the maps followed are not the user's picks";
}

TEST_F(FollowNextMapsMenu, TheStatusBarWeighsTheListAfterEveryChangeBesideItsMessages)
{
    settings("[Options]\nFollowNextMaps=1\nDeepScan=1\n");
    makeForm();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->StatusSize->text(), "") << "nothing listed yet";

    addMapAnew(path("a"));
    // c.tga and gone.bsp are missing: five of seven files on disk.
    EXPECT_EQ(form->StatusSize->text(), "5 files, 3.5 KB");
    EXPECT_EQ(form->StatusBar->currentMessage(), "2 files missing on disk") << "the deep scan's count stays";

    // F5 reads the maps again, and the list is weighed again.
    app.write("kingpin/main/textures/own/c.tga", std::string(600, 'c'));
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_EQ(form->StatusSize->text(), "6 files, 4.1 KB");
    EXPECT_EQ(form->StatusBar->currentMessage(), "1 file missing on disk");

    // Delete on the map list takes a out and its texture; its .bsp stays,
    // as c names it.
    form->ListBoxMap->setFocus();
    form->ListBoxMap->setCurrentRow(0);
    QTest::keyClick(form->ListBoxMap, Qt::Key_Delete);
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"b", "c"}));
    EXPECT_EQ(form->StatusSize->text(), "5 files, 2.6 KB");
    EXPECT_EQ(form->StatusBar->currentMessage(), "1 file missing on disk");

    form->MMFileClearClick();
    EXPECT_EQ(form->StatusSize->text(), "");
    EXPECT_TRUE(prompts.shown.empty());
}
