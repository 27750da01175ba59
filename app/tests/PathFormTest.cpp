/*
 * Drives the settings form for the install, extract and map folders, and the folder chooser behind
 * its buttons, through their real widgets. A handler for each expected window is queued with
 * script->on before the click that opens it, and it has run by the time that click returns, so the
 * lines after the click can check the result. The form tests judge by the text of the ini file, by
 * the prompts recorded and by the fields. The chooser is also tested alone, on real folders below
 * the application folder.
 */
#include "AppFixture.h"
#include "app/Path.h"
#include "app/PathDlg.h"

#include "platform/Paths.h"
#include "platform/qt/DirectoryListBox.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <sys/stat.h>
#include <unistd.h>

using platform::Icon;

namespace {

class PathForm : public AppTest {
protected:
    void SetUp() override
    {
        app.writeStockLists();
        // Holds a section that is not the form's own, so that a test can see it survive a write.
        // With no [Path] section, the three fields open empty.
        app.write("trovelin.ini", "[SFX]\nCaption=My map\n");
        makeForm();
    }
};

} // namespace

TEST_F(PathForm, OkWritesTheThreeKeysInOrderAndTheNextOpeningShowsThem)
{
    script->on<TPathForm>([](TPathForm& path) {
        // Pointers to the three fields, so one loop covers them all.
        for (QLineEdit* field : {path.EditInstall, path.EditExtract, path.EditMap}) EXPECT_EQ(field->text(), "");
        path.EditInstall->setText(" /games/kingpin ");
        path.EditExtract->setText("/nowhere/out");
        path.EditMap->setText("maps");
        path.BtnOK->click();
    });
    form->SBPath->click();
    // The whole file is compared, which checks three things at once: the old section is untouched,
    // the new one follows it, and the keys keep their order. The blanks typed around the install
    // folder are stored as they are and are dropped only on reading.
    EXPECT_EQ(testkit::readFile(app.ini()),
              "[SFX]\nCaption=My map\n[Path]\nKingpinInstallPath= /games/kingpin \nDefaultExtractPath=/nowhere/out\n"
              "DefaultMapPath=maps\n");

    script->on<TPathForm>([](TPathForm& path) {
        EXPECT_EQ(path.EditInstall->text(), "/games/kingpin") << "blanks around a value do not read back";
        EXPECT_EQ(path.EditExtract->text(), "/nowhere/out");
        EXPECT_EQ(path.EditMap->text(), "maps");
        path.EditMap->setText("changed");
        // Closed with a changed field and without OK, so the unchanged file below shows that the
        // edit was discarded.
        platform::qt::closeBySystem(path);
    });
    const std::string before = testkit::readFile(app.ini());
    form->MMSetupPath->trigger();
    EXPECT_EQ(testkit::readFile(app.ini()), before) << "only OK writes";
    EXPECT_TRUE(script->done());
}

TEST_F(PathForm, ARefusedWriteIsReportedAndTheFormStaysOpen)
{
    // A folder where the file should be: writing it fails even for root.
    ASSERT_EQ(::unlink(app.ini().c_str()), 0);
    // The ini file had to be unlinked first, since mkdir fails on a name that exists.
    ASSERT_EQ(::mkdir(app.ini().c_str(), 0755), 0);
    app.write("kingpin/main/pak0.pak", "pak"); // a game folder: nothing is asked before the write
    script->on<TPathForm>([&](TPathForm& path) {
        path.EditInstall->setText(QString::fromStdString(app.file("kingpin")));
        path.EditExtract->setText("/out");
        path.EditMap->setText("/maps");
        path.BtnOK->click();
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.shown[0].text, "Unable to write to " + app.ini() + ".");
        EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        // Checked before the handler closes the form itself, so it is the refused write that left
        // it open.
        EXPECT_TRUE(path.isVisible());
        platform::qt::closeBySystem(path);
    });
    form->MMSetupPathClick();
    EXPECT_TRUE(script->done());
}

