/*
 * Declares a dialog that owns its child widgets as their Qt parent, so the public pointers stay
 * usable while the dialog lives.
 */
#pragma once
// "About TROVELIN": name, version, credit line and two links.
#include "AboutCredits.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* owner);

    QLabel* Image1;
    QLabel* Software;
    QLabel* Label1;
    QLabel* Author;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label4;
    QPushButton* BtnOK;

public slots:
    void Label3Click();
    void Label4Click();
    void BtnOKClick();

protected:
    // Receives the events of Label3 and Label4 before they do.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
