// What a mapper picks in the lists: a map of the Map List selected marks its
// lines in the custom list and says how many; "Leave Out" (Delete on a line)
// and "Include Again" take lines out of what is packed in this run and back,
// greyed and their text unchanged; Clear All leaves nothing of the lists on
// the status bar. Real files, the real library.
#include "MapperWindow.h"

#include "testkit/Shell.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>

#include <filesystem>

namespace {

class MapperWindowChoice : public MapperWindow {
protected:
    void SetUp() override
    {
        MapperWindow::SetUp();
        app.write("kingpin/main/textures/own/here.tga", std::string(1000, 'h'));
        app.write("kingpin/main/textures/own/yard.tga", std::string(2000, 'y'));
        app.write("kingpin/main/maps/street.bsp",
                  testkit::makeBsp({{"own/here", "own/gone"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
        app.write("kingpin/main/maps/yard.bsp",
                  testkit::makeBsp({{"own/here", "own/yard"}, "{\n\"classname\" \"worldspawn\"\n}\n"}));
        app.write("trovelin.ini", testkit::readFile(app.ini()) + "[Options]\nDeepScan=1\n");
        makeForm();
        form->ZipMaster->SetDLLDirectory(REAL_ZIPDLL_DIR);
        form->addMaps({install + "/main/maps/street.bsp", install + "/main/maps/yard.bsp"});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_EQ(linesOf(form->Custom),
                  QStringList({"/main/maps/street.bsp", "/main/maps/yard.bsp", "/main/textures/own/gone.tga",
                               "/main/textures/own/here.tga", "/main/textures/own/yard.tga"}));
        prompts.shown.clear();
    }

    // The lines whose mark has the property: "background", "grey" or "missing".
    QList<int> marked(const char* property) const
    {
        QList<int> lines;
        const QColor grey = form->Custom->palette().color(QPalette::Disabled, QPalette::Text);
        for (const QTextEdit::ExtraSelection& mark : form->Custom->extraSelections()) {
            const QTextCharFormat& f = mark.format;
            const bool has = std::string(property) == "background" ? f.hasProperty(QTextFormat::BackgroundBrush)
                             : std::string(property) == "grey"     ? f.foreground().color() == grey
                                                                   : f.fontStrikeOut();
            if (has) lines << mark.cursor.blockNumber();
        }
        return lines;
    }

    // The text cursor on the line, as the arrow keys put it there.
    void cursorTo(int line)
    {
        form->Custom->setFocus();
        form->Custom->moveCursor(QTextCursor::Start);
        for (int i = 0; i < line; ++i) QTest::keyClick(form->Custom, Qt::Key_Down);
    }

    std::string archived()
    {
        const std::string archive = app.file("release.zip");
        std::filesystem::remove(archive);
        prompts.files.push_back(archive);
        form->MMFileExtractTo->trigger();
        std::string out;
        testkit::runShell("unzip -Z1 " + testkit::shellQuote(archive) + " | sort", out);
        return out;
    }
};

} // namespace

TEST_F(MapperWindowChoice, ASelectedMapMarksItsLinesAndSaysHowMany)
{
    // A click on street, the first.
    QTest::mouseClick(form->ListBoxMap->viewport(), Qt::LeftButton, {},
                      form->ListBoxMap->visualItemRect(form->ListBoxMap->item(0)).center());
    EXPECT_EQ(marked("background"), (QList<int>{0, 2, 3}));
    EXPECT_EQ(form->StatusMapLines->text(), "street: 3 lines");
    EXPECT_EQ(form->StatusBar->currentMessage(), "1 file missing on disk") << "the deep scan's count stays";
    EXPECT_EQ(marked("missing"), QList<int>{2}) << "the missing mark stays beside";
    QTest::keyClick(form->ListBoxMap, Qt::Key_Down);
    EXPECT_EQ(marked("background"), (QList<int>{1, 3, 4}));
    EXPECT_EQ(form->StatusMapLines->text(), "yard: 3 lines");
    form->ListBoxMap->clearSelection();
    EXPECT_EQ(marked("background"), QList<int>{});
    EXPECT_EQ(form->StatusMapLines->text(), "");
    EXPECT_EQ(linesOf(form->Custom).size(), 5) << "only marks";
}

TEST_F(MapperWindowChoice, LinesLeftOutAreNotPackedUntilIncludedAgain)
{
    // Delete on the yard texture's line; "Leave Out" on a selection of two.
    cursorTo(4);
    QTest::keyClick(form->Custom, Qt::Key_Delete);
    EXPECT_EQ(marked("grey"), QList<int>{4});
    cursorTo(1);
    QTest::keyClick(form->Custom, Qt::Key_Down, Qt::ShiftModifier);
    form->PMCustomLeaveOut->trigger();
    EXPECT_EQ(marked("grey"), (QList<int>{1, 2, 4}));
    EXPECT_EQ(linesOf(form->Custom).size(), 5) << "the lines stay as they are";
    EXPECT_TRUE(form->StatusSize->text().startsWith("2 files, ")) << "what is packed is weighed";

    // Kept through a rescan.
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_EQ(marked("grey"), (QList<int>{1, 2, 4}));
    EXPECT_EQ(archived(), "main/maps/street.bsp\nmain/textures/own/here.tga\n");
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Done."}) << "gone.tga left out is not missing";

    // Back in: the yard map, its line chosen again.
    prompts.shown.clear();
    cursorTo(1);
    form->PMCustomIncludeAgain->trigger();
    EXPECT_EQ(marked("grey"), (QList<int>{2, 4}));
    EXPECT_EQ(archived(), "main/maps/street.bsp\nmain/maps/yard.bsp\nmain/textures/own/here.tga\n");

    // Every line out: said, and nothing is asked or written.
    prompts.shown.clear();
    form->Custom->selectAll();
    form->PMCustomLeaveOut->trigger();
    const size_t dialogs = prompts.dialogs.size();
    form->MMFileExtractTo->trigger();
    EXPECT_EQ(prompts.dialogs.size(), dialogs);
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{"Every line of the list is left out: there is nothing to pack."});

    // Clear All forgets them, and what the status bar said of the lists.
    form->MMFileClearClick();
    EXPECT_EQ(form->StatusBar->currentMessage(), "");
    form->addMaps({install + "/main/maps/yard.bsp"});
    EXPECT_EQ(marked("grey"), QList<int>{});
}
