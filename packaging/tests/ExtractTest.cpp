/*
 * These tests drive the window's "Extract to ZIP..." command from the file dialog to the finished
 * archive or program, with real files in temporary folders. A test queues the file name the dialog
 * will answer with, triggers the menu item, and then compares the recorded message boxes with what
 * an independent ZIP reader finds on disk. Some tests wrap or replace the packer's progress
 * handler to look at the progress window while a run is under way. Message boxes pile up in one
 * list, so a test with several runs clears it before each run it judges. The settings file is read
 * again by each command, which is why rewriting it between runs takes effect on the same form.
 */
#include "AppFixture.h"
#include "packaging/qt/Progress.h"
#include "TestIcons.h"

#include "platform/Error.h"
#include "platform/Paths.h"
#include "testkit/Shell.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::Icon;
using zipmaster::ProgressType;

namespace {

// "name size" per entry, after python3's zipfile has read every entry back;
// "bad" when it cannot.
std::vector<std::string> zipEntries(const std::string& archive)
{
    // testzip() reads every entry and compares checksums before anything is printed, so an archive
    // that is damaged or not there yields just "bad". The path stands between single quotes in the
    // shell command and so must not contain one. Since zipfile finds the directory from the end of
    // the file, this also works on a self-extracting program with the archive behind its stub.
    const std::string command =
        "python3 -c \"import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in sorted(z.infolist(), key=lambda i: i.filename): print(i.filename, i.file_size)\" '" +
        archive + "' 2>/dev/null";
    std::vector<std::string> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return {"bad"};
    std::array<char, 512> line{};
    // fgets keeps the newline, which is cut off below. A line of more than 511 characters would
    // come back as two elements, so entry names have to stay shorter than that.
    while (std::fgets(line.data(), int(line.size()), pipe)) {
        std::string s(line.data());
        if (!s.empty() && s.back() == '\n') s.pop_back();
        out.push_back(s);
    }
    // The exit status is only known here. A failure after some lines were printed leaves those in
    // the list with "bad" at the end, so no comparison with expected entries can succeed.
    if (::pclose(pipe) != 0) out.push_back("bad");
    return out;
}

bool exists(const std::string& path)
{
    // stat follows links, so a link whose target is gone counts as not existing.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// An install tree with one map whose texture and sound are custom; the sound
// file is left out when asked.
class Extract : public AppTest {
protected:
    testkit::TempDir install, out, trash;
    std::string previousData;
    // Tells a variable that was unset from one that was set but empty; TearDown has to restore the
    // two cases differently.
    bool hadData = false;

    void SetUp() override
    {
        // Conversions put the ZIP into the trash: keep that one ours.
        if (const char* d = std::getenv("XDG_DATA_HOME")) hadData = true, previousData = d;
        ::setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
        // The lists and the settings must be on disk before makeForm(), and the map before it is
        // opened further down.
        app.writeStockLists();
        app.write("trovelin.ini",
                  "[Path]\nKingpinInstallPath=" + install.path() + "\nDefaultExtractPath=" + out.path() + "\n");
        // The map names one texture and one sound that the stock lists do not hold. Together with
        // the map itself that makes the three custom entries asserted below.
        testkit::writeFile(install.file("main/maps/Base1.bsp"),
                           testkit::makeBsp({{"custom/door"}, "\"noise\" \"my/beep\"\n"}));
        testkit::writeFile(install.file("main/textures/custom/door.tga"), std::string(3000, 'T'));
        testkit::writeFile(install.file("main/sound/my/beep.wav"), std::string(5000, 'S'));
        makeForm();
        form->ZipMaster->SetDLLDirectory(REAL_ZIPDLL_DIR);
        prompts.files.push_back(install.file("main/maps/Base1.bsp"));
        form->MMFileOpenMap->trigger();
        // A fatal failure in SetUp keeps the test body from running, so each test may rely on
        // exactly three listed files.
        ASSERT_EQ(form->lists()->custom.size(), 3u);
        // Opening the map has used the dialog and perhaps message boxes. Clearing both records
        // lets the tests count from zero.
        prompts.shown.clear();
        prompts.dialogs.clear();
    }
    void TearDown() override
    {
        if (hadData) ::setenv("XDG_DATA_HOME", previousData.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }

    void extract(const std::string& name)
    {
        // The queued name answers the save dialog that the trigger opens, so it has to be pushed
        // first. When trigger() returns, the whole run is over, including its messages.
        prompts.files.push_back(name);
        form->MMFileExtractTo->trigger();
    }
    std::vector<std::string> base1Entries() const
    {
        // The order is that of zipEntries(), sorted by name, so the two vectors can be compared
        // directly. The map's size is read from the file as makeBsp's output is not of a fixed
        // length here.
        return {"main/maps/Base1.bsp " + std::to_string(testkit::readFile(install.file("main/maps/Base1.bsp")).size()),
                "main/sound/my/beep.wav 5000", "main/textures/custom/door.tga 3000"};
    }
    void expectDoneOnly()
    {
        // The ASSERT protects the shown[0] accesses from an empty list. It leaves only this
        // helper: the calling test goes on after a failure.
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
        EXPECT_EQ(prompts.shown[0].caption, "Information");
        EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
        EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::Ok);
    }
    void expectWindowGone()
    {
        // The form gives up its progress window at the end of every run, whether it was finished,
        // cancelled or stopped by an error.
        EXPECT_EQ(form->progressForm(), nullptr);
        // A run that wrote something says so there.
        const QString status = form->StatusBar->currentMessage();
        EXPECT_TRUE(status.isEmpty() || status.startsWith("Wrote ")) << status.toStdString();
    }
};

} // namespace

TEST_F(Extract, CancelCreatesAndShowsNothing)
{
    // nullopt stands for a dialog closed with Cancel.
    prompts.files.push_back(std::nullopt);
    form->SBExtract->click();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    const platform::FileDialogRequest& asked = prompts.dialogs[0].request;
    EXPECT_TRUE(prompts.dialogs[0].save);
    EXPECT_EQ(asked.title, "Extract to ...");
    EXPECT_EQ(asked.filter, "Zip Files (*.zip)|*.zip");
    EXPECT_EQ(asked.defaultExt, "zip");
    EXPECT_EQ(asked.initialDir, out.path());
    EXPECT_TRUE(prompts.shown.empty());
    expectWindowGone();
    // The packer was not even given a name, so the cancel took effect before any packing was set
    // up.
    EXPECT_TRUE(form->ZipMaster->ZipFileName().empty());
    EXPECT_TRUE(platform::directoryExists(out.path()));
    // rmdir succeeds only on an empty folder, which makes it the proof that nothing was written.
    // The folder is created again right after for the rest of the test.
    EXPECT_EQ(::rmdir(out.path().c_str()), 0) << "the folder is still empty";
    ::mkdir(out.path().c_str(), 0700);

    // Without a default folder the dialog starts in the application directory.
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() + "\n");
    // The same form is used as before, so the changed start folder shows that the settings are
    // read when the command runs.
    prompts.files.push_back(std::nullopt);
    form->MMFileExtractTo->trigger();
    EXPECT_EQ(prompts.dialogs.back().request.initialDir, app.path());
}

