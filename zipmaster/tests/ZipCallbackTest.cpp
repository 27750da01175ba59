// The library's callback, driven with hand-made records: each action code,
// its events and its reply, the item text rule, the cancel rule and the
// password prompts.
#include "TestSupport.h"
#include "zipmaster/ZipPasswordDlg.h"
#include "platform/Hooks.h"

#include <cstring>

namespace {

using namespace zipmaster;

// One OnProgress event as the handler received it. The defaulted comparison lets a whole list of
// events be checked at once, so a missing or extra event fails as well as a wrong value.
struct Progress {
    ProgressType type;
    std::string name;
    int32_t size;
    bool operator==(const Progress&) const = default;
};

// Puts recording handlers on the component and sends hand-made records through the static
// callback, which reaches the component through the record's Caller. Tests read the outcome from
// three places: the recorded events, the component's own state, and the reply left in the record.
class CallbackTest : public ziptest::ComponentTest {
protected:
    CallbackTest()
    {
        zm.OnProgress = [this](TZipMaster* s, ProgressType t, const std::string& n, int32_t size) {
            EXPECT_EQ(s, &zm);
            progress.push_back({t, n, size});
        };
        zm.OnMessage = [this](TZipMaster*, int32_t err, const std::string& text) {
            libraryMessages.push_back({err, text});
        };
        // The runner is set for the whole process and captures this fixture, so the destructor has
        // to take it out again before the next test.
        SetPasswordDialogRunner([this](const PasswordDialogRequest& r, std::string& text) {
            dialogs.push_back(r);
            // A dialog with no prepared answer is still recorded, gets 2 and leaves the text
            // alone. The test on empty also keeps front() from being called on an empty list.
            if (dialogAnswers.empty()) return 2;
            // The pair is copied out here, so erasing it from the list on the next line does not
            // touch the values still in use.
            auto [result, entered] = dialogAnswers.front();
            dialogAnswers.erase(dialogAnswers.begin());
            text = entered;
            return result;
        });
    }
    ~CallbackTest() override { SetPasswordDialogRunner({}); }

    ZipCallbackRec record(int32_t action, int32_t arg1 = 0, int32_t arg2 = 0, const std::string& text = {})
    {
        // The zeroing matters: it ends a text shorter than the field and leaves members such as
        // IsZipCall at 0 unless a test sets them.
        ZipCallbackRec r{};
        r.Caller = &zm;
        r.ActionCode = action;
        r.Arg1 = arg1;
        r.Arg2 = arg2;
        std::memcpy(r.Text, text.data(), std::min(text.size(), sizeof r.Text));
        return r;
    }
    // The record is taken by reference because the reply comes back in its ActionCode, Arg1, Arg2
    // and Text.
    int32_t call(ZipCallbackRec& r) { return TZipMaster::ZipDllCallback(&r); }

    std::vector<Progress> progress;
    std::vector<std::pair<int32_t, std::string>> libraryMessages;
    std::vector<PasswordDialogRequest> dialogs;
    // Pairs of dialog result and entered text, used up from the front, one for each dialog.
    std::vector<std::pair<int, std::string>> dialogAnswers;
};

TEST_F(CallbackTest, ProgressActions)
{
    struct Case {
        int32_t action, arg2;
        std::string text;
        std::vector<Progress> expected;
    };
    // The first two rows show that blanks, tabs and line ends after the name are cut. Action 3
    // drops its 99, and the numbers 0, 14 and -3 give no event but still return 0.
    const Case cases[] = {
        {1,
         1234,
         "/main/sound/x.wav   ",
         {{ProgressFileBegin, TZipMaster::SlashToBackslash("/main/sound/x.wav"), 1234}}},
        {1, 5, "a/b\t\r\n", {{ProgressFileBegin, TZipMaster::SlashToBackslash("a/b"), 5}}},
        {2, 77, "ignored.wav", {{ProgressBytes, "", 77}}},
        {3, 99, "x", {{ProgressBatchEnd, "", 0}}},
        {5, 300, "", {{ProgressFileTotal, "", 300}}},
        {6, 60000000, "", {{ProgressSizeTotal, "", 60000000}}},
        {0, 1, "x", {}},
        {14, 1, "x", {}},
        {-3, 1, "x", {}},
    };
    int processed = 0;
    platform::setProcessEventsHook([&] { ++processed; });
    for (const Case& c : cases) {
        progress.clear();
        ZipCallbackRec r = record(c.action, 0, c.arg2, c.text);
        EXPECT_EQ(call(r), 0);
        EXPECT_EQ(progress, c.expected) << c.action;
    }
    // The hook holds a reference to a local counter, so it is removed before the test ends.
    platform::setProcessEventsHook({});
    // One round of event processing for each record, those with unknown actions included.
    EXPECT_EQ(processed, int(std::size(cases)));
    // The total from action 6 survives the three records that follow it.
    EXPECT_EQ(zm.ReportedTotalSize(), 60000000);
}

TEST_F(CallbackTest, TheItemTextUsesThe512BytesWithoutANul)
{
    ZipCallbackRec r = record(1, 0, 1);
    // Filling the whole field leaves no terminator, so the name has to be bounded by the field's
    // size.
    std::memset(r.Text, 'n', sizeof r.Text);
    call(r);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0].name, std::string(512, 'n'));
}

