// Every line of the custom list explained: the tip on the line under the
// mouse or the text cursor, and the lines whose file is missing under the
// install folder marked without changing the lines themselves.
#include "MapperWindow.h"

#include "platform/qt/QtText.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QToolTip>

using platform::qt::toQString;

namespace {

class MapperWindowLines : public MapperWindow {
protected:
    void SetUp() override
    {
        MapperWindow::SetUp();
        app.write("kingpin/main/textures/custom/here.tga", "t");
        app.write("kingpin/main/sound/custom/hum.wav", "s");
        app.write("kingpin/main/maps/street.bsp",
                  testkit::makeBsp({{"custom/here", "custom/gone", "stock/wall"},
                                    "{\n\"classname\" \"worldspawn\"\n}\n"
                                    "{\n\"classname\" \"target_speaker\"\n\"noise\" \"custom/hum.wav\"\n}\n"}));
        makeForm();
        prompts.files.push_back(install + "/main/maps/street.bsp");
        form->MMFileOpenMapClick();
        // A file added by hand, as Insert does.
        form->intake().custom.add("/main/readme.txt");
        form->showCustom();
        form->show();
    }

    // The tip shown for the mouse resting on a line.
    QString tipOver(int line)
    {
        QToolTip::hideText();
        const QTextBlock block = form->Custom->document()->findBlockByNumber(line);
        const QPoint at = form->Custom->cursorRect(QTextCursor(block)).center();
        QHelpEvent help(QEvent::ToolTip, at, form->Custom->viewport()->mapToGlobal(at));
        QApplication::sendEvent(form->Custom->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

} // namespace

TEST_F(MapperWindowLines, TheLineUnderTheMouseSaysWhyItIsListed)
{
    const QStringList lines = linesOf(form->Custom);
    ASSERT_EQ(lines, QStringList({"/main/maps/street.bsp", "/main/readme.txt", "/main/sound/custom/hum.wav",
                                  "/main/textures/custom/gone.tga", "/main/textures/custom/here.tga"}));
    const std::string map = install + "/main/maps/street.bsp";
    const struct {
        int line;
        QString tip;
    } cases[] = {
        {0, toQString("from " + map)},
        {1, "inserted\nMissing under the install folder: packing cannot take it from there."},
        {2, toQString("from " + map + ", key \"noise\"")},
        {3, toQString("from " + map) + "\nMissing under the install folder: packing cannot take it from there."},
        {4, toQString("from " + map)},
    };
    for (const auto& c : cases) EXPECT_EQ(tipOver(c.line), c.tip) << c.line;
}

TEST_F(MapperWindowLines, TheLineOfTheTextCursorSaysWhyItIsListed)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Custom->setFocus();
    form->Custom->moveCursor(QTextCursor::Start);
    QTest::keyClick(form->Custom, Qt::Key_Down);
    QTest::keyClick(form->Custom, Qt::Key_Down);
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), toQString("from " + install + "/main/maps/street.bsp, key \"noise\""));
}

TEST_F(MapperWindowLines, MissingFilesAreMarkedAndNamedOnTheStatusBar)
{
    // The lines stay as packed.
    EXPECT_EQ(form->missingLines(), QList<int>({1, 3}));
    EXPECT_EQ(linesOf(form->Custom), qlist({"/main/maps/street.bsp", "/main/readme.txt", "/main/sound/custom/hum.wav",
                                            "/main/textures/custom/gone.tga", "/main/textures/custom/here.tga"}));
    EXPECT_EQ(form->StatusBar->toolTip(),
              toQString("Missing under " + install + ":\n/main/readme.txt\n/main/textures/custom/gone.tga"));

    // Once the file is there, showing the list again drops its mark.
    app.write("kingpin/main/textures/custom/gone.tga", "t");
    app.write("kingpin/main/readme.txt", "r");
    form->showCustom();
    EXPECT_TRUE(form->missingLines().isEmpty());
    EXPECT_EQ(form->StatusBar->toolTip(), "");
}
