/*
 * Checks which files the list box shows, in what order, and how its selection behaves. SetUp fills
 * a temporary folder with plain files and with entries that must stay out: folders, dot names, a
 * pipe and a dangling link. One test sends real mouse clicks, and another links a DirectoryListBox
 * and then unlinks it.
 */
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/FileListBox.h"
#include "platform/qt/testing/QtPrinters.h"
#include "testkit/Fixtures.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::qt::DirectoryListBox;
using platform::qt::FileListBox;

namespace {

QStringList texts(const QListWidget& list)
{
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
    return out;
}

class FileListBoxTest : public ::testing::Test {
protected:
    testkit::TempDir temp;
    QString root = QDir(QString::fromStdString(temp.path())).canonicalPath();

    void SetUp() override
    {
        for (const char* name : {"b.txt", "A.TXT", "c", ".hidden", "sub/inner.txt", "sub/Z.pak"})
            testkit::writeFile(temp.file(name), "x");
        QDir(root).mkpath("folder");
        QDir(root).mkpath(".hiddenfolder");
        ASSERT_EQ(::mkfifo((temp.path() + "/pipe").c_str(), 0644), 0);
        // The target is relative to the link's own folder, so this one reaches b.txt and counts as
        // a file, while "gone" names nothing.
        ASSERT_EQ(::symlink("b.txt", (temp.path() + "/link.txt").c_str()), 0);
        ASSERT_EQ(::symlink("gone", (temp.path() + "/dangling").c_str()), 0);
    }
};

} // namespace

TEST_F(FileListBoxTest, ListsOrdinaryFilesOnlyByName)
{
    FileListBox files;
    files.setDirectory(root);
    EXPECT_EQ(files.directory(), root);
    EXPECT_EQ(texts(files), (QStringList{"A.TXT", "b.txt", "c", "link.txt"}))
        << "no folders, dot files, pipes or dangling links; letter case does not decide the order";
    EXPECT_EQ(files.selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(FileListBoxTest, SelectedNamesComeInListOrder)
{
    FileListBox files;
    files.setDirectory(root);
    files.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&files));
    // Lets the view finish its layout, since the clicks are aimed by item rectangles.
    QCoreApplication::processEvents();
    // Gives the centre of a row in viewport coordinates, which the clicks on the viewport need.
    const auto rectOf = [&](int row) { return files.visualItemRect(files.item(row)).center(); };
    // A range, then one more with Control held: the last one picked comes first.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, rectOf(1));
    // Shift extends from row 1, the last plain click, to row 3.
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ShiftModifier, rectOf(3));
    EXPECT_EQ(files.selectedFileNames(), (QStringList{"b.txt", "c", "link.txt"}));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, Qt::ControlModifier, rectOf(0));
    EXPECT_EQ(files.selectedFileNames(), (QStringList{"A.TXT", "b.txt", "c", "link.txt"}));
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, rectOf(2));
    EXPECT_EQ(files.selectedFileNames(), QStringList{"c"}) << "a plain click starts afresh";
}

TEST_F(FileListBoxTest, FollowsTheLinkedFolderListAndDropsTheSelection)
{
    DirectoryListBox dirs;
    ASSERT_TRUE(dirs.setDirectory(root));
    FileListBox files;
    files.setDirList(&dirs);
    EXPECT_EQ(files.directory(), root) << "linking lists the folder at once";
    files.selectAll();
    // All four rows are selected first, so the empty selection after the folder changes proves
    // something.
    ASSERT_EQ(files.selectedFileNames().size(), 4);

    ASSERT_TRUE(dirs.setDirectory(root + "/sub"));
    EXPECT_EQ(files.directory(), root + "/sub");
    // Plain byte order would put "Z.pak" first, as capitals come before small letters there.
    EXPECT_EQ(texts(files), (QStringList{"inner.txt", "Z.pak"}));
    EXPECT_TRUE(files.selectedFileNames().isEmpty());

    files.setDirList(nullptr);
    ASSERT_TRUE(dirs.setDirectory(root));
    EXPECT_EQ(files.directory(), root + "/sub") << "unlinked, it stays";
}

TEST_F(FileListBoxTest, AFolderThatIsGoneListsNothing)
{
    FileListBox files;
    // The constructor has already listed the working directory, so a count of 0 also shows that
    // old rows are cleared.
    files.setDirectory(root + "/missing");
    EXPECT_EQ(files.count(), 0);
}