TEST_F(CallbackTest, SlashesBecomeTheSeparator)
{
    EXPECT_EQ(TZipMaster::SlashToBackslash("/main/sound/x.wav", '\\'), "\\main\\sound\\x.wav");
}

TEST_F(CallbackTest, MessagesAndSkips)
{
    struct Case {
        int32_t action, arg1, arg2;
        int32_t lastErrorCode, lastDllError;
        int32_t errCode;
    };
    // The rows share one component and build on each other. 0x0102 is kept whole as the library
    // error while its low byte, 2, becomes the last error code; the second row then finds both
    // unchanged. 0x0305 gives 5 in the same way.
    const Case cases[] = {
        {4, 0x0102, 0, 2, 0x0102, 0x0102},
        {4, 0, 0, 2, 0x0102, 0}, // 0 leaves both as they were
        {11, 0x0305, 7, 5, 0x0305, 0},
    };
    // Starts at a value no row expects, so a handler that is not called shows up in the check
    // after the loop.
    int32_t skipType = -100;
    zm.OnExtractSkipped = [&](TZipMaster*, const std::string&, UnZipSkipTypes t, int32_t) { skipType = t; };
    for (const Case& c : cases) {
        libraryMessages.clear();
        ZipCallbackRec r = record(c.action, c.arg1, c.arg2, "text ");
        EXPECT_EQ(call(r), 0);
        EXPECT_EQ(zm.LastErrorCode(), c.lastErrorCode);
        EXPECT_EQ(zm.LastDllError(), c.lastDllError);
        if (c.action == 4) {
            ASSERT_EQ(libraryMessages.size(), 1u);
            EXPECT_EQ(libraryMessages[0].first, c.errCode);
            EXPECT_EQ(zm.LastMessage(), "text");
        }
    }
    // An Arg2 of 7 reaches the handler as type 6, so the number is not passed on unchanged.
    EXPECT_EQ(skipType, 6);
    EXPECT_TRUE(prompts.shown.empty()); // never a box
}

TEST_F(CallbackTest, QuestionsWithAndWithoutHandlers)
{
    // Action 7 without a handler leaves the record.
    ZipCallbackRec r = record(7, 42, 0, "old");
    call(r);
    EXPECT_EQ(r.Arg1, 42);
    EXPECT_STREQ(r.Text, "old");
    zm.OnSetNewName = [](TZipMaster*, std::string& name, bool& changed) {
        name = "new/" + name;
        changed = true;
    };
    r = record(7, 42, 0, "old");
    call(r);
    EXPECT_EQ(r.Arg1, 1);
    EXPECT_STREQ(r.Text, "new/old");

    // Action 9: 2 without a handler, DoExtract as given otherwise.
    r = record(9, 1, 2, "f");
    call(r);
    EXPECT_EQ(r.Arg1, 2);
    // The handler leaves its last argument alone, so the reply of 1 below shows that the answer
    // starts as true.
    zm.OnCRC32Error = [](TZipMaster*, const std::string&, uint32_t found, uint32_t expected, bool&) {
        EXPECT_EQ(found, 1u);
        EXPECT_EQ(expected, 2u);
    };
    r = record(9, 1, 2, "f");
    call(r);
    EXPECT_EQ(r.Arg1, 1);

    // Action 10: the flags come from Arg1 and Arg2; an untouched answer keeps its byte.
    bool sawOlder = false;
    int32_t sawIndex = -1;
    zm.OnExtractOverwrite = [&](TZipMaster*, const std::string&, bool older, bool&, int32_t index) {
        sawOlder = older;
        sawIndex = index;
    };
    // Arg1 carries two values: the upper 16 bits hold the older flag and the lower 16 the index,
    // so (1 << 16) | 7 arrives as true and 7.
    r = record(10, (1 << 16) | 7, 0x35, "f");
    call(r);
    EXPECT_TRUE(sawOlder);
    EXPECT_EQ(sawIndex, 7);
    EXPECT_EQ(r.Arg2, 0x35);
    zm.OnExtractOverwrite = [](TZipMaster*, const std::string&, bool, bool& doIt, int32_t) { doIt = false; };
    r = record(10, 0, 0x35, "f");
    call(r);
    EXPECT_EQ(r.Arg2, 0);

    // Action 12: the comment starts from the byte at offset 284.
    std::string initial;
    zm.OnFileComment = [&](TZipMaster*, const std::string&, std::string& comment, bool& changed) {
        initial = comment;
        comment = "A new comment";
        changed = true;
    };
    r = record(12, 0, 0, "f");
    // Text starts at byte 28 of the record, so offset 284 is Text[256]. The zeros after it end the
    // initial comment at one character.
    r.Text[284 - 28] = 'Q';
    call(r);
    EXPECT_EQ(initial, "Q");
    EXPECT_STREQ(r.Text, "A new comment");
    EXPECT_EQ(r.Arg1, 1);
    // The length of the new comment goes back in Arg2.
    EXPECT_EQ(r.Arg2, 13);
}

