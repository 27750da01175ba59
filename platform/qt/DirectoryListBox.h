#pragma once
// A folder list in the old style: the open folder under all its ancestors,
// each a step further in, and its subfolders below it. A double-click or
// Enter on an entry opens it.
#include <QListWidget>

namespace platform::qt {

class DirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    // Starts in the process's working directory.
    explicit DirectoryListBox(QWidget* parent = nullptr);

    // The open folder: absolute, without a trailing separator (but the root).
    QString directory() const { return m_directory; }
    // Opens dir (relative names count from the working directory). False,
    // and nothing changes, when it is no existing folder.
    bool setDirectory(const QString& dir);
    // Lists the open folder's subfolders anew, as after creating one.
    void rebuild();

    // The folder an entry stands for.
    static QString itemPath(const QListWidgetItem* item);

signals:
    void directoryChanged(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void openItem(QListWidgetItem* item);

    QString m_directory;
};

} // namespace platform::qt