TEST_F(PathForm, EachChooserStartsByItsRuleAndItsFolderIsTakenHoweverItCloses)
{
    // The two games differ on purpose: kingpin has no main/maps, games/kingpin has one. That
    // decides where the map chooser starts.
    for (const char* dir : {"kingpin/main", "out", "maps/sub", "games/kingpin/main/maps"})
        QDir(QString::fromStdString(app.path())).mkpath(dir);
    const QString home = QString::fromStdString(app.path());
    const QString kingpin = home + "/kingpin", out = home + "/out", maps = home + "/maps";
    // A game with its map folder, in a folder of games.
    const QString games = home + "/games", game = games + "/kingpin", gameMaps = game + "/main/maps";
    enum class Close { Ok, System, OkInSubfolder };
    // One row: the button and field are picked by member pointers, install, extract and map are
    // typed into the form, start is where the chooser must open, and result is what the field must
    // hold afterwards.
    struct Case {
        QPushButton* TPathForm::*button;
        QLineEdit* TPathForm::*field;
        QString install, extract, map;
        QString caption, start;
        Close close;
        QString result;
    };
    const QString missing = home + "/missing";
    // The rules the rows pin down: a chooser starts in its own field's folder if that exists. With
    // an empty field, Extract starts in the parent of the install folder (games/kingpin gives
    // games, with or without a trailing slash), and Map in main/maps below the install folder, or
    // in the install folder itself without one. A missing folder leads to the working directory,
    // and for Map this holds even when the install folder exists.
    const Case cases[] = {
        {&TPathForm::BitBtnInstall, &TPathForm::EditInstall, kingpin, "", "", "Select Kingpin Install Path", kingpin,
         Close::Ok, kingpin},
        {&TPathForm::BitBtnInstall, &TPathForm::EditInstall, missing, "", "", "Select Kingpin Install Path", home,
         Close::System, home},
        {&TPathForm::BitBtnInstall, &TPathForm::EditInstall, kingpin, "", "", "Select Kingpin Install Path", kingpin,
         Close::OkInSubfolder, kingpin + "/main"},
        {&TPathForm::BitBtnExtract, &TPathForm::EditExtract, kingpin, out, "", "Select Extract Path", out,
         Close::System, out},
        {&TPathForm::BitBtnExtract, &TPathForm::EditExtract, game, "", "", "Select Extract Path", games, Close::Ok,
         games},
        {&TPathForm::BitBtnExtract, &TPathForm::EditExtract, game + "/", "", "", "Select Extract Path", games,
         Close::Ok, games},
        {&TPathForm::BitBtnExtract, &TPathForm::EditExtract, missing, "", "", "Select Extract Path", home, Close::Ok,
         home},
        {&TPathForm::BitBtnMap, &TPathForm::EditMap, kingpin, "", "", "Select Map Path", kingpin, Close::Ok, kingpin},
        {&TPathForm::BitBtnMap, &TPathForm::EditMap, game, "", "", "Select Map Path", gameMaps, Close::Ok, gameMaps},
        {&TPathForm::BitBtnMap, &TPathForm::EditMap, kingpin, "", maps, "Select Map Path", maps, Close::OkInSubfolder,
         maps + "/sub"},
        {&TPathForm::BitBtnMap, &TPathForm::EditMap, kingpin, "", missing, "Select Map Path", home, Close::System,
         home},
        {&TPathForm::BitBtnMap, &TPathForm::EditMap, missing, "", "", "Select Map Path", home, Close::Ok, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString() + " with install \"" + c.install.toStdString() + "\", extract \"" +
                     c.extract.toStdString() + "\", map \"" + c.map.toStdString() + "\"");
        // The two handlers nest: this one's button click opens the chooser, which the second
        // handler answers, so the field can be checked right after the click.
        script->on<TPathForm>([&](TPathForm& path) {
            path.EditInstall->setText(c.install);
            path.EditExtract->setText(c.extract);
            path.EditMap->setText(c.map);
            (path.*c.button)->click();
            EXPECT_EQ((path.*c.field)->text(), c.result);
            // Left without OK, so no row's folders are written to the ini file.
            platform::qt::closeBySystem(path);
        });
        script->on<TPathDialog>([&](TPathDialog& chooser) {
            EXPECT_EQ(chooser.windowTitle(), c.caption);
            EXPECT_EQ(chooser.DirectoryListBox->directory(), c.start);
            EXPECT_EQ(chooser.CurrPath->text(), c.start);
            switch (c.close) {
            case Close::Ok:
                chooser.BtnOK->click();
                break;
            // No OK is pressed here, yet the row still expects the chooser's folder in the field.
            case Close::System:
                platform::qt::closeBySystem(chooser);
                break;
            case Close::OkInSubfolder:
                ASSERT_TRUE(chooser.DirectoryListBox->setDirectory(c.result));
                EXPECT_EQ(chooser.CurrPath->text(), c.result);
                chooser.BtnOK->click();
                break;
            }
        });
        form->MMSetupPathClick();
    }
    EXPECT_TRUE(script->done());
}

