/*
 * Offers the file system roots and keeps the choice in step with a linked folder list, in both
 * directions: choosing a root opens it in the list, and a folder change there selects the root
 * that holds it.
 */
#include "DriveComboBox.h"

#include "DirectoryListBox.h"
#include "QtText.h"
#include "platform/Folders.h"

#include <QDir>

namespace platform::qt {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const std::string& root : platform::fileSystemRoots()) {
        const QString path = fromNativePath(root);
        addItem(icon, QDir::toNativeSeparators(path), path);
    }
    // activated comes only from the user's choice, not from setCurrentIndex, so followDirectory
    // does not send the list back to the root.
    connect(this, &QComboBox::activated, this, &DriveComboBox::driveChosen);
}

void DriveComboBox::setDirList(DirectoryListBox* list)
{
    if (m_dirList) disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = list;
    if (!list) return;
    connect(list, &DirectoryListBox::directoryChanged, this, &DriveComboBox::followDirectory);
    followDirectory(list->directory());
}

QString DriveComboBox::drive() const { return currentData().toString(); }

void DriveComboBox::driveChosen(int index)
{
    if (m_dirList) m_dirList->setDirectory(itemData(index).toString());
}

void DriveComboBox::followDirectory(const QString& dir)
{
    std::vector<std::string> roots;
    for (int i = 0; i < count(); ++i) roots.push_back(toNativePath(itemData(i).toString()));
    // roots follows the item order, so the result serves as the item index; without a match the
    // selection stays.
    if (const std::optional<size_t> root = platform::rootHolding(roots, toNativePath(dir))) setCurrentIndex(int(*root));
}

} // namespace platform::qt