TEST_F(Extract, PacksTheCustomListWhileTheProgressWindowShows)
{
    struct Seen {
        bool window, visible;
        QString status;
    };
    std::vector<Seen> seen;
    QStringList files, panels;
    std::vector<int> totals;
    // This is a copy of the form's own handler. The replacement calls it, so the window keeps
    // being updated as in normal use.
    const auto forward = form->ZipMaster->OnProgress;
    form->ZipMaster->OnProgress = [&](zipmaster::TZipMaster* zm, ProgressType type, const std::string& name,
                                      int32_t size) {
        // The form's handler has to run first: the labels and bars read below must already show
        // this report.
        forward(zm, type, name, size);
        TProgressForm* w = form->progressForm();
        // Only the first report tries the button again. No answer is queued for a second dialog,
        // and the dialog count stays at the one that extract() opened.
        if (seen.empty()) {
            // Asked for again while packing: nothing happens.
            form->SBExtract->click();
            EXPECT_EQ(prompts.dialogs.size(), 1u);
            EXPECT_EQ(form->progressForm(), w);
        }
        seen.push_back({w != nullptr, w && w->isVisible(), form->StatusBar->currentMessage()});
        if (!w) return;
        if (type == zipmaster::ProgressFileBegin) files << w->FileBeingZipped->text();
        if (type == zipmaster::ProgressSizeTotal) panels << w->Panel0->text();
        if (type == zipmaster::ProgressFileTotal) panels << w->Panel1->text();
        // The batch bar is sampled after each byte report; the samples are later checked to rise
        // without a step back and to end full.
        if (type == zipmaster::ProgressBytes) totals.push_back(w->ProgressBar2->value());
    };
    extract(out.file("pack")); // typed without extension
    expectDoneOnly();
    expectWindowGone();
    // The name typed without an extension has become pack.zip, in the packer as well as on disk.
    EXPECT_EQ(form->ZipMaster->ZipFileName(), out.file("pack.zip"));
    EXPECT_EQ(zipEntries(out.file("pack.zip")), base1Entries());

    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.window && s.visible);
        EXPECT_EQ(s.status, "Packing...");
    }
    files.sort();
    EXPECT_EQ(files.size(), 3);
    for (const QString& f : files)
        EXPECT_TRUE(f.contains("Base1.bsp") || f.contains("beep.wav") || f.contains("door.tga")) << f.toStdString();
    // 8000 is the sound's 5000 bytes plus the texture's 3000. The label shows whole Kb, rounded
    // down by the integer division.
    const int total = int(testkit::readFile(install.file("main/maps/Base1.bsp")).size()) + 8000;
    EXPECT_TRUE(panels.contains("3 files")) << panels.join('|').toStdString();
    EXPECT_TRUE(panels.contains(QString("Total size: %1 Kb").arg(total / 1024))) << panels.join('|').toStdString();
    ASSERT_FALSE(totals.empty());
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
    // The bars run from 1 to 10001, so 10001 means that all bytes have been reported.
    EXPECT_EQ(totals.back(), 10001);
    EXPECT_EQ(form->Counters.FTotalDone, form->Counters.FTotalSize);
    EXPECT_EQ(form->Counters.FTotalSize, total);
}

