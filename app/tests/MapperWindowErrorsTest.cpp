// Errors that say what and where, and windows that fit the screen: a run of
// "Extract to ZIP..." that wrote nothing ends with why, once, and one that
// wrote something leaves an account of it in the status bar; "Setup Path"
// asks about a folder that is not the game's; "SFX Options" refuses an icon
// the conversion cannot take; Enter presses OK; the dialogs and the main
// window stay usable on a small screen. Real files, the real library.
#include "MapperWindow.h"
#include "TestIcons.h"

#include "app/InsertDlg.h"
#include "app/Path.h"
#include "app/PathDlg.h"
#include "packaging/PackRun.h"
#include "packaging/qt/SFX.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/FileListBox.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::Icon;

namespace {

// A variable of the environment set for the life of the object.
class ScopedEnv {
public:
    // The old value is copied into a string before setenv runs, as the pointer from getenv may no
    // longer hold it afterwards.
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        // A variable that was set to an empty text is restored as empty, and one that was not set
        // is removed again; the optional keeps the two apart.
        if (m_old) ::setenv(m_name, m_old->c_str(), 1);
        else ::unsetenv(m_name);
    }
    // A copy would restore the variable a second time, perhaps after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, not copied, so the name must outlive the object; a string literal does.
    const char* m_name;
    std::optional<std::string> m_old;
};

// The mapper's map under the install folder, its texture and sound custom
// files beside it; the window opens it with the real library to pack it.
void openMine(TMainForm& form, platform::ScriptedPrompts& prompts, const std::string& install)
{
    // The map names one texture and one sound, which together with the map itself make the three
    // entries asserted below. The files have different sizes and are really on disk, so that a run
    // can pack them.
    testkit::writeFile(install + "/main/maps/mine.bsp", testkit::makeBsp({{"my/door"}, "\"noise\" \"my/beep\"\n"}));
    testkit::writeFile(install + "/main/textures/my/door.tga", std::string(3000, 'T'));
    testkit::writeFile(install + "/main/sound/my/beep.wav", std::string(5000, 'S'));
    // Set before any packing, because the extract command works through this library.
    form.ZipMaster->SetDLLDirectory(REAL_ZIPDLL_DIR);
    // The scripted answer to the open dialog has to be waiting when the command is triggered.
    prompts.files.push_back(install + "/main/maps/mine.bsp");
    form.MMFileOpenMap->trigger();
    ASSERT_EQ(form.lists()->custom.size(), 3u);
    // Whatever opening the map said is dropped, so the tests see only the messages of what they do
    // next.
    prompts.shown.clear();
}

