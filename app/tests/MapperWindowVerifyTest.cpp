// A release checked as a player's game loads it, from the window: "Verify
// Release..." in the File menu and "Verify After Packing" in the Setup menu
// (off unless the settings say "1"), the report in a window of its own. Real
// files, the real library; a loose texture that pak0.pak also holds is
// packed without complaint, and only the check says the player never sees it.
#include "MapperWindow.h"

#include "app/VerifyReport.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

namespace {

class MapperWindowVerify : public MapperWindow {
protected:
    std::string archive;

    void SetUp() override
    {
        MapperWindow::SetUp();
        archive = app.file("release.zip");
        app.write("kingpin/main/pak0.pak",
                  testkit::makePak({{"textures/stock/wall.tga", "t"}, {"textures/my/door.tga", "the game's"}}));
        app.write("kingpin/main/maps/mine.bsp", testkit::makeBsp({{"my/door"}, ""}));
        app.write("kingpin/main/textures/my/door.tga", "mine");
    }

    void openMineAndExtract(const std::string& options)
    {
        app.write("trovelin.ini", testkit::readFile(app.ini()) + options);
        makeForm();
        form->ZipMaster->SetDLLDirectory(REAL_ZIPDLL_DIR);
        prompts.files.push_back(install + "/main/maps/mine.bsp");
        form->MMFileOpenMap->trigger();
        prompts.files.push_back(archive);
        form->MMFileExtractTo->trigger();
    }
};

const char* const Shadowed =
    "shadowed\tmain/textures/my/door.tga\tmain/maps/mine.bsp\tthe release holds it loose, but "
    "pak0.pak holds the same name and the game loads that one\n";

} // namespace

TEST_F(MapperWindowVerify, TheMenuItemsAndTheStoredCheckMark)
{
    const struct {
        const char* options;
        bool checked;
    } cases[] = {
        {"", false}, {"[Options]\nVerifyAfterPacking=yes\n", false}, {"[options]\nverifyafterpacking=1\n", true}};
    for (const auto& c : cases) {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install + "\n" + c.options);
        makeForm();
        EXPECT_EQ(form->MMSetupVerifyAfter->text(), "Verify After Packing");
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupVerifyAfter));
        EXPECT_EQ(form->MMSetupVerifyAfter->isChecked(), c.checked) << c.options;
    }
    EXPECT_EQ(form->MMFileVerify->text(), "Verify Release...");
    EXPECT_TRUE(form->MMFile->actions().contains(form->MMFileVerify));
    form->MMSetupVerifyAfter->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "VerifyAfterPacking", ""), "0");
    form->MMSetupVerifyAfter->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "VerifyAfterPacking", ""), "1");
}

TEST_F(MapperWindowVerify, OffPackingEndsWithDoneAsAlways)
{
    openMineAndExtract("");
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
    EXPECT_TRUE(script->done()); // no report window opened: it would have failed the test
}

TEST_F(MapperWindowVerify, AfterPackingTheReportShowsWhatThePlayerMissesAndCopies)
{
    QString copied, summary;
    int rows = 0;
    script->on<TVerifyForm>([&](TVerifyForm& report) {
        rows = report.Findings->rowCount();
        summary = report.LblSummary->text();
        QTest::keyClick(report.Findings, Qt::Key_C, Qt::ControlModifier); // nothing selected: every row
        copied = QApplication::clipboard()->text();
        QTest::keyClick(report.Findings, Qt::Key_Return);
    });
    openMineAndExtract("[Options]\nVerifyAfterPacking=1\n");
    EXPECT_TRUE(script->done());
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(copied.toStdString(), Shadowed);
    EXPECT_TRUE(summary.contains(QString::fromStdString(archive))) << summary.toStdString();
    EXPECT_TRUE(summary.contains("game: pak0.pak\n")) << summary.toStdString();
    EXPECT_TRUE(summary.endsWith("0 files found in the release, 1 in pak0.pak, 1 shadowed")) << summary.toStdString();
    EXPECT_TRUE(form->StatusBar->currentMessage().startsWith("Wrote " + QString::fromStdString(archive)))
        << "the pack's account stays";
}

TEST_F(MapperWindowVerify, VerifyReleaseFromTheFileMenuAndEscapeCloses)
{
    openMineAndExtract("");
    int rows = -1;
    script->on<TVerifyForm>([&](TVerifyForm& report) {
        rows = report.Findings->rowCount();
        QTest::keyClick(report.Findings, Qt::Key_Escape);
    });
    prompts.files.push_back(archive);
    form->MMFileVerify->trigger();
    EXPECT_TRUE(script->done());
    EXPECT_EQ(rows, 1);

    // A file that is no release: said, naming it, and no report.
    app.write("not.zip", "no archive");
    prompts.shown.clear();
    prompts.files.push_back(app.file("not.zip"));
    form->MMFileVerify->trigger();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_NE(prompts.shown[0].text.find(app.file("not.zip")), std::string::npos) << prompts.shown[0].text;
    EXPECT_EQ(prompts.shown[0].icon, platform::Icon::Error);
}
