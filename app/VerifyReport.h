#pragma once
// The report of a release checked as a player's game loads it: what was
// checked above, the findings in a table (kind, file, map, why), worst
// first, then the notes of a comparison. Rows copy as the command-line
// tool prints them; Enter and Escape close the window.
#include "verify/Verify.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

class TVerifyForm : public QDialog {
    Q_OBJECT
public:
    // release: the file checked, named in the summary.
    TVerifyForm(const verify::Report& report, const std::string& release, QWidget* parent = nullptr);

    QLabel* LblSummary;
    QTableWidget* Findings;
    QPushButton* BtnCopy;
    QPushButton* BtnClose;

    // The rows selected (every row when none is), a line each, the four
    // columns tab-separated.
    QString selectedText() const;

public slots:
    // Puts selectedText() on the clipboard (Ctrl+C does the same).
    void BtnCopyClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<verify::Row> m_rows;
};
