#pragma once
// "Setup Path": the three folders of the [Path] section. Its OK is the only
// place that writes them, and the only way to close it on purpose.
#include "platform/PathSetup.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TMainForm;

class TPathForm : public QDialog {
    Q_OBJECT
public:
    explicit TPathForm(TMainForm& owner);

    QLabel* Label1;
    QLabel* Label4;
    QLineEdit* EditInstall;
    QLabel* Label2;
    QLineEdit* EditExtract;
    QLabel* Label3;
    QLineEdit* EditMap;
    QPushButton* BtnOK;
    QPushButton *BitBtnInstall, *BitBtnExtract, *BitBtnMap;

public slots:
    void FormCreate();
    void BtnOKClick();
    void BitBtnInstallClick();
    void BitBtnExtractClick();
    void BitBtnMapClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The fields as typed.
    platform::PathSettings fields() const;
    // Opens the folder chooser where which starts and puts where it ended
    // into field, however it was closed.
    void choosePath(QLineEdit* field, platform::PathChooser which);

    TMainForm& m_owner;
};
