/*
 * Tests the prompts by opening real message boxes and file dialogs and answering them from a
 * ModalScript. A prompt blocks in exec until its window closes, so the steps are registered before
 * the call and run inside it, while the answer is checked after it returns. A script that goes out
 * of scope with a step unused fails the test, so each expected window must really appear. The name
 * filters are plain string conversion and are tested without windows.
 */
#include "platform/qt/QtPrompts.h"
#include "platform/qt/testing/ModalScript.h"
#include "platform/qt/testing/QtPrinters.h"
#include "testkit/Fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using platform::Answer;
using platform::Buttons;
using platform::Icon;
using platform::qt::ModalScript;

TEST(QtNameFilters, TurnEachDescriptionAndItsPatternsIntoOneQtFilter)
{
    // "*.*" has no letters and passes unchanged; the empty pattern after the semicolon in "*.ico;"
    // is dropped; an empty filter gives no entries at all.
    const std::pair<std::string, QStringList> cases[] = {
        {"Map Files(*.map,*.bsp)|*.MAP;*.BSP", {"Map Files(*.map,*.bsp) (*.[mM][aA][pP] *.[bB][sS][pP])"}},
        {"Zip Files|*.zip|All Files|*.*", {"Zip Files (*.[zZ][iI][pP])", "All Files (*.*)"}},
        {"Icons|*.ico;", {"Icons (*.[iI][cC][oO])"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases) EXPECT_EQ(platform::qt::toQtNameFilters(filter), expected) << filter;
}

TEST(QtNameFilters, MatchNamesInAnyLetterCaseAndNothingElse)
{
    const QStringList filters = platform::qt::toQtNameFilters("Map Files(*.map,*.bsp)|*.MAP;*.BSP");
    ASSERT_EQ(filters.size(), 1);
    // What QFileDialog does with a filter: the patterns in the last brackets.
    const QString inner = filters[0].section(u'(', -1).chopped(1);
    const auto matches = [&](const QString& name) {
        // Matching is case-sensitive, so it is the bracket pairs that must accept both cases.
        for (const QString& pattern : inner.split(u' '))
            if (QRegularExpression::fromWildcard(pattern, Qt::CaseSensitive).match(name).hasMatch()) return true;
        return false;
    };
    for (const char* name : {"a.bsp", "A.BSP", "base1.Map", "x.y.mAp"}) EXPECT_TRUE(matches(name)) << name;
    // A pattern must match the whole name: "a.bspx" has a letter too many, and "map" lacks the
    // dot.
    for (const char* name : {"a.bspx", "a.tga", "map", "a.ma"}) EXPECT_FALSE(matches(name)) << name;
}

TEST(QtPrompts, MessageBoxShowsTheRequestAndAnswersWithTheButtonPressed)
{
    struct Case {
        Icon icon;
        Buttons buttons;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButton press;
        Answer expected;
    };
    // Between them the rows cover all five icons and the three button sets, with both answers for
    // each set of two.
    const Case cases[] = {
        {Icon::Error, Buttons::Ok, QMessageBox::Critical, QMessageBox::Ok, Answer::Ok},
        {Icon::None, Buttons::Ok, QMessageBox::NoIcon, QMessageBox::Ok, Answer::Ok},
        {Icon::Warning, Buttons::OkCancel, QMessageBox::Warning, QMessageBox::Cancel, Answer::Cancel},
        {Icon::Information, Buttons::OkCancel, QMessageBox::Information, QMessageBox::Ok, Answer::Ok},
        {Icon::Question, Buttons::YesNo, QMessageBox::Question, QMessageBox::No, Answer::No},
        {Icon::Question, Buttons::YesNo, QMessageBox::Question, QMessageBox::Yes, Answer::Yes},
    };
    platform::qt::QtPrompts prompts;
    for (const Case& c : cases) {
        // A new script for each case, so its destructor reports a box that never came before the
        // next case starts.
        ModalScript script;
        script.on<QMessageBox>([&](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle(), "Caption");
            EXPECT_EQ(box.text(), QString::fromUtf8("Caf\xC3\xA9 closed"));
            EXPECT_EQ(box.icon(), c.qtIcon);
            // A missing button ends the step with the box still open; the script's watch then
            // finds a window no step expects, closes it and fails the test instead of hanging.
            ASSERT_NE(box.button(c.press), nullptr);
            box.button(c.press)->click();
        });
        EXPECT_EQ(prompts.message("Caf\xC3\xA9 closed", "Caption", c.icon, c.buttons), c.expected);
    }
}

TEST(QtPrompts, ATextThatIsNoUtf8ShowsItsBytesAsCharacters)
{
    platform::qt::QtPrompts prompts;
    ModalScript script;
    script.on<QMessageBox>([](QMessageBox& box) {
        // The byte E9 alone is not valid UTF-8, and read as Latin-1 it is the same letter that C3
        // A9 encodes in UTF-8.
        EXPECT_EQ(box.text(), QString::fromUtf8("Caf\xC3\xA9"));
        // Closes the box without a button; with Buttons::Ok, message answers Ok however the box
        // ends.
        box.accept();
    });
    prompts.message("Caf\xE9", "Caption", Icon::None, Buttons::Ok);
}

TEST(QtPrompts, AMessageBoxIsWideEnoughForItsCaptionBesideTheTitleBarsButtons)
{
    platform::qt::QtPrompts prompts;
    // The second caption is much wider than the text "Done.", so the text alone would leave the
    // box too narrow.
    for (const char* caption : {"Information", "A caption far longer than the one word of the box"}) {
        ModalScript script;
        script.on<QMessageBox>([&](QMessageBox& box) {
            QFont bold = box.font();
            // Bold is usually the wider face, so the limit also allows for a title bar that draws
            // its caption in bold.
            bold.setBold(true);
            // The window manager's icon and three buttons: a line's height each at least.
            const int least = QFontMetrics(bold).horizontalAdvance(caption) + 4 * box.fontMetrics().height();
            EXPECT_GE(box.width(), least) << caption;
            box.accept();
        });
        prompts.message("Done.", caption, Icon::Information, Buttons::Ok);
    }
}

TEST(QtPrompts, AMessageTooLongForTheScreenKeepsItsButtonsOnItAndTheWholeTextInItsDetails)
{
    platform::qt::QtPrompts prompts;
    // fitText measures against this same screen when the box has no parent.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // With the 300 lines added below, the text has 301 lines.
    std::string many = "These files could not be packed:";
    for (int i = 0; i < 300; ++i)
        many += "\nNot found: /main/textures/walls/brick" + std::to_string(i) + ".tga (from /maps/a.bsp)";
    struct Case {
        std::string text;
        bool cut;
    } cases[] = {{many, true}, {"These files could not be packed:\nNot found: /main/sound/a.wav", false}};
    for (const Case& c : cases) {
        ModalScript script;
        script.on<QMessageBox>([&](QMessageBox& box) {
            // Measured anew at each call, because opening the details makes the box grow;
            // frameGeometry counts the window frame too.
            const auto fits = [&] { return box.frameGeometry().height() <= screen.height(); };
            EXPECT_TRUE(fits()) << box.frameGeometry().height();
            if (!c.cut) {
                EXPECT_EQ(box.text().toStdString(), c.text);
                EXPECT_TRUE(box.detailedText().isEmpty());
                // A short text must stay untouched and get no details, so there is nothing more to
                // check.
                return box.accept();
            }
            // Compared inside EXPECT_TRUE so that a failure prints this short message and not both
            // long texts.
            EXPECT_TRUE(box.detailedText().toStdString() == c.text) << "the whole text in the details";
            EXPECT_TRUE(
                box.text().startsWith("These files could not be packed:\nNot found: /main/textures/walls/brick0"));
            // How many lines fit depends on font and screen, so any number will do: with 20 lines
            // shown it would say 281.
            EXPECT_TRUE(box.text().contains(QRegularExpression("\\.\\.\\. and \\d+ more lines")));
            // With the details open, the buttons are still on the screen.
            for (QAbstractButton* b : box.buttons())
                if (box.buttonRole(b) == QMessageBox::ActionRole) b->click();
            // Lets the box take its new size before it is measured again.
            QApplication::processEvents();
            EXPECT_TRUE(fits()) << box.frameGeometry().height();
            box.accept();
        });
        prompts.message(c.text, "Warning", Icon::Warning, Buttons::Ok);
    }
}

TEST(QtPrompts, FileDialogsStartAsRequestedAndGiveTheFullNameOrNothing)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("maps/Base1.BSP"), "x");
    const std::string maps = dir.path() + "/maps";
    platform::qt::QtPrompts prompts;
    const platform::FileDialogRequest request{"Open Map File", "Map Files(*.map,*.bsp)|*.MAP;*.BSP", "", maps, ""};

    // One script serves all three calls below, a step for each: accept, cancel, then save.
    ModalScript script;
    script.on<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open Map File");
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), maps);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        dialog.selectFile(QString::fromStdString(maps + "/Base1.BSP"));
        // accept is protected in QFileDialog but public in QDialog; being virtual, it still runs
        // the file dialog's own version.
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it
    });
    script.on<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    script.on<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Neither the extension nor the file exists yet: the default suffix "zip" turns "pack"
        // into "pack.zip", and saving takes a new name.
        dialog.selectFile(QString::fromStdString(maps + "/pack"));
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it
    });

    EXPECT_EQ(prompts.openFile(request), maps + "/Base1.BSP");
    // The cancelled dialog gives an empty list, which firstOf turns into nullopt.
    EXPECT_EQ(prompts.openFile(request), std::nullopt);
    platform::FileDialogRequest save{"Extract to ZIP", "Zip Files|*.zip", "zip", maps, ""};
    EXPECT_EQ(prompts.saveFile(save), maps + "/pack.zip");
}

