#pragma once
// The ordinary files of one folder, names only, sorted; several can be
// selected at once. Folders, hidden files and special files (devices, pipes,
// sockets, dangling links) are left out. Linked to a DirectoryListBox it
// follows the folder that list opens.
#include <QListWidget>
#include <QPointer>

namespace platform::qt {

class DirectoryListBox;

class FileListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts in the process's working directory.
    explicit FileListBox(QWidget* parent = nullptr);

    QString directory() const { return m_directory; }
    // Lists dir (relative names count from the working directory); a folder
    // that cannot be read lists nothing. The selection goes.
    void setDirectory(const QString& dir);
    // Lists the folder anew.
    void rebuild();

    // Follows list's folder from now on (and lists it at once); null unlinks.
    void setDirList(DirectoryListBox* list);
    DirectoryListBox* dirList() const { return m_dirList; }

    // The selected names, in list order.
    QStringList selectedFileNames() const;

private:
    QString m_directory;
    QPointer<DirectoryListBox> m_dirList;
};

} // namespace platform::qt