// A large file keeps the window alive while it is deflated; its Cancel stops
// the run there: the archive stays as it was, nothing is converted, and the
// run ends with "Cancelled.".
TEST_F(Extract, CancelStopsInsideALargeFileAndKeepsTheOldArchive)
{
    extract(out.file("pack.zip"));
    expectDoneOnly();
    const std::string before = testkit::readFile(out.file("pack.zip"));
    // 32 MiB of pseudo-random bytes barely shrink, so deflating them takes many steps and leaves
    // time for a click. The generator starts from a fixed value and wraps at 32 bits, giving the
    // same file on every run; the first byte is 1015568748 >> 24 = 60.
    std::string big(32u << 20, '\0');
    uint32_t x = 1;
    for (char& c : big) c = char((x = x * 1664525u + 1013904223u) >> 24);
    testkit::writeFile(install.file("main/textures/custom/big.tga"), big);
    form->intake().custom.add("/main/textures/custom/big.tga");
    form->showCustom();
    // With the conversion switched on, a cancelled run that went on regardless would leave a
    // pack.exe, which the last check looks for.
    form->MMFileConvertSFX->setChecked(true);
    prompts.shown.clear();

    bool clicked = false, inBig = false;
    const auto forward = form->ZipMaster->OnProgress;
    form->ZipMaster->OnProgress = [&](zipmaster::TZipMaster* zm, ProgressType type, const std::string& name,
                                      int32_t size) {
        forward(zm, type, name, size);
        // Byte reports are assigned to a file by the latest begin report, so this flag must be
        // updated before the check below.
        if (type == zipmaster::ProgressFileBegin) inBig = name.find("big.tga") != std::string::npos;
        // A report while the large file is packed: its bytes as they come
        // from the steps it is deflated in.
        if (type == zipmaster::ProgressBytes && inBig && !clicked) {
            // These ASSERTs return from the handler only. The later check of "clicked" makes the
            // test fail if the click was never reached.
            ASSERT_NE(form->progressForm(), nullptr);
            ASSERT_TRUE(form->progressForm()->BtnCancel->isVisible());
            form->progressForm()->BtnCancel->click();
            clicked = true;
        }
    };
    extract(out.file("pack.zip"));
    EXPECT_TRUE(clicked);
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Cancelled."});
    EXPECT_EQ(prompts.shown[0].icon, Icon::Information);
    expectWindowGone();
    // The comparison is byte for byte: an archive rewritten with the same entries could still
    // differ from the one read before the run.
    EXPECT_EQ(testkit::readFile(out.file("pack.zip")), before);
    EXPECT_FALSE(exists(out.file("pack.exe")));
}

TEST_F(Extract, AnExistingArchiveIsUpdatedWithoutAQuestion)
{
    // The first run creates the archive, so that the second one meets an existing file of the same
    // name.
    extract(out.file("pack.zip"));
    expectDoneOnly();
    testkit::writeFile(install.file("main/readme.txt"), "read me\n");
    form->intake().custom.add("/main/readme.txt");
    form->showCustom();
    prompts.shown.clear();
    extract(out.file("pack.zip"));
    expectDoneOnly();
    std::vector<std::string> expected = base1Entries();
    // "main/readme.txt" sorts between "main/maps/..." and "main/sound/...", hence index 1. Its 8
    // bytes are "read me" and the newline.
    expected.insert(expected.begin() + 1, "main/readme.txt 8");
    EXPECT_EQ(zipEntries(out.file("pack.zip")), expected);
    EXPECT_EQ(form->ExtractDialog.fileName, out.file("pack.zip")) << "the dialog remembers the name";
}

TEST_F(Extract, ReplaceExistingArchiveWritesItAfresh)
{
    // An earlier try's file stays in an updated archive; checked, the item
    // leaves only what the list holds now.
    testkit::writeFile(install.file("main/readme.txt"), "read me\n");
    form->intake().custom.add("/main/readme.txt");
    form->showCustom();
    extract(out.file("pack.zip"));
    expectDoneOnly();
    ASSERT_EQ(zipEntries(out.file("pack.zip")).size(), 4u);
    // Clearing the list and opening the map again brings it back to three entries. readme.txt
    // itself stays on disk, so its absence from the new archive can only come from the list and
    // the checked item.
    form->intake().clear();
    prompts.files.push_back(install.file("main/maps/Base1.bsp"));
    form->MMFileOpenMap->trigger();
    form->MMSetupReplaceArchive->trigger();
    ASSERT_TRUE(form->MMSetupReplaceArchive->isChecked());
    prompts.shown.clear();
    extract(out.file("pack.zip"));
    expectDoneOnly();
    EXPECT_EQ(zipEntries(out.file("pack.zip")), base1Entries());
}

