#define TRELEASENOTESDIALOG_IDS
#include "app/win/ReleaseNotesDlg.h"

#include "maps/MapIntake.h"

namespace {

// The edits of Windows break lines with CR LF; the notes and the fields have LF.
std::string withCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string withLf(std::string text)
{
    std::erase(text, '\r');
    return text;
}

} // namespace

TReleaseNotesDialog::TReleaseNotesDialog(maps::MapIntake& intake, readme::FreeFields fields)
    : win::Dialog(L"TReleaseNotesDialog"), m_intake(intake), m_facts(readme::factsOfMaps(intake)),
      m_fields(std::move(fields))
{
}

TReleaseNotesDialog::~TReleaseNotesDialog()
{
    if (m_fixed) DeleteObject(m_fixed);
}

bool TReleaseNotesDialog::onInit()
{
    // The form lines its values up in columns: a fixed-pitch font, as high as
    // the dialog's own.
    LOGFONTW look{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(handle(), WM_GETFONT, 0, 0)), sizeof look, &look);
    look.lfWeight = FW_NORMAL;
    look.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    wcscpy(look.lfFaceName, L"Courier New");
    m_fixed = CreateFontIndirectW(&look);
    SendMessageW(item(Notes), WM_SETFONT, WPARAM(m_fixed), FALSE);

    m_filling = true;
    setItemText(EditAuthor, m_fields.author);
    setItemText(EditContact, m_fields.contact);
    setItemText(EditDescription, withCrLf(m_fields.description));
    setItemText(EditCredits, withCrLf(m_fields.credits));
    setItemText(EditBugs, withCrLf(m_fields.knownBugs));
    setItemText(EditPermissions, withCrLf(m_fields.permissions));
    m_filling = false;
    FieldsChange();
    return true;
}

void TReleaseNotesDialog::FieldsChange()
{
    m_fields = {itemText(EditAuthor),          itemText(EditContact),      withLf(itemText(EditDescription)),
                withLf(itemText(EditCredits)), withLf(itemText(EditBugs)), withLf(itemText(EditPermissions))};
    setItemText(Notes, withCrLf(readme::releaseNotes(m_facts, m_intake, m_fields)));
}

bool TReleaseNotesDialog::onCommand(int id, int code)
{
    switch (id) {
    case EditAuthor:
    case EditContact:
    case EditDescription:
    case EditCredits:
    case EditBugs:
    case EditPermissions:
        if (code != EN_CHANGE) return false;
        if (!m_filling) FieldsChange();
        return true;
    default:
        return win::Dialog::onCommand(id, code);
    }
}
