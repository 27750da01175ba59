#pragma once
// "Packing into ZIP": the file being packed, a bar for it and one for the
// whole batch, and the batch's size and file count. It is shown without
// holding up the main window (show(owner)), whose progress handler moves it;
// its "Cancel" asks the main window to stop the run (onCancel). Escape and
// the close box merely hide it, and the packing goes on.
//
// The controls' ids by their names: macros for windres, the class's own
// constants for C++, so that windows sharing a name (Label1, BtnCancel) can
// be used side by side.
#ifdef RC_INVOKED
#define FileBeingZipped 3501
#define ProgressBar1 3502
#define ProgressBar2 3503
#define StatusBar1 3504
#define BtnCancel 3505
#else
#include "app/win/Dialog.h"

#include <functional>
#include <string>

class TProgressForm : public win::Dialog {
public:
    enum Control : int { FileBeingZipped = 3501, ProgressBar1, ProgressBar2, StatusBar1, BtnCancel };

    TProgressForm();

    // The file being packed (UTF-8).
    void setFile(std::string name);
    // The bars' positions, packaging::BarMin to BarMax; one outside shows as
    // the nearer end.
    void setBar1(int position);
    void setBar2(int position);
    // The status bar's two panels: the batch's size and its file count.
    void setPanel0(std::string text);
    void setPanel1(std::string text);
    // The file and both panels empty, both bars at the start: the batch ended.
    void clear();

    // Called by "Cancel", once: the button is disabled then.
    std::function<void()> onCancel;

    void BtnCancelClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};
#endif