TEST_F(Extract, MissingFilesAreWarnedAboutBeforeDone)
{
    ::unlink(install.file("main/sound/my/beep.wav").c_str());
    ::unlink(install.file("main/textures/custom/door.tga").c_str());
    // Two of three listed files are gone. The run is still carried through with what is left, and
    // its "Done." comes after the warning.
    extract(out.file("pack.zip"));
    ASSERT_EQ(prompts.shown.size(), 2u) << testing::PrintToString(prompts.texts());
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    // Each missing file with the map (and key) that listed it; the packed map itself is not among them.
    const std::string map = install.file("main/maps/Base1.bsp");
    EXPECT_EQ(prompts.shown[0].text,
              "These files could not be packed:\n"
              "Not found: /main/sound/my/beep.wav (from " +
                  map +
                  ", key \"noise\")\n"
                  "Not found: /main/textures/custom/door.tga (from " +
                  map + ")");
    EXPECT_EQ(prompts.shown[1].text, "Done.");
    expectWindowGone();
    EXPECT_EQ(zipEntries(out.file("pack.zip")), std::vector<std::string>{base1Entries()[0]});

    // A run with everything present warns no more.
    testkit::writeFile(install.file("main/sound/my/beep.wav"), std::string(5000, 'S'));
    // With both files back, the same archive is updated and the warning has to disappear; nothing
    // of the earlier run's list of missing files may linger.
    testkit::writeFile(install.file("main/textures/custom/door.tga"), std::string(3000, 'T'));
    prompts.shown.clear();
    extract(out.file("pack.zip"));
    expectDoneOnly();
}

// A stranger's map pack restored with its links: a listed file that is a
// link out of the install folder, or a FIFO, is named with why it was not
// packed, like a missing file, and nothing of it is in the archive.
TEST_F(Extract, FilesRefusedByTheLibraryAreWarnedAboutWithTheirReason)
{
    testkit::TempDir outside;
    testkit::writeFile(outside.file("passwd"), "root:x:0:0");
    const std::string door = install.file("main/textures/custom/door.tga"),
                      beep = install.file("main/sound/my/beep.wav");
    ::unlink(door.c_str());
    ::unlink(beep.c_str());
    // The links and the FIFO take the very names the list holds, which is why the real files were
    // unlinked first: symlink and mkfifo fail on a name that exists.
    ASSERT_EQ(::symlink(outside.file("passwd").c_str(), door.c_str()), 0);
    // An ordinary open for reading would wait here until somebody writes to the FIFO, so the run
    // can only end if the file is refused without such a wait.
    ASSERT_EQ(::mkfifo(beep.c_str(), 0644), 0);
    extract(out.file("pack.zip"));
    ASSERT_EQ(prompts.shown.size(), 2u) << testing::PrintToString(prompts.texts());
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    const std::string map = install.file("main/maps/Base1.bsp");
    EXPECT_EQ(prompts.shown[0].text,
              "These files could not be packed:\n"
              "/main/sound/my/beep.wav is not a regular file: not packed (from " +
                  map +
                  ", key \"noise\")\n"
                  "/main/textures/custom/door.tga is a link to a place outside the install "
                  "folder: not packed (from " +
                  map + ")");
    EXPECT_EQ(prompts.shown[1].text, "Done.");
    EXPECT_EQ(zipEntries(out.file("pack.zip")), std::vector<std::string>{base1Entries()[0]});
}

