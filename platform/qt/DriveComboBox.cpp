/*
 * Fills a combo box with the file system roots and links it both ways to a folder list. A user's
 * choice goes out through driveChosen, and the list's directoryChanged comes back through
 * followDirectory, which moves the selection.
 */
#include "DriveComboBox.h"

#include "DirectoryListBox.h"

#include <QDir>

namespace platform::qt {

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DriveHDIcon);
    for (const QFileInfo& root : QDir::drives()) {
        const QString path = root.absoluteFilePath();
        addItem(icon, QDir::toNativeSeparators(path), path);
    }
    if (count() == 0) addItem(icon, QDir::toNativeSeparators(QDir::rootPath()), QDir::rootPath());
    // activated comes from the user's choice and not from setCurrentIndex, so followDirectory
    // cannot set off driveChosen and loop.
    connect(this, &QComboBox::activated, this, &DriveComboBox::driveChosen);
}

void DriveComboBox::setDirList(DirectoryListBox* list)
{
    // Without this the box would go on following the old list as well as the new one.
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
    // The longest root that holds dir: with "C:/" and "C:/mnt/x/" both
    // reported, a folder under the second belongs to it.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        QString root = itemData(i).toString();
        // The slash keeps "/mnt/x" from claiming "/mnt/xy"; "/" already ends in one.
        const QString withSlash = root.endsWith(u'/') ? root : root + u'/';
        const bool holds =
            dir.compare(root, Qt::CaseInsensitive) == 0 || dir.startsWith(withSlash, Qt::CaseInsensitive);
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // When no root holds dir, the selection stays as it was.
    if (best >= 0) setCurrentIndex(best);
}

} // namespace platform::qt
