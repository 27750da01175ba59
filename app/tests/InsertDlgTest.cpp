/*
 * Drives the Insert dialog through the main form and checks what reaches the custom list.
 * startWith runs first in each test: it writes the install path to the ini file, builds the form
 * and opens a map, so the list starts with two lines. A handler queued with script->on then acts
 * on the dialog while it is open, and the assertions after the opening command compare the list
 * with listedBefore or with an expected merge. The helper functions open folders, select files and
 * tell apart the dialog's two states, file list or sorry text.
 */
#include "AppFixture.h"
#include "app/InsertDlg.h"

#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/FileListBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using platform::Icon;
using platform::qt::DirectoryListBox;

namespace {

// Compared line by line with the memo, so the split points and the trailing spaces count.
const QStringList Sorry = {"Sorry, you can ", "only select files ", "underlying ", "Kingpin install ", "path."};

// A game folder beside the program, a sibling whose name begins with the
// game folder's, and a map already listed (custom list: the map and its
// texture).
class InsertDialog : public AppTest {
protected:
    // Besides holding the test folders, this is where the dialog is expected to stand when the
    // install path is empty or invalid, so it must be the working directory.
    QString home = QString::fromStdString(app.path());
    // Filled by startWith; the baseline for tests in which nothing may be added.
    QStringList listedBefore;

    void SetUp() override
    {
        // No form is made here, because the install path has to be in the ini file before
        // makeForm.
        app.writeStockLists();
        for (const char* name : {"kingpin/readme.txt", "kingpin/Pak0.pak", "kingpin/.hidden", "kingpin/main/config.cfg",
                                 "kingpin/main/maps/alpha.txt", "kingpin/main/maps/zed.txt", "kingpin2/extra.txt"})
            app.write(name, "x");
        QDir(home).mkpath("kingpin/main/sub");
        // On a case-sensitive file system this is a second, empty folder next to "kingpin"; one of
        // the prefix cases uses it as the install path.
        QDir(home).mkpath("KINGPIN");
        app.write("m/Base1.bsp", testkit::makeBsp({{"custom/door"}, ""}));
        // The upper-case name gives the merge test a file that differs from the listed Base1.bsp
        // in letter case only.
        app.write("kingpin/main/maps/BASE1.BSP", testkit::readFile(app.file("m/Base1.bsp"))); // the copy packing takes
    }

    // May be called several times in one test: each call rewrites the ini file and makes the form
    // anew. The messages must be empty beforehand, as the last assertion demands. A failed ASSERT
    // leaves only this function, and the calling test goes on.
    void startWith(const std::string& installPath)
    {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + installPath + "\n");
        makeForm();
        // The answer must be queued before the open command that consumes it.
        prompts.files.push_back(app.file("m/Base1.bsp"));
        form->MMFileOpenMapClick();
        listedBefore = linesOf(form->Custom);
        ASSERT_EQ(listedBefore, (QStringList{"/main/maps/Base1.bsp", "/main/textures/custom/door.tga"}));
        ASSERT_TRUE(prompts.shown.empty());
    }

    std::string kingpin() const { return app.path() + "/kingpin"; }
};

// Opens the folder home/relative by Enter on its entry, as a user would.
void openFolder(TInsertDialog& dialog, const QString& path)
{
    DirectoryListBox* list = dialog.DirectoryListBox;
    for (int i = 0; i < list->count(); ++i) {
        // Both sides are clean paths, so home + "/" + "" still matches the entry for home itself.
        // Parent folders can be opened this way too, as long as the list has an entry for them.
        if (DirectoryListBox::itemPath(list->item(i)) == QDir::cleanPath(path)) {
            list->setCurrentRow(i);
            QTest::keyClick(list, Qt::Key_Return);
            ASSERT_EQ(list->directory(), QDir::cleanPath(path));
            return;
        }
    }
    FAIL() << "no entry for " << path.toStdString();
}

