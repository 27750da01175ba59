#define TRELEASENOTESDIALOG_IDS
#include "app/win/ReleaseNotesDlg.h"

#include "maps/MapIntake.h"

#include <algorithm>

namespace {

// In dialog units, as the template has them: the notes begin right of the
// fields, which end above the buttons.
constexpr int Margin = 7, Gap = 4, ButtonWidth = 50, ButtonHeight = 14, NotesLeft = 234, FieldsBottom = 189;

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

    // Never smaller than the fields and the buttons; never larger than the screen.
    makeResizable(NotesLeft + 80, FieldsBottom + Gap + ButtonHeight + Margin);
    return true;
}

void TReleaseNotesDialog::layOut()
{
    RECT units{Margin, Gap, ButtonWidth, ButtonHeight}, notesLeft{NotesLeft, 0, 0, 0};
    MapDialogRect(handle(), &units);
    MapDialogRect(handle(), &notesLeft);
    const int margin = units.left, gap = units.top, buttonWidth = units.right, buttonHeight = units.bottom;
    const int left = notesLeft.left;
    RECT client;
    GetClientRect(handle(), &client);
    const int buttonsTop = client.bottom - margin - buttonHeight;
    MoveWindow(item(Notes), left, margin, std::max(0, int(client.right) - margin - left),
               std::max(0, buttonsTop - gap - margin), TRUE);
    MoveWindow(item(BtnCancel), client.right - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight, TRUE);
    MoveWindow(item(BtnOK), client.right - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth, buttonHeight, TRUE);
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