TEST_F(Extract, TheProgressHandlerFollowsItsTable)
{
    // One report to the handler and what the window must show after it. By the rows, type 4 sets
    // the total size, 3 the number of files, 0 starts a file, 1 adds bytes, 2 clears the texts and
    // puts both bars back to 1, and 9 changes nothing.
    struct Step {
        // A plain int, so that the table can also hold a value such as 9 for which the handler has
        // no case.
        int type;
        std::string name;
        int32_t size;
        QString file;
        // Each bar is 1 + 10000 * done / size, rounded to the nearest whole number and kept within
        // 1 to 10001. One byte of a 3-byte file gives 3334.3, so 3334, and two give 6667.7, so
        // 6668. Against the total of 2048, one byte gives 5.9, so 6.
        int bar1, bar2;
        QString panel0, panel1;
    };
    // The rows build on each other, so none can be moved or dropped alone. A total size report
    // also restarts the batch count: after the total of 1023, the reports of -50 and 200 leave 150
    // bytes done, which is 1467 on the batch bar, while 150 of a 100-byte file shows as full.
    const Step steps[] = {
        {4, "", 2048, "Wait...", 1, 1, "Total size: 2 Kb", ""},
        {3, "", 2, "Wait...", 1, 1, "Total size: 2 Kb", "2 files"},
        {0, "a.tga", 3, "a.tga", 1, 1, "Total size: 2 Kb", "2 files"},
        {1, "ignored", 1, "a.tga", 3334, 6, "Total size: 2 Kb", "2 files"},
        {1, "", 1, "a.tga", 6668, 11, "Total size: 2 Kb", "2 files"},
        {1, "", 1, "a.tga", 10001, 16, "Total size: 2 Kb", "2 files"},
        // A zero-byte file is full at its first report.
        {0, "empty.wav", 0, "empty.wav", 1, 16, "Total size: 2 Kb", "2 files"},
        {1, "", 0, "empty.wav", 10001, 16, "Total size: 2 Kb", "2 files"},
        {4, "", 1023, "empty.wav", 10001, 1, "Total size: 0 Kb", "2 files"},
        // Negative reports: the bar shows its nearer end.
        {0, "n", 100, "n", 1, 1, "Total size: 0 Kb", "2 files"},
        {1, "", -50, "n", 1, 1, "Total size: 0 Kb", "2 files"},
        {1, "", 200, "n", 10001, 1467, "Total size: 0 Kb", "2 files"},
        // A total of zero leaves the batch bar alone.
        {4, "", 0, "n", 10001, 1, "Total size: 0 Kb", "2 files"},
        {0, "h", 2147483647, "h", 1, 1, "Total size: 0 Kb", "2 files"},
        {1, "", 1073741824, "h", 5001, 1, "Total size: 0 Kb", "2 files"},
        {4, "", -2048, "h", 5001, 1, "Total size: -2 Kb", "2 files"},
        // Past 32 bits: full.
        {1, "", 2147483647, "h", 10001, 10001, "Total size: -2 Kb", "2 files"},
        {9, "x", 5, "h", 10001, 10001, "Total size: -2 Kb", "2 files"},
        {2, "", 0, "", 1, 1, "", ""},
    };
    bool ran = false;
    form->ZipMaster->OnProgress = [&](zipmaster::TZipMaster* zm, ProgressType, const std::string&, int32_t) {
        // The table runs once, on the first real report, while the window is open and untouched.
        // Later reports are dropped here, since this handler forwards nothing; packing does not
        // depend on them.
        if (ran) return;
        ran = true;
        TProgressForm* w = form->progressForm();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Packing into ZIP");
        EXPECT_FALSE(w->isModal());
        EXPECT_EQ(w->FileBeingZipped->text(), "Wait...");
        EXPECT_EQ(w->ProgressBar1->minimum(), 1);
        EXPECT_EQ(w->ProgressBar1->maximum(), 10001);
        EXPECT_EQ(w->ProgressBar2->value(), 1);
        for (const Step& s : steps) {
            // The form's handler is called directly and not through OnProgress, so the table does
            // not enter this lambda again.
            form->ZipMasterProgress(zm, ProgressType(s.type), s.name, s.size);
            const std::string where = std::to_string(s.type) + " " + std::to_string(s.size);
            EXPECT_EQ(w->FileBeingZipped->text(), s.file) << where;
            EXPECT_EQ(w->ProgressBar1->value(), s.bar1) << where;
            EXPECT_EQ(w->ProgressBar2->value(), s.bar2) << where;
            EXPECT_EQ(w->Panel0->text(), s.panel0) << where;
            EXPECT_EQ(w->Panel1->text(), s.panel1) << where;
        }
        EXPECT_EQ(form->Counters.FCurrentSize, 2147483647);
        // The last file got 1073741824 and then 2147483647 bytes, together 3221225471, which no
        // longer fits into 32 signed bits.
        EXPECT_EQ(form->Counters.FCurrentDone, int64_t(1073741824) + 2147483647) << "widened, not wrapped";
        EXPECT_EQ(form->Counters.FTotalSize, -2048);
        // Only the last byte report counts here, because the total size report of -2048 came
        // between the two and set the batch count back to zero.
        EXPECT_EQ(form->Counters.FTotalDone, 2147483647);
        // Closing the window only hides it.
        w->close();
        // The form still holds the window after it was closed, so reports that follow have
        // something to write to until the run ends.
        EXPECT_EQ(form->progressForm(), w);
    };
    extract(out.file("pack.zip"));
    EXPECT_TRUE(ran);
    expectDoneOnly();
    expectWindowGone();
    EXPECT_EQ(zipEntries(out.file("pack.zip")), base1Entries()) << "packing went on";
}