// Makes the selection exactly the given names: the old one is cleared first, and a name that is
// absent or listed twice fails the test instead of being passed over.
void pick(TInsertDialog& dialog, const QStringList& names)
{
    dialog.FileListBox->clearSelection();
    for (const QString& name : names) {
        const auto found = dialog.FileListBox->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found[0]->setSelected(true);
    }
}

bool showsFiles(const TInsertDialog& dialog)
{
    // isHidden reports the widget's own state, so the answer does not depend on whether the dialog
    // around it is on screen.
    return !dialog.FileListBox->isHidden() && dialog.FileListBox->isEnabled() && dialog.Memo->isHidden();
}

bool showsSorry(const TInsertDialog& dialog)
{
    // Not the plain negation of showsFiles: a half-switched dialog, such as a hidden but still
    // enabled file list, satisfies neither.
    return dialog.FileListBox->isHidden() && !dialog.FileListBox->isEnabled() && !dialog.Memo->isHidden() &&
           linesOf(dialog.Memo) == Sorry;
}

} // namespace

TEST_F(InsertDialog, OpensOnTheInstallPathAndAddsThePickedFile)
{
    startWith(kingpin());
    // The handler is queued before the click below, since the modal dialog holds up that click
    // until it is closed.
    script->on<TInsertDialog>([&](TInsertDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Insert Files");
        EXPECT_EQ(dialog.parentWidget(), form.get());
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.Label1->text(), "Preceding Extract Path");
        EXPECT_EQ(dialog.BtnOK->text(), "OK");
        EXPECT_EQ(dialog.BtnCancel->text(), "Cancel");
        EXPECT_EQ(dialog.DirectoryListBox->directory(), home + "/kingpin");
        EXPECT_EQ(dialog.LblPreceding->text(), "/");
        EXPECT_TRUE(showsFiles(dialog));
        // kingpin/.hidden exists on disk but is not expected in the list.
        EXPECT_EQ(itemsOf(dialog.FileListBox), (QStringList{"Pak0.pak", "readme.txt"}));

        // OK with nothing selected gives a message and leaves the dialog open, so the same dialog
        // can be used for the real pick below.
        dialog.BtnOK->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Please select file(s)");
        EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
        EXPECT_EQ(prompts.shown[0].icon, Icon::None);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(linesOf(form->Custom), listedBefore);

        pick(dialog, {"readme.txt"});
        dialog.BtnOK->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    form->SBInsert->click();
    EXPECT_TRUE(script->done());
    // The entry is the prefix followed by the file name: "/" + "readme.txt". The map list stays as
    // it was, for an inserted file is not a map.
    EXPECT_EQ(linesOf(form->Custom),
              (QStringList{"/main/maps/Base1.bsp", "/main/textures/custom/door.tga", "/readme.txt"}));
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"Base1"});
    EXPECT_TRUE(form->MMFileExtractTo->isEnabled() && form->MMEditInsert->isEnabled() && form->SBClear->isEnabled());
}