void extract(TMainForm& form, platform::ScriptedPrompts& prompts, const std::string& archive, bool sfx)
{
    form.MMFileConvertSFX->setChecked(sfx);
    prompts.shown.clear();
    prompts.files.push_back(archive);
    form.MMFileExtractTo->trigger();
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// A folder that cannot be written, even by root: a read-only tmpfs mounted
// on it for the test's length (the folder is the test's own). Switching this
// thread into a mount namespace of its own and back would also move it out
// of a chroot it runs in. Without the rights to mount, the folder's mode,
// which stops anyone but root. Empty why() when it is read-only.
class ReadOnlyFolder {
public:
    // Tries the mount first, as it also stops root. If that fails, the folder's mode is enough for
    // an ordinary user; for root neither works, and why() then tells the caller to leave the case
    // out.
    explicit ReadOnlyFolder(const std::string& path) : m_path(path)
    {
        std::filesystem::create_directories(path);
        // The read-only flag makes creating a file fail with the text stored in reason, whoever
        // runs the test.
        if (::mount("tmpfs", path.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0) {
            m_mounted = true;
            reason = "Read-only file system";
        } else if (::geteuid() != 0) {
            ::chmod(path.c_str(), 0555);
            reason = "Permission denied";
        } else {
            // errno still belongs to the failed mount here, since geteuid does not set it.
            m_why = std::string("no read-only tmpfs: ") + std::strerror(errno);
        }
    }
    ~ReadOnlyFolder()
    {
        // The order matters: while the tmpfs is mounted, chmod would act on its read-only root and
        // not on the folder beneath. The mode is opened again at the end so that the folder can be
        // deleted with the rest of the test's files. A failed unmount is only recorded, since a
        // destructor cannot return early with an ASSERT.
        if (m_mounted && ::umount(m_path.c_str()) != 0) ADD_FAILURE() << "cannot unmount " << m_path;
        ::chmod(m_path.c_str(), 0700);
    }
    // Copying would unmount the same folder twice.
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    const std::string& why() const { return m_why; }
    std::string reason; // the system's, for a file created there

private:
    std::string m_path, m_why;
    // Stays false when the mode is used instead, so the destructor does not try to unmount
    // something this object did not mount.
    bool m_mounted = false;
};

} // namespace

TEST_F(MapperWindow, AnArchiveThatCannotBeWrittenNamesItsFolderAndEndsThere)
{
    makeForm();
    openMine(*form, prompts, install);
    app.write("blocker", "a file where a folder is expected");
    // Lives to the end of the test, so the folder stays locked during the loop and is released
    // before the fixture goes.
    const ReadOnlyFolder locked(app.file("locked"));
    // The message must start with begins and contain reason somewhere after or within it; the
    // wording between the two is left open.
    struct Case {
        std::string what, folder, begins, reason;
        bool sfx;
    };
    std::vector<Case> cases = {
        {"a folder that is not there", app.file("gone"), "Could not write the archive in " + app.file("gone") + ": ",
         "No such file or directory", false},
        {"a file where the folder should be", app.file("blocker"),
         "Zip file could not be opened: " + app.file("blocker") + "/pack.zip", "Not a directory", false},
    };
    // The conversion is not tried: it would only say "no zip file specified".
    if (locked.why().empty())
        cases.push_back({"a read-only folder, converting", app.file("locked"),
                         "Could not write the archive in " + app.file("locked") + ": ", locked.reason, true});
    else std::cout << "no read-only folder here (" << locked.why() << "): that case is not run\n";
    // All cases use the same form, so this also shows that a failed run leaves the window fit for
    // the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        extract(*form, prompts, c.folder + "/pack.zip", c.sfx);
        ASSERT_EQ(prompts.shown.size(), 1u) << testing::PrintToString(prompts.texts());
        const std::string& text = prompts.shown[0].text;
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        // rfind with position 0 can match only at the start, which makes this a test for a prefix.
        EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        // The progress window must be gone too, not left behind by the run that broke off.
        EXPECT_EQ(form->progressForm(), nullptr);
        EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty()) << form->StatusBar->currentMessage().toStdString();
        // Neither file may appear, not even an empty archive left from the attempt.
        EXPECT_FALSE(exists(c.folder + "/pack.zip"));
        EXPECT_FALSE(exists(c.folder + "/pack.exe"));
    }
}

TEST_F(MapperWindow, AFailedUpdateLeavesTheOldArchiveUnconverted)
{
    makeForm();
    openMine(*form, prompts, install);
    app.write("ZIPSFX.BIN", "MZ" + std::string(400000, 'S')); // a stub, so a conversion could run
    const std::string archive = app.file("out/pack.zip");
    // The first run has to succeed: it leaves the older archive that the second, failing run finds
    // in place.
    extract(*form, prompts, archive, false);
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
    const std::string before = testkit::readFile(archive);
    {
        // The limit covers the failing run only; the block ends it before the checks, so nothing
        // later in the test is held to 64 bytes.
        const testkit::WriteLimit full(64); // every new file fails past 64 bytes
        extract(*form, prompts, archive, true);
    }
    ASSERT_EQ(prompts.shown.size(), 1u) << testing::PrintToString(prompts.texts());
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    EXPECT_EQ(prompts.shown[0].text.rfind("Could not write the archive in " + app.file("out") + ": ", 0), 0u)
        << prompts.shown[0].text;
    // Compared byte for byte, so a partly updated archive would be noticed as well as a missing
    // one.
    EXPECT_EQ(testkit::readFile(archive), before);
    EXPECT_FALSE(exists(app.file("out/pack.exe"))) << "the older archive was not turned into a program";
}

