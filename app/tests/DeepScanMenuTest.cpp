// "Deep Scan" in the Setup menu: its check mark and its setting, the further
// files it lists, and the status bar's count of files missing on disk.
#include "AppFixture.h"

#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>

namespace {

// An install in which some of the map's further files exist and others do not, so that the tests
// can tell listed from missing. The map itself is opened from a folder outside the install.
class DeepScanMenu : public AppTest {
protected:
    std::string install, mapFile;

    void SetUp() override
    {
        install = app.path() + "/kingpin";
        app.writeStockLists(); // sky1, world/wind.wav, stock/wall.tga
        // The cast's art_skins "002 001 001" asks for head 002, body 001 and legs 001. The last
        // two are in this pak and stay off the expected list; head_002.tga is nowhere, so it is
        // listed and counted as missing.
        app.write("kingpin/main/pak0.pak", testkit::makePak({{"models/actors/runt/body_001.tga", "t"},
                                                             {"models/actors/runt/legs_001.tga", "t"}}));
        // The model is on disk but the skin it names is not written here, which makes crate.pcx
        // the second missing file.
        app.write("kingpin/main/models/crate/tris.md2", testkit::makeMd2({"models/crate/crate.pcx"}));
        mapFile = app.path() + "/maps/base.bsp";
        app.write("maps/base.bsp",
                  testkit::makeBsp({{"stock/wall"},
                                    "{\n\"classname\" \"worldspawn\"\n}\n"
                                    "{\n\"classname\" \"item_pack\"\n\"model\" \"models/crate/tris.md2\"\n}\n"
                                    "{\n\"classname\" \"cast_runt\"\n\"art_skins\" \"002 001 001\"\n}\n"}));
        app.write("kingpin/main/maps/base.bsp", testkit::readFile(mapFile)); // the copy packing takes
    }

    // Replaces the whole settings file, so it is called before makeForm() for the new form to
    // start from it. The options come last because they may open a section of their own.
    void settings(const std::string& options)
    {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\n" + options);
    }
};

} // namespace

TEST_F(DeepScanMenu, ACheckableSetupItemOffUnlessTheSettingsSayOne)
{
    const struct {
        const char* options;
        bool checked;
    } cases[] = {
        {"", false},
        {"[Options]\nDeepScan=0\n", false},
        {"[Options]\nDeepScan=yes\n", false},
        {"[options]\ndeepscan=1\n", true},
    };
    // Only the value 1 sets the mark, and the lower-case names show that case does not matter. The
    // checked case must stay last: the clicks after the loop go on with its form.
    for (const auto& c : cases) {
        settings(c.options);
        makeForm();
        EXPECT_EQ(form->MMSetupDeepScan->text(), "Deep Scan");
        EXPECT_EQ(form->MMSetupDeepScan->objectName(), "MMSetupDeepScan");
        EXPECT_TRUE(form->MMSetupDeepScan->isCheckable());
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupDeepScan));
        EXPECT_EQ(form->MMSetupDeepScan->isChecked(), c.checked) << c.options;
    }
    EXPECT_TRUE(prompts.shown.empty());

    // Each click stores the new mark.
    form->MMSetupDeepScan->trigger();
    // The form left by the last case is checked, so the first click stores 0 and the second 1.
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "DeepScan", ""), "0");
    form->MMSetupDeepScan->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "DeepScan", ""), "1");
    // Storing the mark must leave the other settings in the file as they were.
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "KingpinInstallPath", ""), install);
}

TEST_F(DeepScanMenu, OnItListsTheFurtherFilesAndCountsTheMissingOnes)
{
    settings("");
    makeForm();
    EXPECT_EQ(addMapAnew(mapFile), QStringList{"/main/maps/base.bsp"});
    EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty()) << "off changes nothing";

    // The map is added anew after the click, so that the list comes from a reading with the scan
    // on.
    form->MMSetupDeepScan->trigger();
    EXPECT_EQ(addMapAnew(mapFile), (QStringList{"/main/maps/base.bsp", "/main/models/actors/runt/head_002.tga",
                                                "/main/models/crate/crate.pcx", "/main/models/crate/tris.md2"}));
    // Of the four files listed, base.bsp and tris.md2 were written by SetUp(); head_002.tga and
    // crate.pcx were not.
    EXPECT_EQ(form->StatusBar->currentMessage(), "2 files missing on disk");
    app.write("kingpin/main/models/crate/crate.pcx", "c");
    // Writing the skin does not shorten the list, it only lowers the count: head_002.tga is left,
    // and the message turns singular.
    EXPECT_EQ(addMapAnew(mapFile).size(), 4);
    EXPECT_EQ(form->StatusBar->currentMessage(), "1 file missing on disk");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(DeepScanMenu, OnItRefusesAnotherGamesMapWhichOffIsReadAsEver)
{
    // A Quake III map is IBSP version 46; read as Kingpin's its lumps give
    // whatever names their bytes make.
    const std::string other = install + "/main/maps/q3.bsp";
    // The last value is the version put in the header; the fixture's own map leaves it out.
    app.write("kingpin/main/maps/q3.bsp", testkit::makeBsp({{"custom/wall"}, "", 46}));
    settings("");
    makeForm();
    EXPECT_EQ(addMapAnew(other), (QStringList{"/main/maps/q3.bsp", "/main/textures/custom/wall.tga"}));
    EXPECT_TRUE(prompts.shown.empty()) << "off, the reader reads any version";

    form->MMSetupDeepScan->trigger();
    // The refused map is still listed itself, but custom/wall.tga, found with the scan off, is
    // gone: nothing is taken from its contents.
    EXPECT_EQ(addMapAnew(other), QStringList{"/main/maps/q3.bsp"});
    // The prompts gather over the whole test, so a single text also shows that the refusal is
    // reported once.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"not a Kingpin map (BSP version 46)"});
}
