#pragma once
// The folder chooser of the path setup: pick a folder, or make one. Its
// result is the open folder of DirectoryListBox, however it was closed.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform::qt {
class DirectoryListBox;
class DriveComboBox;
} // namespace platform::qt

class TPathDialog : public QDialog {
    Q_OBJECT
public:
    // Opens in the working directory; the caption is the opener's to set.
    explicit TPathDialog(QWidget* owner);

    platform::qt::DriveComboBox* DriveComboBox;
    platform::qt::DirectoryListBox* DirectoryListBox;
    QLineEdit* CurrPath;
    QLineEdit* Edit;
    QPushButton* BtnCreate;
    QPushButton* BtnOK;

public slots:
    void FormCreate();
    void DirectoryListBoxChange();
    void BtnCreateClick();
    void BtnOKClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
