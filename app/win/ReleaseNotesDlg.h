#pragma once
// "Release Notes": the notes of the maps in the list, filled as
// trovelin-cli readme fills them (readme/), beside the fields only the mapper
// can write. Each edit shows at once in the notes; OK keeps the fields (the
// main window takes fields() and stores author and contact), Cancel forgets
// them. The Win32 twin of app/ReleaseNotesDlg.h.

// The controls' ids, named as the controls are; macros only in
// ReleaseNotesDlg.rc (which undefines them again) and ReleaseNotesDlg.cpp.
#ifdef TRELEASENOTESDIALOG_IDS
#define LblAuthor 4301
#define EditAuthor 4302
#define LblContact 4303
#define EditContact 4304
#define LblDescription 4305
#define EditDescription 4306
#define LblCredits 4307
#define EditCredits 4308
#define LblBugs 4309
#define EditBugs 4310
#define LblPermissions 4311
#define EditPermissions 4312
#define Notes 4313
#define BtnOK IDOK
#define BtnCancel IDCANCEL
#endif

#ifndef RC_INVOKED
#include "app/win/Dialog.h"
#include "readme/ReleaseNotes.h"

#include <vector>

namespace maps {
class MapIntake;
}

class TReleaseNotesDialog : public win::Dialog {
public:
    // Shows the notes of intake's maps (read once, here) with fields.
    TReleaseNotesDialog(maps::MapIntake& intake, readme::FreeFields fields);
    ~TReleaseNotesDialog() override;

    // The free fields as last typed (kept after the window closed).
    readme::FreeFields fields() const { return m_fields; }

    // Takes the fields from the edits and fills the notes anew.
    void FieldsChange();

protected:
    bool onInit() override;
    bool onCommand(int id, int code) override;

private:
    void layOut() override;

    maps::MapIntake& m_intake;
    std::vector<readme::MapFacts> m_facts;
    readme::FreeFields m_fields;
    bool m_filling = false;
    HFONT m_fixed = nullptr;
};
#endif
