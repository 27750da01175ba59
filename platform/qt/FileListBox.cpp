/*
 * Shows the names of the files in one folder. Each change of folder goes through setDirectory,
 * called by the constructor, by setDirList or by the linked list's directoryChanged signal, and
 * ends in rebuild, which refills the rows.
 */
#include "FileListBox.h"

#include "DirectoryListBox.h"
#include "QtText.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace platform::qt {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false); // the core sorts; the list keeps that order
    setDirectory(fromNativePath(platform::currentDirectory()));
}

void FileListBox::setDirectory(const QString& dir)
{
    // Kept absolute, so a later change of the working directory does not alter what rebuild lists.
    m_directory = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    rebuild();
}

void FileListBox::rebuild()
{
    clear();
    for (const std::string& name : platform::fileNames(toNativePath(m_directory))) addItem(toQString(name));
}

void FileListBox::setDirList(DirectoryListBox* list)
{
    // Otherwise the former list would go on changing the folder shown here.
    if (m_dirList) disconnect(m_dirList, nullptr, this, nullptr);
    m_dirList = list;
    if (!list) return;
    connect(list, &DirectoryListBox::directoryChanged, this, &FileListBox::setDirectory);
    setDirectory(list->directory());
}

QStringList FileListBox::selectedFileNames() const
{
    QStringList names;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected()) names << item(i)->text();
    return names;
}

} // namespace platform::qt
