#pragma once
// The small "Loading..." window shown while the main window is being made.
#include <QWidget>

class QLabel;

class TLoadForm : public QWidget {
    Q_OBJECT
public:
    // Without owner: it is never the application's main window.
    TLoadForm();

    QLabel* Label1;

    // Shows the window and paints it before returning: the start-up that
    // follows keeps the message loop from running until the main window
    // exists, so nothing would paint it later.
    void showAndPaint();
};