namespace {

// The chooser is a member built without a parent or a form, and the tests work on its widgets
// directly.
class PathDialog : public AppTest {
protected:
    QString home = QString::fromStdString(app.path());
    TPathDialog chooser{nullptr};
};

} // namespace

TEST_F(PathDialog, StartsInTheWorkingDirectoryAndShowsTheOpenFolderReadOnly)
{
    EXPECT_EQ(chooser.DirectoryListBox->directory(), home);
    EXPECT_EQ(chooser.CurrPath->text(), home);
    EXPECT_TRUE(chooser.CurrPath->isReadOnly());
    chooser.DirectoryListBox->setDirectory("/");
    EXPECT_EQ(chooser.CurrPath->text(), "/");
}

TEST_F(PathDialog, CreateMakesOneNewFolderAndRefusesWhatCannotBeOne)
{
    QDir(home).mkpath("work/existing");
    app.write("work/afile", "a file, not a folder");
    const QString work = home + "/work";
    ASSERT_TRUE(chooser.DirectoryListBox->setDirectory(work));
    const std::string forbidden = "Can't contain \\ / : * ? \" < > |";
    // The rows run in order in one folder, so foldersAfter builds up, and the row that creates a
    // folder comes last. An empty name and an existing folder both pass without a message, and the
    // field ends up empty.
    struct Case {
        QString name;
        std::string message; // empty: none
        QString editAfter;
        QStringList foldersAfter;
    };
    const Case cases[] = {
        {"", "", "", {"existing"}},
        {"a/b", forbidden, "", {"existing"}},
        {"a\\b:c*d?e\"f<g>h|", forbidden, "", {"existing"}}, // one message for all nine
        {"existing", "", "", {"existing"}},
        {"afile", "Cannot create directory.", "afile", {"existing"}}, // the name stays to be corrected
        {"New Folder", "", "", {"existing", "New Folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Prompts pile up from row to row, and the check below counts exactly one.
        prompts.shown.clear();
        chooser.Edit->setText(c.name);
        chooser.BtnCreate->click();
        if (c.message.empty()) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, c.message);
            EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
            // A forbidden character gets a plain message without an icon; a creation that fails on
            // disk gets the error icon.
            EXPECT_EQ(prompts.shown[0].icon, c.message == forbidden ? Icon::None : Icon::Error);
        }
        EXPECT_EQ(chooser.Edit->text(), c.editAfter);
        // QDir::Dirs leaves out afile. Without IgnoreCase, "New Folder" would sort before
        // "existing", as capitals come first.
        EXPECT_EQ(QDir(work).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase),
                  c.foldersAfter);
        EXPECT_EQ(chooser.DirectoryListBox->directory(), work) << "the new folder is not opened";
    }
    // ... but it is listed.
    const QListWidgetItem* last = chooser.DirectoryListBox->item(chooser.DirectoryListBox->count() - 1);
    // "New Folder" sorts after "existing", so it is expected in the last row of the list.
    EXPECT_EQ(platform::qt::DirectoryListBox::itemPath(last), work + "/New Folder");
}
