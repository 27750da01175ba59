#pragma once
// "Packing into ZIP": the file being packed, a bar for it and one for the
// whole batch, and the batch's size and file count. It shows, and the main
// window's progress handler moves it; its "Cancel" button asks the main
// window to stop the run (cancelClicked). Closing it merely hides it, and the
// packing goes on.
#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TProgressForm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressForm(QWidget* owner);

    QLabel* Label1;
    QLabel* FileBeingZipped;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QLabel* Label3;
    QProgressBar* ProgressBar2;
    QStatusBar* StatusBar1;
    QLabel* Panel0; // StatusBar1's two panels
    QLabel* Panel1;
    QPushButton* BtnCancel;

    // A position outside 1 to 10001 shows as the nearer end.
    static void setBar(QProgressBar* bar, int32_t position);

signals:
    void cancelClicked();

protected:
    void showEvent(QShowEvent* event) override;
};