TEST_F(MapperWindow, ARunThatWritesNothingSaysWhyOnce)
{
    makeForm();
    openMine(*form, prompts, install);
    const std::string map = install + "/main/maps/mine.bsp";
    struct Case {
        std::string what;
        // Called just before the run it belongs to. The cases share one form and go in order: the
        // first deletes the files, the second empties the list on top of that.
        std::function<void()> arrange;
        std::vector<std::string> lines; // of the one message, in order
        Icon icon;
    };
    // The "Not found" lines follow the order of the custom list, maps, sound, textures, and not
    // the order in which the files are deleted. For the sound, the line also names the entity key
    // that asked for it.
    const Case cases[] = {
        {"no listed file is there",
         [&] {
             // Deleted after the map was opened, so the custom list still names files that are no
             // longer there.
             for (const char* f : {"maps/mine.bsp", "textures/my/door.tga", "sound/my/beep.wav"})
                 std::filesystem::remove(install + "/main/" + f);
         },
         {"No archive was written: none of the listed files could be packed:",
          "Not found: /main/maps/mine.bsp (from " + map + ")",
          "Not found: /main/sound/my/beep.wav (from " + map + ", key \"noise\")",
          "Not found: /main/textures/my/door.tga (from " + map + ")"},
         Icon::Error},
        // The component says this itself, and nothing follows it.
        {"an empty custom list", [&] { form->intake().custom.clear(); }, {"Error - no files to zip!"}, Icon::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Conversion is switched on, so a needless attempt at it would show up as a second message
        // or a pack.exe.
        extract(*form, prompts, app.file("pack.zip"), true);
        ASSERT_EQ(prompts.shown.size(), 1u) << testing::PrintToString(prompts.texts());
        EXPECT_EQ(prompts.shown[0].icon, c.icon);
        // The whole message is split and compared, so an extra or repeated line fails as surely as
        // a missing one.
        const QStringList lines = QString::fromStdString(prompts.shown[0].text).split(u'\n');
        EXPECT_EQ(lines, qlist(c.lines));
        EXPECT_FALSE(exists(app.file("pack.zip")));
        EXPECT_FALSE(exists(app.file("pack.exe")));
        EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty()) << form->StatusBar->currentMessage().toStdString();
    }
}

TEST_F(MapperWindow, AfterDoneTheStatusBarSaysWhatWasWritten)
{
    // Declared before the variable that points to it: destruction runs in reverse, so the
    // environment is restored before this folder is deleted.
    testkit::TempDir home;
    const ScopedEnv trash("XDG_DATA_HOME", home.path()); // the ZIP goes into this trash
    makeForm();
    openMine(*form, prompts, install);
    // The stub may be absent on a machine; then the conversion case is left out and the plain ZIP
    // case still runs.
    const bool stub = exists(ZIPSFX_BIN);
    if (stub) app.write("ZIPSFX.BIN", testkit::readFile(ZIPSFX_BIN));
    else std::cout << "no stub at " ZIPSFX_BIN ": only the ZIP is written\n";
    // The path asked for, the file that should remain at the end, and the text added to the status
    // line. The first two differ when the ZIP is converted: b.zip is asked for and b.exe remains.
    struct Case {
        std::string archive, written, after;
        bool sfx;
    };
    std::vector<Case> cases = {{app.file("a.zip"), app.file("a.zip"), "", false}};
    if (stub) cases.push_back({app.file("b.zip"), app.file("b.exe"), "; the ZIP went to the Trash", true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        QString statusAtDone;
        // Reads the status bar at the moment "Done." is shown, which proves that the account is
        // written before the message and not after it is closed. Set again in each round because
        // it captures that round's variable.
        prompts.onMessage = [&](const platform::ScriptedPrompts::Shown&) {
            statusAtDone = form->StatusBar->currentMessage();
        };
        extract(*form, prompts, c.archive, c.sfx);
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
        ASSERT_TRUE(exists(c.written));
        // The size is taken from the file that remains, so after a conversion it is that of the
        // program and not of the ZIP.
        const std::string expected =
            "Wrote " + c.written + ": 3 files, " + packaging::sizeText(std::filesystem::file_size(c.written)) + c.after;
        EXPECT_EQ(statusAtDone.toStdString(), expected);
        EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), expected) << "it stays after Done.";
        if (c.sfx) {
            // The ZIP is moved, not deleted: it is gone from its place and found under
            // Trash/files, the folder that the desktop trash layout uses inside XDG_DATA_HOME.
            EXPECT_FALSE(exists(c.archive));
            EXPECT_TRUE(exists(home.path() + "/Trash/files/b.zip"));
        }
    }
}

