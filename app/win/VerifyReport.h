#pragma once
// "Verification Report": a release checked as a player's game loads it. What
// was checked above, the findings in a list (kind, file, map, why) worst
// first, then the notes of a comparison. "Copy" and Ctrl+C copy the selected
// rows (every row when none is) as trovelin-cli verify prints them; Enter
// and Escape close it. The Win32 twin of app/VerifyReport.h; the rows, their
// order and the copied text are verify/'s.

// The controls' ids, named as the controls are; macros only where this
// window's ids are wanted (VerifyReport.rc, which undefines them again, and
// VerifyReport.cpp), as other windows have controls of the same names.
#ifdef TVERIFYFORM_IDS
#define LblSummary 4001
#define Findings 4002
#define BtnCopy 4003
#define BtnClose 4004
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"
#include "verify/Verify.h"

#include <string>
#include <vector>

class TVerifyForm : public win::Dialog {
public:
    // release: the file checked, named in the summary.
    TVerifyForm(const verify::Report& report, std::string release);
    ~TVerifyForm() override;

    // The rows selected (every row when none is), a line each, the four
    // columns tab-separated.
    std::string selectedText() const;
    // Puts selectedText() on the clipboard (Ctrl+C in the list does the same).
    void BtnCopyClick();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;
    INT_PTR onMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void layOut() override;

    std::string m_heading;
    std::vector<verify::Row> m_rows;
};
#endif
