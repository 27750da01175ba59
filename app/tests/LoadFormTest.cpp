/*
 * Checks the splash window by itself and then its lifetime during startUp. The splash has to be up
 * while the path setup and the warnings appear, and be gone once startUp returns, whether or not a
 * main window was made. The tests look from inside the start, through a message callback, a dialog
 * handler or a replacement maker for the main window, because afterwards there is no splash left
 * to see.
 */
#include "AppFixture.h"
#include "app/Load.h"
#include "app/Path.h"

#include "platform/Error.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using platform::Icon;

namespace {

// Hidden top-level widgets are included too, so an empty result means the splash was destroyed and
// not merely hidden.
std::vector<TLoadForm*> splashes()
{
    std::vector<TLoadForm*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* splash = qobject_cast<TLoadForm*>(w)) found.push_back(splash);
    return found;
}

// The one splash window, and whether it is on the screen.
bool splashShown()
{
    const std::vector<TLoadForm*> found = splashes();
    return found.size() == 1 && found[0]->isVisible();
}

class Startup : public AppTest {};

} // namespace

TEST_F(Startup, TheSplashIsABorderlessLoadingLabelCentredOnTheScreen)
{
    TLoadForm splash;
    splash.showAndPaint();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.parentWidget(), nullptr);
    EXPECT_EQ(splash.size(), QSize(108, 33));
    EXPECT_EQ(splash.geometry().center(), splash.screen()->availableGeometry().center());
    EXPECT_EQ(splash.Label1->text(), "Loading...");
    EXPECT_EQ(splash.Label1->pos(), QPoint(16, 8));
    EXPECT_EQ(splash.Label1->font().family(), "Arial");
    EXPECT_EQ(splash.Label1->font().pixelSize(), 16);
    EXPECT_LE(splash.Label1->geometry().right(), splash.width()) << "the caption fits";
}

TEST_F(Startup, AtFirstStartTheSplashStaysUpBehindThePathSetupAndTheWarnings)
{
    int warningsWhileShown = 0;
    // Counts a warning only if the splash is visible at that moment; a splash closed too early
    // lowers the count below four.
    prompts.onMessage = [&](const platform::ScriptedPrompts::Shown& shown) {
        if (shown.icon == Icon::Warning && splashShown()) ++warningsWhileShown;
    };
    script->on<TPathForm>([&](TPathForm& path) {
        EXPECT_TRUE(splashShown());
        EXPECT_FALSE(path.parentWidget()->isVisible()) << "the main window shows later";
        path.EditInstall->setText("/kingpin");
        path.EditExtract->setText("/out");
        path.EditMap->setText("/maps");
        path.BtnOK->click();
    });
    std::unique_ptr<TMainForm> started = startUp();
    EXPECT_TRUE(script->done());
    EXPECT_EQ(warningsWhileShown, 4) << "/kingpin has no main/pak0.pak, and the three stock lists are missing";
    ASSERT_NE(started, nullptr);
    EXPECT_TRUE(splashes().empty()) << "gone once the main window exists";
    EXPECT_FALSE(started->isVisible());
    EXPECT_EQ(platform::applicationTitle(), "Trovelin");
}

TEST_F(Startup, TheSplashGoesAlsoWhenTheMainWindowCannotBeMade)
{
    bool shownMeanwhile = false;
    // Takes the place of the normal window creation and fails. The error must not leave startUp:
    // it is reported with a full stop added, and the result is null.
    std::unique_ptr<TMainForm> started = startUp([&]() -> std::unique_ptr<TMainForm> {
        shownMeanwhile = splashShown();
        throw platform::Error("Out of memory");
    });
    EXPECT_TRUE(shownMeanwhile);
    EXPECT_EQ(started, nullptr);
    EXPECT_TRUE(splashes().empty());
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Out of memory."});
}