namespace {

// Opens the ini file anew on each call, so it sees what has really been stored and not a value the
// form still holds. A missing key reads as empty.
std::string readInstallPath(const std::string& ini)
{
    return platform::IniFile(ini).readString(platform::InstallPathSection, platform::InstallPathKey, "");
}

} // namespace

TEST_F(MapperWindow, SetupPathAsksAboutAFolderWithoutTheGamesFirstArchive)
{
    makeForm();
    // Both the folder and the file are in upper case, and they must still be found as
    // main/pak0.pak.
    app.write("Upper/MAIN/PAK0.PAK", "pak");
    // Creates main/pak0.pak as a folder by writing a file into it, so a check for mere existence
    // would be fooled.
    app.write("odd/main/pak0.pak/inside", "a folder of that name");
    std::filesystem::create_directories(app.file("empty"));
    struct Case {
        std::string what, folder;
        bool asked;
    };
    const Case cases[] = {
        {"the game's folder", install, false},
        {"the game's folder in Windows letter case", app.path() + "/Upper", false},
        {"a folder without the game", app.path() + "/empty", true},
        {"main/pak0.pak is a folder", app.path() + "/odd", true},
        {"a folder that is not there", app.path() + "/gone", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path stored by the round before; answering No must leave exactly this in place.
        const std::string before = readInstallPath(app.ini());
        prompts.shown.clear();
        // Assigned, not appended, so answers left unused by a case that asks nothing do not reach
        // the next one. The first OK gets No and the second gets Yes.
        prompts.answers = {platform::Answer::No, platform::Answer::Yes};
        script->on<TPathForm>([&](TPathForm& path) {
            path.EditInstall->setText(QString::fromStdString(c.folder));
            path.BtnOK->click();
            // The first click on OK has already accepted the folder here, so there is no question
            // to look at.
            if (!c.asked) return;
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
            EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::YesNo);
            EXPECT_NE(prompts.shown[0].text.find(c.folder + " has no main/pak0.pak"), std::string::npos)
                << prompts.shown[0].text;
            // No: back to the form, nothing stored.
            EXPECT_TRUE(path.isVisible());
            EXPECT_EQ(readInstallPath(app.ini()), before);
            // Yes: kept as asked.
            path.BtnOK->click();
            EXPECT_EQ(prompts.shown.size(), 2u);
        });
        form->MMSetupPath->trigger();
        EXPECT_TRUE(script->done());
        // Two questions when asked, one for each click on OK. In the end every case stores its
        // folder, for the question warns but does not forbid.
        EXPECT_EQ(prompts.shown.size(), c.asked ? 2u : 0u);
        EXPECT_EQ(readInstallPath(app.ini()), c.folder);
    }
}

