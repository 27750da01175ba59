// The library's callback: each report or question of the library becomes one
// of the component's events or its password prompt, and the answer goes back
// into the record. Nothing thrown here may reach the library.
#include "ZipMstr.h"
#include "ZipPasswordDlg.h"

#include "platform/Hooks.h"

#include <algorithm>
#include <cstring>

namespace zipmaster {

namespace {

// The function-local static is built on first use, so a runner can be installed before this unit's
// own globals exist. It starts empty, and ShowPrompt tests for that.
PasswordDialogRunner& Runner()
{
    static PasswordDialogRunner runner;
    return runner;
}

// Writes text into the record's Text area: at most 511 characters and a NUL.
void PutText(ZipCallbackRec& r, const std::string& text, size_t max = ZipCallbackTextSize - 1)
{
    // Longer text is cut without notice. A caller's max has to stay at 511 or below, or the NUL
    // lands outside Text.
    const size_t n = std::min(text.size(), max);
    std::memcpy(r.Text, text.data(), n);
    r.Text[n] = '\0';
}

// The item text: up to the first NUL, at most 512 characters, without
// trailing blanks and control characters, slashes turned into separators.
std::string ItemText(const ZipCallbackRec& r)
{
    // The length test comes before the read, so a Text filled to the last byte without a NUL is
    // not overrun.
    size_t len = 0;
    while (len < size_t(ZipCallbackTextSize) && r.Text[len] != '\0') ++len;
    std::string item(r.Text, len);
    while (!item.empty() && static_cast<unsigned char>(item.back()) <= ' ') item.pop_back();
    return TZipMaster::SlashToBackslash(std::move(item));
}

} // namespace

// An empty function takes the runner out again; prompts then end as cancelled.
void SetPasswordDialogRunner(PasswordDialogRunner runner) { Runner() = std::move(runner); }

// ---------------------------------------------------------------- TPasswordDlg

void TPasswordDlg::CreateWithButtons(TZipMaster* owner, TPasswordButtons buttons)
{
    FOwner = owner;
    FButtons = buttons;
    // OK is added whatever the caller asked for, since mrOk is the one result that lets ShowPrompt
    // return text.
    FButtons.Include(pwbOk);
}

int TPasswordDlg::ButtonCount() const
{
    int k = 0;
    // Walks the enumerators by value, so every button must lie in one unbroken range from pwbOk to
    // pwbAbort.
    for (int b = pwbOk; b <= pwbAbort; ++b) k += FButtons.Contains(TPasswordButton(b)) ? 1 : 0;
    return k;
}

std::string TPasswordDlg::ShowPrompt(const std::string& title, const std::string& prompt)
{
    std::string text;
    FModalResult = mrCancel; // no dialog to show: as if closed
    if (Runner()) FModalResult = Runner()(PasswordDialogRequest{FButtons, title, prompt}, text);
    // Whatever the runner left in text is dropped unless the dialog ended with OK, so an empty
    // string can mean either a refusal or an empty entry.
    if (FModalResult != mrOk) return {};
    return text.substr(0, MaxLength);
}

// ---------------------------------------------------------------- prompts

int TZipMaster::RunPasswordDialog(const std::string& title, const std::string& prompt, TPasswordButtons buttons,
                                  std::string& text)
{
    TPasswordDlg dlg;
    dlg.CreateWithButtons(this, buttons);
    text = dlg.ShowPrompt(title, prompt);
    // Kept in the component after the dialog is gone: the Ask methods return only a string, and
    // CallbackPassword needs this value to tell a plain cancel from cancel-all or abort.
    FPasswordDialogResult = dlg.ModalResult();
    switch (FPasswordDialogResult) {
    case TPasswordDlg::mrOk:
        return pwbOk;
    case TPasswordDlg::mrCancel:
        return pwbCancel;
    case TPasswordDlg::mrCancelAll:
        return pwbCancelAll;
    // A result outside the three known ones counts as abort.
    default:
        return pwbAbort;
    }
}

// Asks twice and returns the password only when both entries are non-empty and equal. Unattended
// runs, a cancel, an empty entry and a mismatch all give an empty string, which CallbackPassword
// treats as no password.
std::string TZipMaster::AskAddPassword()
{
    if (FUnattended) {
        ReportMessage(10150);
        return {};
    }
    const std::string title = MessageText(10154, ZipMsg::MissingTextFallback);
    std::string first, second;
    if (RunPasswordDialog(title, MessageText(10155, {}), {pwbOk, pwbCancel}, first) != pwbOk || first.empty())
        return {};
    if (RunPasswordDialog(title, MessageText(10156, {}), {pwbOk, pwbCancel}, second) != pwbOk || second.empty())
        return {};
    if (first != second) {
        ReportMessage(10104);
        return {};
    }
    return second;
}

// Asks once, with no confirmation, and offers Cancel All besides Cancel. The choice between those
// two reaches the caller through FPasswordDialogResult, not through the returned string.
std::string TZipMaster::AskExtractPassword()
{
    if (FUnattended) {
        ReportMessage(10151);
        return {};
    }
    const std::string title = MessageText(10154, ZipMsg::MissingTextFallback);
    std::string text;
    if (RunPasswordDialog(title, MessageText(10155, {}), {pwbOk, pwbCancel, pwbCancelAll}, text) != pwbOk) return {};
    return text;
}

// ---------------------------------------------------------------- the callback

int32_t ZIPAPI TZipMaster::ZipDllCallback(ZipCallbackRec* record)
{
    if (!record || !record->Caller) return 0;
    // Caller is an untyped pointer, so it must have been stored as a TZipMaster pointer for this
    // cast to be valid.
    auto* zm = static_cast<TZipMaster*>(record->Caller);
    // Once a handler has thrown, the library is only asked to stop.
    if (zm->FCallbackException) return -1;
    try {
        return zm->HandleCallback(*record);
    } catch (...) {
        // The exception is stored, not lost, and its presence makes later callbacks return -1
        // before any handler runs.
        zm->FCallbackException = std::current_exception();
        return -1;
    }
}

int32_t TZipMaster::HandleCallback(ZipCallbackRec& r)
{
    // Taken before the dispatch because handlers' answers are written over the same Text area.
    const std::string item = ItemText(r);
    switch (r.ActionCode) {
    case zacItem:
        if (OnProgress) OnProgress(this, ProgressFileBegin, item, r.Arg2);
        break;
    case zacProgress:
        if (OnProgress) OnProgress(this, ProgressBytes, std::string(), r.Arg2);
        break;
    case zacEndOfBatch:
        if (OnProgress) OnProgress(this, ProgressBatchEnd, std::string(), 0);
        break;
    case zacMessage:
        CallbackMessage(r, item);
        break;
    case zacTotalFiles:
        if (OnProgress) OnProgress(this, ProgressFileTotal, std::string(), r.Arg2);
        break;
    case zacTotalSize:
        // Recorded even when no progress handler is set.
        FReportedTotalSize = r.Arg2;
        if (OnProgress) OnProgress(this, ProgressSizeTotal, std::string(), r.Arg2);
        break;
    case zacNewName:
        CallbackNewName(r, item);
        break;
    case zacPassword:
        CallbackPassword(r, item);
        break;
    case zacCRCError:
        CallbackCRCError(r, item);
        break;
    case zacOverwrite:
        CallbackOverwrite(r, item);
        break;
    case zacSkipped:
        CallbackSkipped(r, item);
        break;
    case zacComment:
        CallbackComment(r, item);
        break;
    case zacStream:
        CallbackStream(r);
        break;
    default:
        break;
    }

    // Read after the handlers, so a cancel they request counts at once, but before pending events
    // run: a cancel raised inside processEvents is not in this return value.
    const bool cancel = FCancelRequested;
    platform::processEvents();
    return cancel ? -1 : 0;
}

void TZipMaster::CallbackMessage(const ZipCallbackRec& r, const std::string& item)
{
    FLastMessage = item;
    std::string line =
        r.Arg2 > 0 && size_t(r.Arg2) <= FFSpecArgs.size() ? FFSpecArgs[size_t(r.Arg2) - 1] : std::string();
    // Arg2 is a 1-based index into FFSpecArgs, so 1 picks element 0; zero or a number past the end
    // gives an empty line. The entry is stored before OnMessage runs, so a throwing handler does
    // not lose it.
    FAddMessages.push_back({r.Arg1, item, std::move(line)});
    if (r.Arg1 != 0) {
        // The short code is the low byte: an Arg1 of 0x050C gives 12 here, while FLastDllError
        // keeps the full 1292. An Arg1 of zero leaves the earlier error standing.
        FLastErrorCode = r.Arg1 & 255;
        FLastDllError = r.Arg1;
    }
    if (OnMessage) OnMessage(this, r.Arg1, item);
}

void TZipMaster::CallbackNewName(ZipCallbackRec& r, const std::string& item)
{
    // With no handler the record goes back untouched.
    if (!OnSetNewName) return;
    std::string name = item;
    bool changed = false;
    OnSetNewName(this, name, changed);
    if (changed) {
        PutText(r, name);
        r.Arg1 = 1;
    } else {
        r.Arg1 = 0;
    }
}

void TZipMaster::CallbackPassword(ZipCallbackRec& r, const std::string& item)
{
    std::string password;
    uint32_t count = uint32_t(r.Arg2);
    TPasswordButton answer = pwbOk;
    if (OnPasswordError) {
        // Cleared because no dialog runs on this path, and a result left from an earlier prompt
        // would otherwise be acted on below.
        FPasswordDialogResult = 0;
        OnPasswordError(this, r.IsZipCall != 0, password, item, count, answer);
        if (answer != pwbOk) password.clear();
        // Puts the handler's answer in the same codes that the tests at the end check for the
        // dialog path.
        if (answer == pwbCancelAll) FPasswordDialogResult = 9;
        if (answer == pwbAbort) FPasswordDialogResult = 3;
    } else {
        password = (r.Arg1 & 1) ? AskAddPassword() : AskExtractPassword();
    }
    if (!password.empty()) {
        PutText(r, password, 80);
        r.Arg1 = 1;
    } else {
        count = 0;
        r.Arg1 = 0;
    }
    // The count goes back capped at 15: 20 becomes 15, and so does a negative Arg2 from the
    // library, which turns into a huge unsigned number.
    r.Arg2 = int32_t(count > 15 ? 15 : count);
    if (FPasswordDialogResult == 9) r.ActionCode = 0;
    // HandleCallback reads this flag after the switch, so the same callback already returns -1.
    if (FPasswordDialogResult == 3) FCancelRequested = true;
}

void TZipMaster::CallbackCRCError(ZipCallbackRec& r, const std::string& item)
{
    if (OnCRC32Error) {
        bool doExtract = true;
        OnCRC32Error(this, item, uint32_t(r.Arg1), uint32_t(r.Arg2), doExtract);
        r.Arg1 = doExtract ? 1 : 0;
    } else {
        // With no handler the reply is 2, distinct from a handler's yes (1) or no (0).
        r.Arg1 = 2;
    }
}

void TZipMaster::CallbackOverwrite(ZipCallbackRec& r, const std::string& item)
{
    if (!OnExtractOverwrite) return;
    const uint8_t startByte = uint8_t(r.Arg2 & 0xFF);
    const bool start = startByte != 0;
    bool doOverwrite = start;
    // Arg1 packs two values: 0x10005 passes 1 from bit 16 and 5 from the low 16 bits.
    OnExtractOverwrite(this, item, (r.Arg1 >> 16) & 1, doOverwrite, r.Arg1 & 0xFFFF);
    // A Boolean left as it was keeps the byte it was read from.
    r.Arg2 = doOverwrite == start ? startByte : (doOverwrite ? 1 : 0);
}

void TZipMaster::CallbackSkipped(const ZipCallbackRec& r, const std::string& item)
{
    if (r.Arg1 != 0) {
        FLastErrorCode = r.Arg1 & 255;
        FLastDllError = r.Arg1;
    }
    // The low byte is the skip type plus one, so 3 becomes type 2 and 0 becomes -1.
    if (OnExtractSkipped) OnExtractSkipped(this, item, UnZipSkipTypes(int32_t(uint8_t(r.Arg2 & 0xFF)) - 1), r.Arg1);
}

void TZipMaster::CallbackComment(ZipCallbackRec& r, const std::string& item)
{
    if (!OnFileComment) return;
    // The one character the record holds at byte 284, inside Text.
    const char first = r.Text[284 - 28];
    std::string comment = first ? std::string(1, first) : std::string();
    bool changed = false;
    OnFileComment(this, item, comment, changed);
    PutText(r, changed && !comment.empty() ? comment : std::string());
    r.Arg1 = changed ? 1 : 0;
    // Capped like PutText, so a changed comment of 600 characters is reported as the 511 that were
    // stored.
    r.Arg2 = int32_t(std::min<size_t>(comment.size(), 511));
}

void TZipMaster::CallbackStream(ZipCallbackRec& r)
{
    // A failed resize is caught here, so it becomes a refusal in the record instead of a stored
    // exception that stops the whole run.
    bool ok = true;
    try {
        FStreamBuffer->SetSize(r.Arg2);
    } catch (...) {
        ok = false;
    }
    // The reply carries the memory's address in a 32-bit field; where an
    // address does not fit, the request fails rather than hand over half.
    const auto address = reinterpret_cast<std::uintptr_t>(FStreamBuffer->Memory());
    if (!ok || address > 0xFFFFFFFFu) {
        r.Arg1 = 1;
        r.Arg2 = 0;
    }
    // An Arg1 of 1 marks refusal, so the address is written only for other values and the zero set
    // above survives.
    if (r.Arg1 != 1) r.Arg2 = int32_t(uint32_t(address));
}

} // namespace zipmaster