TEST_F(CallbackTest, PasswordRequests)
{
    // For adding, without a handler: two dialogs; different entries give 10104.
    dialogAnswers = {{1, "one"}, {1, "two"}};
    ZipCallbackRec r = record(8, 1, 3, "file");
    EXPECT_EQ(call(r), 0);
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].title, "Password");
    EXPECT_EQ(dialogs[0].prompt, "Enter Password ");
    EXPECT_EQ(dialogs[1].prompt, "Confirm Password ");
    EXPECT_EQ(dialogs[0].buttons, (TPasswordButtons{pwbOk, pwbCancel}));
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Error - passwords do NOT match\nPassword ignored"});
    EXPECT_EQ(r.Arg1, 0);
    EXPECT_EQ(r.Arg2, 0);

    // Matching entries; the count is kept within 15.
    dialogs.clear();
    dialogAnswers = {{1, "same"}, {1, "same"}};
    // A count of 20 comes back as 15, together with the password that both dialogs agreed on.
    r = record(8, 1, 20, "file");
    call(r);
    EXPECT_STREQ(r.Text, "same");
    EXPECT_EQ(r.Arg1, 1);
    EXPECT_EQ(r.Arg2, 15);

    // For extracting: one dialog with Cancel all; that answer ends the request.
    dialogs.clear();
    dialogAnswers = {{9, ""}};
    r = record(8, 0, 1, "file");
    EXPECT_EQ(call(r), 0);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].buttons, (TPasswordButtons{pwbOk, pwbCancel, pwbCancelAll}));
    // Cancel all is told through an ActionCode of 0, while the call itself still returns 0 and so
    // does not cancel the run.
    EXPECT_EQ(r.ActionCode, 0);
    EXPECT_EQ(r.Arg1, 0);
    EXPECT_EQ(zm.PasswordDialogResult(), 9);
    EXPECT_EQ(zm.Password(), ""); // the property is not touched
}

TEST_F(CallbackTest, AbortThroughTheHandlerStopsEveryLaterCallback)
{
    zm.OnPasswordError = [](TZipMaster*, bool isZip, std::string& pw, const std::string& file, uint32_t&,
                            TPasswordButton& action) {
        EXPECT_TRUE(isZip);
        EXPECT_EQ(file, "file");
        pw = "given";
        action = pwbAbort;
    };
    ZipCallbackRec r = record(8, 1, 1, "file");
    r.IsZipCall = 1;
    EXPECT_EQ(call(r), -1);
    EXPECT_EQ(r.Arg1, 0); // the answer emptied the password
    // Another action on a fresh record: the -1 comes from the cancel state kept in the component,
    // not from the first record.
    ZipCallbackRec later = record(2, 0, 5);
    EXPECT_EQ(call(later), -1);
    EXPECT_TRUE(zm.CancelRequested());
}

TEST_F(CallbackTest, UnattendedPromptsGiveTheirMessagesAndNoDialog)
{
    zm.SetUnattended(true);
    std::vector<int> ids;
    // Reads the code from the sender, which proves that LastErrorCode is set before the event is
    // raised: 10150 when adding, 10151 when extracting.
    zm.OnMessage = [&](TZipMaster* s, int32_t, const std::string&) { ids.push_back(s->LastErrorCode()); };
    ZipCallbackRec add = record(8, 1, 1, "f"), extract = record(8, 0, 1, "f");
    call(add);
    call(extract);
    EXPECT_EQ(ids, (std::vector<int>{10150, 10151}));
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(CallbackTest, StreamRequestResizesTheBuffer)
{
    ZipCallbackRec r = record(13, 0, 4096);
    call(r);
    EXPECT_EQ(zm.StreamBuffer().Size(), 4096);
    const auto address = reinterpret_cast<std::uintptr_t>(zm.StreamBuffer().Memory());
    // Compared as unsigned, since an address such as 0x80000000 is negative in the signed Arg2.
    if (address <= 0xFFFFFFFFu) {
        EXPECT_EQ(uint32_t(r.Arg2), uint32_t(address));
    } else {
        EXPECT_EQ(r.Arg1, 1); // an address that the 32-bit reply cannot carry
        EXPECT_EQ(r.Arg2, 0);
    }
}

TEST_F(CallbackTest, TheDialogsBoundaryNumbers)
{
    TPasswordDlg dlg;
    dlg.CreateWithButtons(&zm, {pwbCancel, pwbAbort});
    // The set names two buttons and leaves out pwbOk, yet the count is 3.
    EXPECT_EQ(dlg.ButtonCount(), 3);
    dialogAnswers = {{1, std::string(100, 'x')}};
    EXPECT_EQ(dlg.ShowPrompt("t", "p"), std::string(80, 'x'));
    // Without a runner no dialog can be shown: the text is empty and the result becomes mrCancel,
    // although the prompt before it ended with 1.
    SetPasswordDialogRunner({});
    EXPECT_EQ(dlg.ShowPrompt("t", "p"), "");
    EXPECT_EQ(dlg.ModalResult(), TPasswordDlg::mrCancel);
}

} // namespace