TEST_F(MapperWindow, SfxOptionsRefusesAnIconTheProgramCannotTakeAndKeepsThePrevious)
{
    makeForm();
    app.write("trovelin.ico", packtest::iconFile(0x11));
    app.write("good.ico", packtest::iconFile(0x33));
    // Size is the width and height in pixels; bits is the colour depth.
    struct Bad {
        const char* name;
        unsigned size, bits;
    };
    // Each one misses the accepted form, 32x32 at 4 bits or 16 colours, in a single point: too
    // small, too many colours (8 bits are 256), too large, too few colours (1 bit is 2).
    const Bad bad[] = {{"small.ico", 16, 4}, {"colourful.ico", 32, 8}, {"large.ico", 48, 4}, {"plain.ico", 32, 1}};
    for (const Bad& b : bad) app.write(b.name, packtest::iconFileOf(b.size, b.bits));
    script->on<TSFXForm>([&](TSFXForm& sfx) {
        // The custom choice is made and a good icon loaded first, so there is a previous icon that
        // each refusal has to keep.
        sfx.RBCustom->click();
        prompts.files.push_back(app.file("good.ico"));
        sfx.BtnCustom->click();
        ASSERT_EQ(sfx.customIconPath(), app.file("good.ico"));
        ASSERT_TRUE(prompts.shown.empty()) << testing::PrintToString(prompts.texts());
        // Kept as an image so that later comparisons look at the pixels, not only at the path.
        const QImage shown = sfx.ImgIcon->pixmap().toImage();
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.name);
            prompts.shown.clear();
            prompts.files.push_back(app.file(b.name));
            sfx.BtnCustom->click();
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
            EXPECT_NE(prompts.shown[0].text.find(app.file(b.name) + " is not 32x32 with 16 colors"), std::string::npos)
                << prompts.shown[0].text;
            // The path, the picture and its visibility are checked separately, since a refused
            // icon could spoil one and leave the others.
            EXPECT_EQ(sfx.customIconPath(), app.file("good.ico"));
            EXPECT_EQ(sfx.ImgIcon->pixmap().toImage(), shown);
            EXPECT_FALSE(sfx.ImgIcon->isHidden());
        }
        sfx.BtnOK->click();
    });
    form->MMSetupSFX->trigger();
    EXPECT_TRUE(script->done());
    // After four refusals, OK stores the last icon that was accepted.
    EXPECT_EQ(platform::IniFile(app.ini()).readString("SFX", "Icon", ""), app.file("good.ico"));
}

TEST_F(MapperWindow, EnterInAFieldPressesOk)
{
    makeForm();
    openMine(*form, prompts, install);
    app.write("kingpin/readme.txt", "read me");
    // The members are called in the order arrange, open, check. The handlers have to be queued
    // first because open does not return until the dialog is closed, and check reads what was
    // stored afterwards.
    struct Case {
        std::string what;
        std::function<void()> open;
        std::function<void()> arrange; // queues the steps that press Enter
        std::function<void()> check;   // what OK did
    };
    const Case cases[] = {
        {"Setup Path", [&] { form->MMSetupPath->trigger(); },
         [&] {
             // Enter is sent to the field and not to the button, so the dialog closes only if the
             // key is passed on to OK.
             script->on<TPathForm>([](TPathForm& path) {
                 path.EditExtract->setText("/somewhere/else");
                 QTest::keyClick(path.EditExtract, Qt::Key_Return);
                 EXPECT_FALSE(path.isVisible());
                 EXPECT_EQ(path.result(), QDialog::Accepted);
             });
         },
         [&] {
             EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "DefaultExtractPath", ""), "/somewhere/else");
         }},
        {"SFX Options", [&] { form->MMSetupSFX->trigger(); },
         [&] {
             script->on<TSFXForm>([](TSFXForm& sfx) {
                 sfx.EditCaption->setText("Entered");
                 QTest::keyClick(sfx.EditCaption, Qt::Key_Return);
                 EXPECT_EQ(sfx.result(), QDialog::Accepted);
             });
         },
         [&] { EXPECT_EQ(platform::IniFile(app.ini()).readString("SFX", "Caption", ""), "Entered"); }},
        {"Insert", [&] { form->MMEditInsert->trigger(); },
         [&] {
             // Here the key goes to the file list, which has to pass it on too. A file is selected
             // first, as OK would otherwise only ask for one.
             script->on<TInsertDialog>([](TInsertDialog& insert) {
                 const auto found = insert.FileListBox->findItems("readme.txt", Qt::MatchExactly);
                 ASSERT_EQ(found.size(), 1);
                 found[0]->setSelected(true);
                 QTest::keyClick(insert.FileListBox, Qt::Key_Return);
                 EXPECT_EQ(insert.result(), QDialog::Accepted);
             });
         },
         [&] { EXPECT_TRUE(form->lists()->custom.contains("/readme.txt")); }},
        // In the folder chooser a typed name is made first; Enter with the
        // field empty then presses OK.
        {"the folder chooser", [&] { form->MMSetupPath->trigger(); },
         [&] {
             // Two handlers, one inside the other: the click on BitBtnMap opens the chooser, the
             // second handler runs and closes it, and only then does this one go on to press OK.
             script->on<TPathForm>([](TPathForm& path) {
                 path.EditMap->setText(QString::fromStdString(platform::currentDirectory()));
                 path.BitBtnMap->click();
                 path.BtnOK->click();
             });
             script->on<TPathDialog>([](TPathDialog& chooser) {
                 // The first Enter makes the folder and keeps the chooser open. The second accepts
                 // the folder the chooser stands on, which the check below expects to be the app
                 // folder and not the new "made".
                 chooser.Edit->setText("made");
                 QTest::keyClick(chooser.Edit, Qt::Key_Return);
                 EXPECT_TRUE(chooser.isVisible());
                 EXPECT_TRUE(platform::directoryExists(platform::currentDirectory() + "/made"));
                 QTest::keyClick(chooser.Edit, Qt::Key_Return);
                 EXPECT_EQ(chooser.result(), QDialog::Accepted);
             });
         },
         [&] { EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "DefaultMapPath", ""), app.path()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        c.open();
        EXPECT_TRUE(script->done());
        c.check();
    }
}