TEST_F(InsertDialog, BrowsingDownGivesTheFolderPrefixAndOkMergesIntoTheSortedList)
{
    startWith(kingpin());
    script->on<TInsertDialog>([&](TInsertDialog& dialog) {
        openFolder(dialog, home + "/kingpin/main");
        // The prefix is what remains of the open folder once the install path is cut off, plus a
        // slash: home/kingpin/main less home/kingpin gives "/main", then "/main/".
        EXPECT_EQ(dialog.LblPreceding->text(), "/main/");
        EXPECT_EQ(itemsOf(dialog.FileListBox), QStringList{"config.cfg"});
        openFolder(dialog, home + "/kingpin/main/maps");
        EXPECT_EQ(dialog.LblPreceding->text(), "/main/maps/");
        EXPECT_TRUE(showsFiles(dialog));
        // The order ignores letter case; by character code BASE1.BSP would come before alpha.txt.
        EXPECT_EQ(itemsOf(dialog.FileListBox), (QStringList{"alpha.txt", "BASE1.BSP", "zed.txt"}));
        // BASE1.BSP is listed already as Base1.bsp.
        pick(dialog, {"zed.txt", "BASE1.BSP", "alpha.txt"});
        dialog.BtnOK->click();
    });
    form->MMEditInsert->trigger();
    EXPECT_TRUE(script->done());
    EXPECT_TRUE(prompts.shown.empty());
    // Three files are picked, yet the list grows from two lines to four, because BASE1.BSP equals
    // the listed Base1.bsp when case is ignored.
    const std::vector<std::string> expected = {"/main/maps/alpha.txt", "/main/maps/Base1.bsp", "/main/maps/zed.txt",
                                               "/main/textures/custom/door.tga"};
    EXPECT_EQ(form->lists()->custom.items(), expected) << "sorted, and the entry already there keeps its case";
    // The list behind the form and the text shown must agree after the merge.
    EXPECT_EQ(linesOf(form->Custom), qlist(expected));
}

