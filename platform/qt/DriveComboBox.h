#pragma once
// The roots of the file systems the system reports (on Linux just "/"),
// linked to a DirectoryListBox: choosing one opens it there, and the box
// shows the root of whatever folder the list opens.
#include <QComboBox>
#include <QPointer>

namespace platform::qt {

class DirectoryListBox;

class DriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveComboBox(QWidget* parent = nullptr);

    void setDirList(DirectoryListBox* list);
    DirectoryListBox* dirList() const { return m_dirList; }

    // The root shown, as a path.
    QString drive() const;

private:
    void driveChosen(int index);
    void followDirectory(const QString& dir);

    QPointer<DirectoryListBox> m_dirList;
};

} // namespace platform::qt