namespace {

// The dialogs with OK, made as the main window makes them.
struct DialogMaker {
    const char* name;
    // Makes the dialog without showing it, so the test can measure its natural size first.
    std::function<std::unique_ptr<QDialog>(TMainForm&)> make;
    // Finds the OK button of a dialog known only as a QDialog.
    std::function<QPushButton*(QDialog&)> ok;
};

// The cast is not checked, so each row of the table must pair the maker of a dialog with okOf for
// that same class.
template <class D>
QPushButton* okOf(QDialog& d)
{
    return static_cast<D&>(d).BtnOK;
}

// appDir is captured by value, because the functions in the table are called after this one has
// returned.
std::vector<DialogMaker> dialogsWithOk(const std::string& appDir)
{
    return {
        {"Setup Path", [](TMainForm& f) { return std::make_unique<TPathForm>(f); }, okOf<TPathForm>},
        {"SFX Options", [appDir](TMainForm& f) { return std::make_unique<TSFXForm>(&f, appDir); }, okOf<TSFXForm>},
        {"Insert", [](TMainForm& f) { return std::make_unique<TInsertDialog>(f); }, okOf<TInsertDialog>},
        {"folder chooser", [](TMainForm& f) { return std::make_unique<TPathDialog>(&f); }, okOf<TPathDialog>},
    };
}

bool inside(const QWidget& widget, const QWidget& ancestor)
{
    // Maps the widget's corner into the ancestor's coordinates and tests its whole rectangle, so a
    // button cut off at the edge counts as outside.
    return ancestor.rect().contains(QRect(widget.mapTo(&ancestor, QPoint(0, 0)), widget.size()));
}

} // namespace