TEST_F(InsertDialog, AboveTheInstallPathOnlyTheSorryTextShows)
{
    startWith(kingpin());
    script->on<TInsertDialog>([&](TInsertDialog& dialog) {
        // Selected before moving, so that the empty selection checked below is the work of the
        // folder change.
        pick(dialog, {"readme.txt"});
        openFolder(dialog, home);
        EXPECT_TRUE(showsSorry(dialog));
        EXPECT_EQ(dialog.LblPreceding->text(), "<not available>");
        EXPECT_TRUE(dialog.FileListBox->selectedFileNames().isEmpty()) << "moving drops the selection";

        dialog.BtnOK->click();
        EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Please select file(s)"});
        EXPECT_TRUE(dialog.isVisible());

        // Going back inside must undo the sorry state completely, both the widgets and the prefix.
        openFolder(dialog, home + "/kingpin");
        EXPECT_TRUE(showsFiles(dialog));
        EXPECT_EQ(dialog.LblPreceding->text(), "/");
        dialog.BtnCancel->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    form->MMEditInsertClick();
    EXPECT_TRUE(script->done());
    EXPECT_EQ(linesOf(form->Custom), listedBefore);
}

TEST_F(InsertDialog, PrefixesFollowTheRuleAsWritten)
{
    struct Case {
        const char* what;
        std::string installPath; // relative: under home
        QStringList open;        // folders opened in turn, under home
        QString dir;             // the open folder then, under home
        QString prefix;
        // True when the file list is expected, false when the sorry text is.
        bool files;
        QString pick = {}; // picked and OK'd when given
        // The line expected to be added; empty for the cases that end with Cancel.
        std::string entry = {};
    };
    // The install path is compared as plain text at the start of the open folder. "kingpin2"
    // begins with "kingpin", which leaves "2" and so the prefix "2/". With "kingpin/" as the path,
    // the folder "kingpin" is too short to match, while "kingpin/main" leaves "main" and so
    // "main/" without a leading slash.
    const Case cases[] = {
        {"a sibling named like the install folder counts as inside",
         "kingpin",
         {"", "kingpin2"},
         "kingpin2",
         "2/",
         true,
         "extra.txt",
         "2/extra.txt"},
        {"another folder differing only in letter case is outside",
         "KINGPIN",
         {"", "kingpin"},
         "kingpin",
         "<not available>",
         false},
        {"a trailing separator: the install folder itself is outside, the prefix reads \"/\"",
         "kingpin/",
         {},
         "kingpin",
         "/",
         false},
        {"a trailing separator: subfolders have no leading slash",
         "kingpin/",
         {"kingpin/main"},
         "kingpin/main",
         "main/",
         true,
         "config.cfg",
         "main/config.cfg"},
        {"an empty install path: the working directory, with \"/\"",
         "",
         {},
         "",
         "/",
         true,
         "trovelin.ini",
         "/trovelin.ini"},
        {"an empty install path: after the first change", "", {"kingpin"}, "kingpin", "<not available>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed in each round, because startWith asserts that no message has been shown.
        prompts.shown.clear();
        // An empty path is passed on as it is; joining it to the app folder would make it a real
        // path and lose the case.
        startWith(c.installPath.empty() ? "" : app.path() + "/" + c.installPath);
        script->on<TInsertDialog>([&](TInsertDialog& dialog) {
            for (const QString& folder : c.open) openFolder(dialog, home + "/" + folder);
            EXPECT_EQ(dialog.DirectoryListBox->directory(), QDir::cleanPath(home + "/" + c.dir));
            EXPECT_EQ(dialog.LblPreceding->text(), c.prefix);
            EXPECT_EQ(showsFiles(dialog), c.files);
            EXPECT_EQ(showsSorry(dialog), !c.files);
            // Cases without a file to pick end here with Cancel, so their custom list must stay at
            // the two starting lines.
            if (c.pick.isEmpty()) return dialog.BtnCancel->click();
            pick(dialog, {c.pick});
            dialog.BtnOK->click();
        });
        form->MMEditInsertClick();
        EXPECT_TRUE(script->done());
        EXPECT_TRUE(prompts.shown.empty());
        std::vector<std::string> expected = {"/main/maps/Base1.bsp", "/main/textures/custom/door.tga"};
        if (!c.entry.empty()) expected.push_back(c.entry);
        // Only the content is compared: prefixes such as "2/" or "main/" sort differently from
        // those with a leading slash, so copies of both sides are sorted first.
        std::vector<std::string> custom = form->lists()->custom.items();
        std::sort(custom.begin(), custom.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(custom, expected);
    }
}

TEST_F(InsertDialog, CancelChangesNothing)
{
    startWith(kingpin());
    script->on<TInsertDialog>([&](TInsertDialog& dialog) {
        // Something has to be selected, or Cancel would have nothing to discard.
        pick(dialog, {"Pak0.pak", "readme.txt"});
        dialog.BtnCancel->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    });
    form->SBInsertClick();
    EXPECT_TRUE(script->done());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(linesOf(form->Custom), listedBefore);
    EXPECT_EQ(qlist(form->lists()->custom.items()), listedBefore);
}

TEST_F(InsertDialog, AnInstallPathThatIsNoFolderIsReportedAndNothingCanBeAdded)
{
    // Two ways of being no folder: a path that does not exist, and one that names a file.
    for (const std::string& installPath : {app.path() + "/missing", kingpin() + "/readme.txt"}) {
        SCOPED_TRACE(installPath);
        prompts.shown.clear();
        startWith(installPath);
        script->on<TInsertDialog>([&](TInsertDialog& dialog) {
            // The message is already there when the handler starts, so the path is checked while
            // the dialog opens and not on OK.
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, "Invalid path \"" + installPath + "\"");
            EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
            EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
            EXPECT_EQ(dialog.DirectoryListBox->directory(), home) << "still on the working directory";
            EXPECT_EQ(dialog.LblPreceding->text(), "<not available>");
            EXPECT_TRUE(showsSorry(dialog));
            // Even a selection made behind the user's back adds nothing.
            dialog.FileListBox->selectAll();
            dialog.BtnOK->click();
            EXPECT_EQ(prompts.shown.back().text, "Please select file(s)");
            EXPECT_TRUE(dialog.isVisible());
            dialog.BtnCancel->click();
        });
        form->MMEditInsertClick();
        EXPECT_TRUE(script->done());
        // One message for the invalid path and one for OK; Cancel adds none.
        EXPECT_EQ(prompts.shown.size(), 2u);
        EXPECT_EQ(linesOf(form->Custom), listedBefore);
    }
}