TEST_F(Extract, TheConversionTakesTheSfxSettingsAndKeepsWhatNoneLeaves)
{
    app.write("trovelin.ico", packtest::iconFile());
    // No stub anywhere the conversion looks: it says so itself and the ZIP stays.
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() +
                                  "\n[SFX]\nCaption=My map\nMessage=Go on?\nMessageType=Confirmation\n"
                                  "CommandLine=notepad.exe|><a.txt\nOverwriteMode=Always\nIcon=trovelin\n");
    // With the check mark off the [SFX] section is not read.
    extract(out.file("plain.zip"));
    // This first run gives the defaults to compare with: the built-in caption and no message,
    // although the settings file has both.
    expectDoneOnly();
    EXPECT_EQ(form->ZipMaster->SFXCaption(), "Install Kingpin Map");
    EXPECT_TRUE(form->ZipMaster->SFXMessage().empty());

    form->MMFileConvertSFX->trigger();
    ASSERT_TRUE(form->MMFileConvertSFX->isChecked());
    prompts.shown.clear();
    extract(out.file("first.zip"));
    EXPECT_EQ(form->ZipMaster->SFXCaption(), "My map");
    // The byte 2 in front is the message type, here for "Confirmation"; it travels as the first
    // character of the message.
    EXPECT_EQ(form->ZipMaster->SFXMessage(), "\x02Go on?");
    EXPECT_EQ(form->ZipMaster->SFXCommandLine(), "notepad.exe|><a.txt");
    EXPECT_EQ(form->ZipMaster->SFXOverWriteMode(), zipmaster::OvrAlways);
    EXPECT_EQ(form->ZipMaster->SFXIcon().Bytes().size(), 766u);
    EXPECT_TRUE(form->ZipMaster->SFXDefaultDir().empty());
    ASSERT_FALSE(prompts.shown.empty());
    // The failed conversion reports itself before this, so only the last message is checked.
    EXPECT_EQ(prompts.shown.back().text, "Done.");

    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() +
                                  "\n[SFX]\nMessage=<none>\nMessageType=Information\nCommandLine=<none>\n"
                                  "OverwriteMode=sometimes\nIcon=sfx\n");
    extract(out.file("second.zip"));
    EXPECT_EQ(form->ZipMaster->SFXCaption(), "Install Kingpin Map");
    EXPECT_EQ(form->ZipMaster->SFXMessage(), "\x02Go on?") << "the first run's message stays";
    EXPECT_EQ(form->ZipMaster->SFXCommandLine(), "notepad.exe|><a.txt");
    EXPECT_EQ(form->ZipMaster->SFXOverWriteMode(), zipmaster::OvrAlways);
    EXPECT_EQ(form->ZipMaster->SFXIcon().Bytes().size(), 766u);

    form->SBExtract->isEnabled();
    form->MMFileConvertSFX->trigger();
    EXPECT_FALSE(form->MMFileConvertSFX->isChecked());
}

TEST_F(Extract, AnIconThatCannotBeLoadedEndsTheCommandAfterPacking)
{
    // Triggered once, before the loop: the item toggles, so a second trigger would switch the
    // conversion off again.
    form->MMFileConvertSFX->trigger();
    app.write("bad.ico", "not an icon");
    struct Case {
        std::string icon, error;
    };
    const Case cases[] = {
        {"trovelin", "Cannot open file " + app.file("trovelin.ico")},
        {app.file("gone.ico"), "Cannot open file " + app.file("gone.ico")},
        {app.file("bad.ico"), "Icon image is not valid"},
    };
    int n = 0;
    for (const Case& c : cases) {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() + "\n[SFX]\nIcon=" + c.icon + "\n");
        prompts.shown.clear();
        // A new name for each case makes sure that the archive checked below was written by this
        // very run.
        const std::string zip = out.file("icon" + std::to_string(++n) + ".zip");
        extract(zip);
        // Exactly one text is expected, so the error also takes the place of "Done.".
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{platform::withFullStop(c.error)}) << c.icon;
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        EXPECT_EQ(prompts.shown[0].caption, platform::applicationTitle());
        expectWindowGone();
        EXPECT_EQ(zipEntries(zip), base1Entries()) << "the archive already written stays";
        EXPECT_FALSE(exists(out.file("icon" + std::to_string(n) + ".exe")));
    }
}

TEST_F(Extract, AConversionThatFailsLateNamesItsResultAndLeavesTheZip)
{
    // A stub that is no Windows program: the icon cannot be put into it.
    app.write("ZipSFX.bin", "MZ" + std::string(300, '\0'));
    app.write("trovelin.ico", packtest::iconFile());
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() + "\n[SFX]\nIcon=trovelin\n");
    form->MMFileConvertSFX->trigger();
    // The file starts with "MZ" but holds only zeros after it, so the conversion gets as far as
    // the icon before it fails.
    extract(out.file("late.zip"));
    ASSERT_EQ(prompts.shown.size(), 2u) << testing::PrintToString(prompts.texts());
    EXPECT_EQ(prompts.shown[0].caption, "Error");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
    // Only the sign of the code is fixed here: failures are negative. The message must also name
    // the ZIP that is left.
    EXPECT_NE(prompts.shown[0].text.find("result code -"), std::string::npos) << prompts.shown[0].text;
    EXPECT_NE(prompts.shown[0].text.find(out.file("late.zip")), std::string::npos) << prompts.shown[0].text;
    EXPECT_EQ(prompts.shown[1].text, "Done.");
    EXPECT_EQ(zipEntries(out.file("late.zip")), base1Entries());
    EXPECT_FALSE(exists(out.file("late.exe")));
    // The packer must point at the ZIP again and not at the program that was given up.
    EXPECT_EQ(form->ZipMaster->ZipFileName(), out.file("late.zip"));
}

TEST_F(Extract, AConversionTheSystemStoppedGivesTheSystemsReason)
{
    // Any file serves as stub without an icon; this one passes the write
    // limit set below, which the small archive stays under.
    app.write("ZipSFX.bin", "MZ" + std::string(400000, 'S'));
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() + "\n");
    form->MMFileConvertSFX->trigger();
    {
        // The inner block ends the limit before the checks. The stub alone has 400002 bytes, more
        // than the 300000 allowed, while the three small files stay far below, so the ZIP is
        // written and only the program fails.
        const testkit::WriteLimit limit(300000);
        extract(out.file("limit.zip"));
    }
    ASSERT_EQ(prompts.shown.size(), 2u) << testing::PrintToString(prompts.texts());
    EXPECT_EQ(prompts.shown[0].text,
              "The self-extracting program could not be made (result code -2: File too "
              "large). The ZIP archive is left in place: " +
                  out.file("limit.zip"));
    EXPECT_EQ(zipEntries(out.file("limit.zip")), base1Entries());
    EXPECT_FALSE(exists(out.file("limit.exe")));
}

