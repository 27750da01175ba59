/*
 * Runs the folder list against a real temporary tree. SetUp builds the tree, opens its top folder
 * and shows the list, since the mouse and key events need a window on screen; texts and itemFor
 * then read the rows back. Spies on directoryChanged tell opening a folder apart from merely
 * listing it. The last test links a drive box and sends a choice through it.
 */
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/DriveComboBox.h"
#include "platform/qt/testing/QtPrinters.h"
#include "testkit/Fixtures.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using platform::qt::DirectoryListBox;

namespace {

class DirectoryListBoxTest : public ::testing::Test {
protected:
    // Must stay ahead of root, whose initialiser reads its path.
    testkit::TempDir temp;
    // Symbolic links in the temp path are resolved here, so the comparisons below use a link-free
    // path.
    QString root = QDir(QString::fromStdString(temp.path())).canonicalPath();
    DirectoryListBox list;

    void SetUp() override
    {
        // "c/deeper" creates "c" as well; ".hidden" and the file "afile" are there to be left out.
        for (const char* sub : {"b", "A", ".hidden", "c/deeper"}) QDir(root).mkpath(sub);
        testkit::writeFile(temp.path() + "/afile", "not a folder");
        ASSERT_TRUE(list.setDirectory(root));
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    QStringList texts() const
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i) out << list.item(i)->text();
        return out;
    }

    QListWidgetItem* itemFor(const QString& path) const
    {
        // Null means no row has that path, which the rebuild test uses to show that a folder is
        // not listed.
        for (int i = 0; i < list.count(); ++i)
            if (DirectoryListBox::itemPath(list.item(i)) == path) return list.item(i);
        return nullptr;
    }
};

} // namespace

TEST_F(DirectoryListBoxTest, ShowsTheAncestorsThenTheVisibleSubfoldersInNameOrder)
{
    QStringList ancestors;
    // Climbs until cdUp fails at the root: "/tmp/t" gives "/", "/tmp", "/tmp/t".
    for (QDir d(root);;) {
        ancestors.prepend(d.absolutePath());
        if (!d.cdUp()) break;
    }
    // The three are "A", "b" and "c".
    ASSERT_EQ(list.count(), ancestors.size() + 3);
    for (int i = 0; i < ancestors.size(); ++i) EXPECT_EQ(DirectoryListBox::itemPath(list.item(i)), ancestors[i]);
    EXPECT_EQ(list.item(0)->text(), "/");
    EXPECT_EQ(texts().mid(ancestors.size()), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(DirectoryListBox::itemPath(list.currentItem()), root) << "the open folder is the current entry";
}

TEST_F(DirectoryListBoxTest, DoubleClickAndEnterOpenAnEntryAndTellOnce)
{
    QSignalSpy changed(&list, &DirectoryListBox::directoryChanged);
    QListWidgetItem* c = itemFor(root + "/c");
    ASSERT_NE(c, nullptr);
    list.scrollToItem(c);
    QCoreApplication::processEvents(); // item views lay out their items later
    // A double-click is a click and then the double-click event, as a mouse sends it.
    const QPoint at = list.visualItemRect(c).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(list.directory(), root + "/c");
    EXPECT_TRUE(texts().endsWith("deeper"));

    // Up again by keyboard: the temp folder is an ancestor entry now.
    list.setCurrentItem(itemFor(root));
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.directory(), root);

    // One signal for the double-click and one for Enter; the single click that precedes the
    // double-click must add none.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0][0].toString(), root + "/c");
    EXPECT_EQ(changed[1][0].toString(), root);
}

TEST_F(DirectoryListBoxTest, RefusesWhatIsNoFolderAndIgnoresTheOpenOne)
{
    QSignalSpy changed(&list, &DirectoryListBox::directoryChanged);
    EXPECT_FALSE(list.setDirectory(root + "/missing"));
    EXPECT_FALSE(list.setDirectory(root + "/afile"));
    // The path comes down to root, already open, so the call succeeds without a signal.
    EXPECT_TRUE(list.setDirectory(root + "/A/.."));
    EXPECT_EQ(list.directory(), root);
    EXPECT_EQ(changed.size(), 0);
}

TEST_F(DirectoryListBoxTest, RebuildListsANewFolderWithoutOpeningIt)
{
    QDir(root).mkdir("new");
    // Still the old rows: a folder made on disk shows up only after rebuild.
    EXPECT_EQ(itemFor(root + "/new"), nullptr);
    list.rebuild();
    EXPECT_NE(itemFor(root + "/new"), nullptr);
    EXPECT_EQ(list.directory(), root);
}

TEST_F(DirectoryListBoxTest, EnterInTheListDoesNotPressTheDialogsDefaultButton)
{
    QDialog dialog;
    auto* inDialog = new DirectoryListBox(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(inDialog);
    layout->addWidget(ok);
    inDialog->setDirectory(root);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    inDialog->setFocus();
    inDialog->setCurrentRow(inDialog->count() - 1); // "c"
    // A dialog presses its default button when the focused widget lets Enter through, so the list
    // has to consume the key.
    QTest::keyClick(inDialog, Qt::Key_Enter);
    EXPECT_EQ(inDialog->directory(), root + "/c");
    EXPECT_EQ(accepted.size(), 0);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DirectoryListBoxTest, TheDriveBoxOpensItsRootInTheLinkedList)
{
    platform::qt::DriveComboBox drives;
    ASSERT_GE(drives.count(), 1);
    drives.setDirList(&list);
    // Linking alone sets the box, as setDirList calls followDirectory at once.
    EXPECT_EQ(drives.drive(), "/");
    const int slash = drives.findData(QString("/"));
    ASSERT_GE(slash, 0);
    // Emitted by hand because setCurrentIndex does not raise activated.
    emit drives.activated(slash);
    EXPECT_EQ(list.directory(), "/");
}
