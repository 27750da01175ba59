#include "AppFixture.h"

#include "platform/Paths.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

#include <unistd.h>

// From start-up to the custom list: stock lists and settings beside the
// program, a compiled map and a map source picked through the open dialog.
class EndToEnd : public AppTest {};

TEST_F(EndToEnd, TwoMapsGiveTheSortedUnionOfTheirCustomFiles)
{
    app.writeStockLists(); // sky1, world/wind.wav, stock/wall.tga
    const std::string maps = app.path() + "/maps";
    app.write("trovelin.ini", "[Path]\nDefaultMapPath=" + maps + "\n");
    app.write("maps/Base1.bsp", testkit::makeBsp({{"stock/wall", "Custom/Door", "stock/wall"},
                                                  "{\n\"classname\" \"worldspawn\"\n\"sky\" \"Mars\"\n}\n"
                                                  "{\n\"classname\" \"target_speaker\"\n\"noise\" \"my/Beep\"\n}\n"}));
    app.write("maps/Base2.map",
              "{\r\n\"classname\" \"worldspawn\"\r\n\"sky\" \"SKY1\"\r\n"
              "{\r\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) custom/door 0 0 0 1 1\r\n"
              "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) STOCK/Wall 0 0 0 1 1\r\n"
              "( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) e1/Floor 0 0 0 1 1\r\n}\r\n}\r\n"
              "{\r\n\"classname\" \"target_speaker\"\r\n\"noise\" \"world/wind.wav\"\r\n}\r\n");
    makeForm();
    ASSERT_TRUE(prompts.shown.empty());

    // The application directory was read once: another working directory
    // with settings of its own changes nothing.
    testkit::TempDir elsewhere;
    testkit::writeFile(elsewhere.path() + "/trovelin.ini", "[Path]\nDefaultMapPath=/elsewhere\n");
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);

    prompts.files.push_back(maps + "/Base1.bsp");
    form->MMFileOpenMapClick();
    form->CBMap->setChecked(true);
    prompts.files.push_back(maps + "/Base2.map");
    form->SBOpen->click();

    ASSERT_EQ(prompts.dialogs.size(), 2u);
    for (const auto& dialog : prompts.dialogs) {
        EXPECT_FALSE(dialog.save);
        EXPECT_EQ(dialog.request.title, "Open Map File");
        EXPECT_EQ(dialog.request.filter, "Map Files(*.map,*.bsp)|*.MAP;*.BSP");
        EXPECT_EQ(dialog.request.initialDir, maps);
    }
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"Base1", "Base2"}));
    const QStringList expected = {
        "/main/env/Marsbk.tga",    "/main/env/Marsdn.tga",           "/main/env/Marsft.tga",
        "/main/env/Marslf.tga",    "/main/env/Marsrt.tga",           "/main/env/Marsup.tga",
        "/main/maps/Base1.bsp",    "/main/maps/Base2.bsp",           "/main/maps/Base2.map",
        "/main/sound/my/Beep.wav", "/main/textures/Custom/Door.tga", "/main/textures/e1/Floor.tga",
    };
    EXPECT_EQ(linesOf(form->Custom), expected);

    // The same name with the other extension is the same map: refused
    // before any reading (the file does not even exist).
    prompts.files.push_back(maps + "/BASE1.map");
    form->MMFileOpenMapClick();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "Map already in list.");
    EXPECT_EQ(prompts.shown[0].caption, "Error");
    EXPECT_EQ(prompts.shown[0].icon, platform::Icon::Error);
    EXPECT_EQ(linesOf(form->Custom), expected);
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"Base1", "Base2"}));

    ASSERT_EQ(::chdir(app.path().c_str()), 0);
}