TEST_F(Extract, APreconditionFailureSpeaksForItself)
{
    // An archive name the conversion refuses: it gives its own message, and
    // nothing is added to it.
    app.write("ZipSFX.bin", "MZ" + std::string(300, '\0'));
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() + "\n[SFX]\nIcon=sfx\n");
    form->MMFileConvertSFX->trigger();
    // The dialog's default extension does not replace one that was typed, so the archive really is
    // named pack.zap and is packed as usual.
    extract(out.file("pack.zap"));
    ASSERT_EQ(prompts.shown.size(), 2u) << testing::PrintToString(prompts.texts());
    // The caption is the application's title and not "Error", which tells the conversion's own
    // message from the one the window would add.
    EXPECT_EQ(prompts.shown[0].caption, platform::applicationTitle());
    EXPECT_EQ(prompts.shown[0].text.find("result code"), std::string::npos) << prompts.shown[0].text;
    EXPECT_EQ(prompts.shown[1].text, "Done.");
    EXPECT_EQ(zipEntries(out.file("pack.zap")), base1Entries());
}

namespace {

std::string windowsPath(const std::string& path)
{
    // Wine maps drive Z: to the root of the file system, so "/tmp/a" becomes "Z:\tmp\a". The path
    // has to be absolute.
    std::string out = "Z:" + path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

std::vector<std::string> filesUnder(const std::string& root)
{
    std::string listing;
    // The names come out relative to root, with "./" in front, and sorted, so that they compare
    // with a fixed list.
    testkit::runShell("cd '" + root + "' && find . -type f | sort", listing);
    std::vector<std::string> out;
    size_t at = 0;
    while (at < listing.size()) {
        // If the last line has no newline, find gives npos; substr then takes the rest and the
        // next line ends the loop.
        const size_t end = listing.find('\n', at);
        out.push_back(listing.substr(at, end - at));
        at = end == std::string::npos ? listing.size() : end + 1;
    }
    return out;
}

} // namespace

TEST_F(Extract, AutoConvertMakesAProgramInPlaceOfTheZip)
{
    if (!exists(ZIPSFX_BIN)) GTEST_SKIP() << "the stub was not built";
    app.write("ZIPSFX.BIN", testkit::readFile(ZIPSFX_BIN)); // found as "ZipSFX.bin"
    app.write("trovelin.ico", packtest::iconFile(0x11));
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() +
                                  "\n[SFX]\nCaption=My map\nMessage=Go on?\nMessageType=Confirmation\n"
                                  "CommandLine=notepad.exe|><readme.txt\nOverwriteMode=Never\nIcon=trovelin\n");
    form->MMFileConvertSFX->trigger();
    extract(out.file("pack.zip"));
    expectDoneOnly();
    expectWindowGone();
    // The conversion removes the ZIP only on success, and into the trash folder that SetUp
    // redirected.
    EXPECT_FALSE(exists(out.file("pack.zip"))) << "the ZIP went to the trash";
    ASSERT_TRUE(exists(out.file("pack.exe")));
    EXPECT_EQ(form->ZipMaster->ZipFileName(), out.file("pack.exe"));
    EXPECT_EQ(zipEntries(out.file("pack.exe")), base1Entries());
    const std::string program = testkit::readFile(out.file("pack.exe"));
    EXPECT_EQ(program.substr(0, 2), "MZ");
    // The header's strings: caption, default folder (none), command, message with its style byte.
    const std::string strings = std::string(
                                    "\x06"
                                    "My map") +
                                '\0' +
                                "\x18"
                                "notepad.exe|><readme.txt" +
                                "\x07\x02"
                                "Go on?";
    // Each string has its length in front: 6 for "My map", 0 for the folder, 0x18 = 24 for the
    // command, and 7 for the message, which is the type byte plus the six characters of "Go on?".
    EXPECT_NE(program.find(strings), std::string::npos);
    // The icon file's picture is inside the program.
    const std::string icon = packtest::iconFile(0x11);
    // An .ico file with one picture starts with a 6-byte header and a 16-byte directory entry. The
    // picture follows at offset 22, and a program stores it without that header.
    EXPECT_NE(program.find(icon.substr(22)), std::string::npos);
}

