#pragma once
// "Insert Files": adds files the map analysis does not list to the custom
// list, picked in the game's folders below the install path.
#include <QDialog>

#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TMainForm;

namespace platform::qt {
class DirectoryListBox;
class FileListBox;
} // namespace platform::qt

class TInsertDialog : public QDialog {
    Q_OBJECT
public:
    explicit TInsertDialog(TMainForm& owner);

    platform::qt::DirectoryListBox* DirectoryListBox;
    platform::qt::FileListBox* FileListBox;
    QPlainTextEdit* Memo;
    QLabel* Label1;
    QLabel* LblPreceding;
    QPushButton* BtnCancel;
    QPushButton* BtnOK;

    // The [Path] KingpinInstallPath value, read once when the dialog opened.
    const std::string& installPath() const { return m_installPath; }

public slots:
    void FormCreate();
    void DirectoryListBoxChange();
    void BtnOKClick();
    void BtnCancelClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setPrefix(std::optional<std::string> prefix);
    // The file list or, outside the install path, the "Sorry" text.
    void showFiles(bool inside);

    TMainForm& m_owner;
    std::string m_installPath;
    // The folder part of the entries OK adds; nothing while the open folder
    // does not count as lying under the install path.
    std::optional<std::string> m_prefix;
};
