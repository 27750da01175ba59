#pragma once
// "Setup Path": the three folders of the [Path] section. Its OK is the only
// place that writes them, and the only way to close it on purpose.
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
    // Opens the folder chooser on start (the working directory when empty)
    // and puts where it ended into field, however it was closed.
    void choosePath(QLineEdit* field, const QString& caption, const QString& start);

    TMainForm& m_owner;
};
