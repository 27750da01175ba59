/*
 * Checks the About window opened from the main form: its layout, its texts and its two links. Each
 * test queues a step with script->on before opening the window, because the opening call is modal
 * and returns once the step has dismissed it. Checking script->done() afterwards shows that the
 * step really ran. Clicked links are recorded in a list instead of reaching the desktop.
 */
#include "app/About.h"
#include "AppFixture.h"

#include "platform/qt/LinkOpener.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class AboutForm : public AppTest {
protected:
    std::vector<QUrl> opened;
    // Declared after opened, so it is destroyed first and the recorder can't write to a list that
    // is gone.
    platform::qt::LinkOpenerScope recordLinks{[this](const QUrl& url) { opened.push_back(url); }};

    void SetUp() override
    {
        app.writeStockLists();
        // The settings must be on disk before makeForm, as the form reads them when it is made.
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=/kingpin\n");
        makeForm();
        form->show();
    }
};

} // namespace

TEST_F(AboutForm, ShowsNameVersionAndCreditInTheirPlaces)
{
    // Only queued here; the checks run during MMHelpAboutClick below.
    script->on<TAboutForm>([&](TAboutForm& about) {
        EXPECT_EQ(about.windowTitle(), "About TROVELIN");
        EXPECT_EQ(about.parentWidget(), form.get());
        EXPECT_TRUE(about.isModal());
        EXPECT_EQ(about.size(), QSize(349, 126));
        EXPECT_EQ(about.minimumSize(), about.maximumSize()) << "not resizable";
        EXPECT_FALSE(about.windowFlags() & Qt::WindowSystemMenuHint);
        // One pixel of slack covers the rounding of a centre to whole pixels.
        EXPECT_NEAR(about.frameGeometry().center().x(), form->frameGeometry().center().x(), 1);
        EXPECT_NEAR(about.frameGeometry().center().y(), form->frameGeometry().center().y(), 1);

        struct Place {
            QWidget* control;
            QPoint at;
        };
        // Positions are relative to the parent. The button at 264,96 with its 75 by 25 pixels ends
        // at 339,121, inside the 349 by 126 window.
        for (const Place& p :
             {Place{about.Image1, {8, 8}}, Place{about.Software, {120, 8}}, Place{about.Label1, {120, 32}},
              Place{about.Author, {120, 56}}, Place{about.Label3, {136, 56}}, Place{about.Label2, {232, 56}},
              Place{about.Label4, {120, 72}}, Place{about.BtnOK, {264, 96}}})
            EXPECT_EQ(p.control->pos(), p.at) << p.control->objectName().toStdString();
        EXPECT_EQ(about.Image1->size(), QSize(105, 105));
        EXPECT_FALSE(about.Image1->pixmap().isNull());
        EXPECT_EQ(about.BtnOK->size(), QSize(75, 25));
        // The credit reads as one line: the name ends before the year begins.
        EXPECT_LT(about.Author->geometry().right(), about.Label3->x());
        EXPECT_LT(about.Label3->geometry().right(), about.Label2->x());
        EXPECT_LE(about.Label4->geometry().right(), about.width());

        EXPECT_EQ(about.Software->text(), "Trovelin");
        EXPECT_TRUE(about.Software->font().bold());
        EXPECT_EQ(about.Label1->text(), "Version 1.3");
        EXPECT_TRUE(about.Label1->font().italic());
        EXPECT_EQ(about.BtnOK->text(), "Dismiss");
        for (QLabel* link : {about.Label3, about.Label4}) {
            EXPECT_TRUE(link->font().underline());
            EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue));
            EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
        }
        // Ends the modal loop, so that the opening call can return.
        about.BtnOK->click();
    });
    form->MMHelpAboutClick();
    EXPECT_TRUE(script->done());
    EXPECT_TRUE(opened.empty());
}

TEST_F(AboutForm, LinksGoToTheDesktopAndTheWindowStaysOpenUntilDismissed)
{
    const std::vector<std::pair<std::string, std::function<void()>>> openers = {
        {"MMHelpAbout", [&] { form->MMHelpAbout->trigger(); }},
        {"SBAbout", [&] { form->SBAbout->click(); }},
    };
    for (const auto& [name, open] : openers) {
        SCOPED_TRACE(name);
        // Both rounds share this list; without clearing it the second would find four links
        // instead of two.
        opened.clear();
        script->on<TAboutForm>([&](TAboutForm& about) {
            QTest::mouseClick(about.Label3, Qt::LeftButton);
            EXPECT_TRUE(about.isVisible());
            QTest::mouseClick(about.Label4, Qt::LeftButton);
            EXPECT_TRUE(about.isVisible());
            // Neither a right click nor Escape may have an effect: the link count below stays at
            // two.
            QTest::mouseClick(about.Label4, Qt::RightButton);
            QTest::keyClick(&about, Qt::Key_Escape);
            EXPECT_TRUE(about.isVisible()) << "only Dismiss closes it";
            about.BtnOK->click();
            EXPECT_FALSE(about.isVisible());
            EXPECT_EQ(about.result(), QDialog::Accepted);
        });
        open();
        EXPECT_TRUE(script->done());
        // Stops the test on a wrong count, since the lines below index both entries.
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_EQ(opened[0].scheme(), "mailto");
        // In a mailto URL the address is the path part.
        EXPECT_EQ(opened[0].path().toStdString(), about::AuthorMail);
        EXPECT_EQ(opened[1].toString().toStdString(), about::WebPage);
        EXPECT_TRUE(prompts.shown.empty());
    }
}