TEST(QtPrompts, TheOpenDialogForSeveralGivesEveryNameChosenOrNone)
{
    testkit::TempDir dir;
    // notes.txt is neither matched by the filter nor chosen, so it must not come back.
    for (const char* name : {"Base1.BSP", "base2.map", "notes.txt"}) testkit::writeFile(dir.file("maps/") + name, "x");
    const std::string maps = dir.path() + "/maps";
    platform::qt::QtPrompts prompts;
    const platform::FileDialogRequest request{"Open Map File", "Map Files(*.map,*.bsp)|*.MAP;*.BSP", "", maps, ""};

    ModalScript script;
    script.on<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Open Map File");
        EXPECT_EQ(dialog.directory().absolutePath().toStdString(), maps);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
        // The dialog's name field holds a choice of several files as quoted names with spaces
        // between; both come back as full paths in this order.
        dialog.selectFile("\"Base1.BSP\" \"base2.map\"");
        static_cast<QDialog&>(dialog).accept(); // QFileDialog hides it
    });
    script.on<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });

    EXPECT_EQ(prompts.openFiles(request), (std::vector<std::string>{maps + "/Base1.BSP", maps + "/base2.map"}));
    // Cancelling gives an empty list here, where openFile gives nullopt.
    EXPECT_EQ(prompts.openFiles(request), std::vector<std::string>{});
    // Fails if either call returned without its dialog having been handled.
    EXPECT_TRUE(script.done());
}