TEST_F(Extract, TheProgramExtractsTheMapsFilesUnderWine)
{
    std::string output;
    std::string wine, stub;
    // Loader and stub are chosen as a pair, because each loader is only tried with the stub of its
    // own width.
    if (testkit::runShell("/usr/lib/wine/wine --version", output) == 0 && exists(ZIPSFX_BIN)) {
        wine = "/usr/lib/wine/wine", stub = ZIPSFX_BIN;
    } else if (testkit::runShell("/usr/lib/wine/wine64 --version", output) == 0 && exists(ZIPSFX64_BIN)) {
        // Where 32-bit programs cannot start, the stub's 64-bit build stands in.
        wine = "/usr/lib/wine/wine64", stub = ZIPSFX64_BIN;
    } else {
        GTEST_SKIP() << "wine or the stub is missing";
    }
    app.write("ZIPSFX.BIN", testkit::readFile(stub));
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + install.path() +
                                  "\n[SFX]\nCaption=Base1\nMessage=Install?\nMessageType=Confirmation\n"
                                  "OverwriteMode=Always\nIcon=sfx\n");
    form->MMFileConvertSFX->trigger();
    extract(out.file("Base1.zip"));
    expectDoneOnly();
    ASSERT_TRUE(exists(out.file("Base1.exe")));

    testkit::TempDir target;
    // "start /wait" is needed because cmd does not wait for a windowed program by itself. The
    // redirection stands before echo so that a digit next to ">" is not read as a handle number.
    // "exit /b 0" makes cmd succeed, and the program's own result is told by rc.txt alone.
    const std::string batch = "@echo off\r\nstart /wait " + windowsPath(out.file("Base1.exe")) +
                              " /S /D=" + windowsPath(target.path() + "/kingpin") +
                              " /L=" + windowsPath(target.file("log.txt")) + "\r\n>" +
                              windowsPath(target.file("rc.txt")) + " echo %ERRORLEVEL%\r\nexit /b 0\r\n";
    testkit::writeFile(out.file("run.bat"), batch);
    ::mkdir(PACK_WINEPREFIX, 0700);
    // The overrides switch off mscoree and mshtml, so a new prefix does not stop to offer their
    // installation. The timeout ends a program that waits for an answer nobody gives.
    ASSERT_EQ(testkit::runShell(std::string("WINEPREFIX='") + PACK_WINEPREFIX +
                                    "' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 " + wine +
                                    " cmd /c '" + windowsPath(out.file("run.bat")) + "'",
                                output),
              0)
        << output;
    // Checked before the value is read: without the file the batch never got past the program.
    ASSERT_TRUE(exists(target.file("rc.txt"))) << output;
    EXPECT_EQ(std::atoi(testkit::readFile(target.file("rc.txt")).c_str()), 0)
        << (exists(target.file("log.txt")) ? testkit::readFile(target.file("log.txt")) : "");
    EXPECT_EQ(filesUnder(target.path() + "/kingpin"),
              (std::vector<std::string>{"./main/maps/Base1.bsp", "./main/sound/my/beep.wav",
                                        "./main/textures/custom/door.tga"}));
    for (const char* name : {"main/maps/Base1.bsp", "main/sound/my/beep.wav", "main/textures/custom/door.tga"})
        EXPECT_EQ(testkit::readFile(target.path() + "/kingpin/" + name), testkit::readFile(install.file(name))) << name;
}

// The window and 'trovelin-cli pack' set their components up alike: the same
// install gives the same archive, byte for byte (level, folder names, a
// picture stored as it is), and with the same [SFX] settings the same program.
TEST_F(Extract, TheCommandLineToolPacksAndConvertsAsTheWindowDoes)
{
    using testkit::shellQuote;
    const std::string picture = install.file("main/pics/shot.png");
    // A run of 4000 equal bytes deflates to almost nothing, so the archives would differ plainly
    // if only one side stored the picture as it is.
    testkit::writeFile(picture, std::string(4000, 'P'));
    form->intake().custom.add("/main/pics/shot.png");
    // Runs the tool from the application's folder, where the settings and later the stub lie.
    // "more" is put into the command unquoted, so it has to be shell text with a leading space,
    // such as " --sfx".
    const auto cliPack = [&](const std::string& archive, const std::string& more) {
        std::string output;
        const int code =
            testkit::runShell("cd " + shellQuote(app.path()) + " && " + shellQuote(TROVELIN_CLI) + " pack --install " +
                                  shellQuote(install.path()) + " " + shellQuote(install.file("main/maps/Base1.bsp")) +
                                  " --insert " + shellQuote(picture) + " -o " + shellQuote(archive) + more,
                              output);
        EXPECT_EQ(code, 0) << output;
    };
    extract(out.file("window.zip"));
    expectDoneOnly();
    cliPack(out.file("cli.zip"), "");
    // The files are compared inside EXPECT_TRUE, as EXPECT_EQ would print both binaries on a
    // mismatch.
    EXPECT_TRUE(testkit::readFile(out.file("cli.zip")) == testkit::readFile(out.file("window.zip")));

    if (!exists(ZIPSFX_BIN)) GTEST_SKIP() << "the stub was not built";
    app.write("ZIPSFX.BIN", testkit::readFile(ZIPSFX_BIN));
    prompts.shown.clear();
    form->MMFileConvertSFX->trigger();
    // Both archives exist from the first half, so the window and the tool each update their own
    // before converting it. The settings have no [SFX] section here, so the two programs are built
    // from the defaults.
    extract(out.file("window.zip"));
    expectDoneOnly();
    cliPack(out.file("cli.zip"), " --sfx");
    ASSERT_TRUE(exists(out.file("window.exe")));
    EXPECT_TRUE(testkit::readFile(out.file("cli.exe")) == testkit::readFile(out.file("window.exe")));
}