TEST_F(MapperWindow, EveryDialogWithOkFitsTheScreenWithItsButtonsInSight)
{
    app.write("sfx.ico", packtest::iconFile(0x22));
    makeForm();
    form->show(); // as the program shows them: over the main window
    for (const DialogMaker& maker : dialogsWithOk(app.path())) {
        SCOPED_TRACE(maker.name);
        std::unique_ptr<QDialog> dialog = maker.make(*form);
        // An unshown dialog gets its preferred size here, the measure for all that follows.
        dialog->adjustSize();
        const QSize natural = dialog->size();

        // Room enough: nothing changes.
        platform::qt::fitToScreen(*dialog, QRect(0, 0, natural.width() + 300, natural.height() + 300));
        // fitToScreen adds a scroll area only when it is needed; with 300 pixels to spare the
        // dialog must keep its structure as well as its size.
        EXPECT_EQ(dialog->findChild<QScrollArea*>(), nullptr);
        EXPECT_EQ(dialog->size(), natural);

        // 1280 x 900 at a scale of 1.5, and a screen lower than the dialog;
        // a new one shown (on the test's own screen first), so its parts are
        // laid out.
        dialog = maker.make(*form);
        dialog->show();
        // 1280 / 1.5 is 853 and 900 / 1.5 is 600. The second height is below the natural one for
        // any dialog over 120 pixels: at 600 it is 440. Both screens are applied to the same
        // dialog in turn, so fitting one that was fitted before has to work as well.
        for (const QRect screen : {QRect(0, 0, 853, 600), QRect(0, 0, 1000, natural.height() * 2 / 3 + 40)}) {
            SCOPED_TRACE(screen.height());
            platform::qt::fitToScreen(*dialog, screen);
            // Known at once, so that the dialog can be placed by it.
            const QSize fitted = dialog->size();
            // Lets pending layout work run; the size must not change once it has been used to
            // place the dialog.
            QApplication::processEvents();
            EXPECT_EQ(dialog->size(), fitted);
            // frameGeometry includes the title bar and borders, which size() leaves out.
            EXPECT_LE(dialog->frameGeometry().height(), screen.height()) << "with its frame";
            EXPECT_LE(dialog->frameGeometry().width(), screen.width());
            QPushButton* ok = maker.ok(*dialog);
            EXPECT_TRUE(inside(*ok, *dialog));
            const auto* scroll = dialog->findChild<QScrollArea*>();
            // Without a scroll area the checks above are all that apply; the rest concerns the
            // scrolled form only.
            if (!scroll) continue; // it fits as it is
            EXPECT_FALSE(scroll->isAncestorOf(ok)) << "the buttons do not scroll away";
            EXPECT_TRUE(scroll->isVisible());
            // Guards against shrinking further than needed: on a screen 600 high, the dialog must
            // take at least 540.
            EXPECT_GE(dialog->frameGeometry().height(), screen.height() * 9 / 10) << "as much in sight as fits";
            // Every part of the body can be brought into sight.
            QWidget* body = scroll->widget();
            // The scroll range has to cover just the hidden part: a body of 500 in a viewport of
            // 300 needs a maximum of 200. Less would leave the end out of reach.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), body->height() - scroll->viewport()->height());
            EXPECT_GE(body->height(), body->sizeHint().height()) << "scrolled, not squeezed";
        }
    }
}

TEST_F(MapperWindow, AtItsLeastSizeTheMainWindowKeepsItsCheckBoxesUsable)
{
    makeForm();
    form->show();
    // The smallest size a user can give the window, and so the hardest case for the check boxes.
    form->resize(form->minimumSize());
    ASSERT_EQ(form->size(), QSize(360, 220));
    QApplication::processEvents();
    for (QCheckBox* box : {form->CBTextures, form->CBSounds, form->CBSky, form->CBBsp, form->CBMap}) {
        SCOPED_TRACE(box->text().toStdString());
        // Goes up through every ancestor, because scroll areas may be nested and each must bring
        // the box into its own view.
        for (QWidget* w = box->parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(box, 0, 0);
        QApplication::processEvents();
        EXPECT_GE(box->height(), box->minimumSizeHint().height()) << "not squeezed";
        // visibleRegion is clipped by all ancestors, so it equals the box's own rectangle only
        // when no edge is cut off.
        EXPECT_EQ(box->visibleRegion().boundingRect(), box->rect()) << "wholly in sight";
        const bool before = box->isChecked();
        // Clicks near the left edge, on the square itself: a check box may be wider than its text,
        // and a click in the middle could miss the part that reacts.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_NE(box->isChecked(), before);
    }
}
