// The password window, driven by keys and clicks as a user would, through
// the archive component's own calls.
#include "AppFixture.h"
#include "packaging/qt/PasswordDlg.h"

#include "zipmaster/ZipMstr.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace zipmaster;
using platform::qt::ModalScript;

namespace {

// Opens the real window by way of RunPasswordDialog. The runner is set by a free function and not
// on zm, so the constructor puts the window's runner in and the destructor takes it out with an
// empty one, or it would still be in place for the next test.
class PasswordWindow : public ::testing::Test {
protected:
    PasswordWindow() { SetPasswordDialogRunner(packaging::runPasswordWindow); }
    ~PasswordWindow() override { SetPasswordDialogRunner({}); }

    // RunPasswordDialog with the window, acted on by act once it shows.
    int ask(TPasswordButtons buttons, const std::function<void(TPasswordForm&)>& act, std::string& text)
    {
        // The step has to be in the script before RunPasswordDialog is called, because that call
        // returns only once act has closed the window.
        ModalScript script;
        script.on<TPasswordForm>([&](TPasswordForm& form) { act(form); });
        // Text left in the variable shows that a cancelled dialog empties it: the ways out that
        // expect an empty string would pass by chance if it began empty.
        text = "left from before";
        const int answer = zm.RunPasswordDialog("Password", "Enter Password ", buttons, text);
        EXPECT_TRUE(script.done());
        return answer;
    }

    TZipMaster zm;
};

// Keys for any characters, also those QTest::keyClicks knows no key for.
void type(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct Layout {
    TPasswordButtons buttons;
    std::vector<QString> captions;
};

} // namespace

// Each measure follows from the number k of buttons shown, OK included, on a pitch of 124 pixels.
// With two buttons the window is 124 * 2 + 35 = 283 wide, and with four it is 531.
TEST_F(PasswordWindow, IsLaidOutByItsButtonCount)
{
    // OK is there even when nothing or only Abort is asked for, and the order asked plays no part:
    // Cancel all before Cancel still comes out as Cancel, Cancel all.
    const Layout layouts[] = {
        {{}, {"&Ok"}},
        {{pwbOk, pwbCancel}, {"&Ok", "&Cancel"}},
        {{pwbAbort}, {"&Ok", "Abort"}},
        {{pwbCancelAll, pwbCancel}, {"&Ok", "&Cancel", "Cancel all"}},
        {{pwbOk, pwbCancel, pwbCancelAll, pwbAbort}, {"&Ok", "&Cancel", "Cancel all", "Abort"}},
    };
    for (const Layout& l : layouts) {
        const TPasswordForm form(nullptr, l.buttons);
        const int k = int(l.captions.size());
        SCOPED_TRACE(k);
        EXPECT_EQ(form.size(), QSize(124 * k + 35, 137));
        EXPECT_EQ(form.minimumSize(), form.maximumSize()); // a dialog border: no resizing
        EXPECT_EQ(form.font().family(), "Arial");
        EXPECT_EQ(form.font().pixelSize(), 12);
        EXPECT_TRUE(form.font().bold());
        EXPECT_EQ(form.Label->geometry(), QRect(20, 8, 297, 18));
        EXPECT_FALSE(form.Label->wordWrap());
        EXPECT_EQ(form.Edit->geometry().topLeft(), QPoint(20, 40));
        // The edit begins at 20 and so ends at 124 * k + 10, level with the last button: for k = 2
        // both end at 258, since 124 + 20 + 114 = 258.
        EXPECT_EQ(form.Edit->width(), 124 * k - 10);
        EXPECT_EQ(form.Edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.Edit->maxLength(), 80);
        const QList<QPushButton*> buttons = form.findChildren<QPushButton*>();
        // The loop below indexes by j, so a wrong count has to stop the test here. It also takes
        // the children to come in left-to-right order.
        ASSERT_EQ(buttons.size(), k);
        for (int j = 0; j < k; ++j) {
            EXPECT_EQ(buttons[j]->text(), l.captions[j]);
            EXPECT_EQ(buttons[j]->geometry(), QRect(124 * j + 20, 72, 114, 28));
            EXPECT_FALSE(buttons[j]->icon().isNull());
        }
        EXPECT_TRUE(form.BtnOk->isDefault());
        EXPECT_EQ(form.BtnCancel != nullptr, l.buttons.Contains(pwbCancel));
        EXPECT_EQ(form.BtnCancelAll != nullptr, l.buttons.Contains(pwbCancelAll));
        EXPECT_EQ(form.BtnAbort != nullptr, l.buttons.Contains(pwbAbort));
    }
}

// Every way out, with the answer of RunPasswordDialog, the modal result it
// keeps and the text it gives: typed text only on OK.
TEST_F(PasswordWindow, EachButtonAndKeyGivesItsAnswer)
{
    // Two numberings for one way out: answer is what RunPasswordDialog returns, modalResult what
    // zm keeps afterwards. Cancel all, for one, gives 2 and 9.
    struct Way {
        const char* what;
        TPasswordButtons buttons;
        std::function<void(TPasswordForm&)> act;
        int answer, modalResult;
        std::string text;
    };
    const TPasswordButtons all{pwbCancel, pwbCancelAll, pwbAbort};
    const Way ways[] = {
        {"OK", all, [](TPasswordForm& f) { f.BtnOk->click(); }, 0, 1, "s3cret"},
        {"Enter", all, [](TPasswordForm& f) { QTest::keyClick(f.Edit, Qt::Key_Return); }, 0, 1, "s3cret"},
        {"Cancel", all, [](TPasswordForm& f) { f.BtnCancel->click(); }, 1, 2, ""},
        {"Cancel all", all, [](TPasswordForm& f) { f.BtnCancelAll->click(); }, 2, 9, ""},
        {"Abort", all, [](TPasswordForm& f) { f.BtnAbort->click(); }, 3, 3, ""},
        {"Escape", all, [](TPasswordForm& f) { QTest::keyClick(f.Edit, Qt::Key_Escape); }, 1, 2, ""},
        {"close box", all, [](TPasswordForm& f) { platform::qt::closeBySystem(f); }, 1, 2, ""},
        // Without a Cancel button, Escape and the close box still cancel.
        {"Escape, OK alone", {}, [](TPasswordForm& f) { QTest::keyClick(f.Edit, Qt::Key_Escape); }, 1, 2, ""},
        {"close box, OK and Abort", {pwbAbort}, [](TPasswordForm& f) { platform::qt::closeBySystem(f); }, 1, 2, ""},
    };
    for (const Way& way : ways) {
        std::string text;
        const int answer = ask(
            way.buttons,
            [&](TPasswordForm& f) {
                EXPECT_EQ(f.windowTitle(), "Password");
                EXPECT_EQ(f.Label->text(), "Enter Password ");
                // Typed before every way out, so the cancelling rows show that a password already
                // entered is dropped and not merely missing.
                QTest::keyClicks(f.Edit, "s3cret");
                EXPECT_EQ(f.Edit->displayText(), "******");
                way.act(f);
            },
            text);
        EXPECT_EQ(answer, way.answer) << way.what;
        EXPECT_EQ(zm.PasswordDialogResult(), way.modalResult) << way.what;
        EXPECT_EQ(text, way.text) << way.what;
    }
}

// At most 80 characters; and at most the 80 bytes the component hands on,
// so a password beyond ASCII is never cut behind the user's back.
TEST_F(PasswordWindow, TakesAtMost80Characters)
{
    // The 60 letters of the last case take two bytes each in UTF-8. Forty of them fill the 80
    // bytes, and the forty-first would make 82, so 40 are kept although 60 is below the limit of
    // 80 characters.
    const std::pair<QString, std::string> cases[] = {
        {QString(100, u'a'), std::string(80, 'a')},
        {QString(80, u'b'), std::string(80, 'b')},
        {QString(60, QChar(0xE9)),
         [] {
             std::string s;
             for (int i = 0; i < 40; ++i) s += "\xC3\xA9";
             return s;
         }()},
    };
    for (const auto& [typed, kept] : cases) {
        std::string text;
        EXPECT_EQ(ask(
                      {pwbCancel},
                      [&typed = typed](TPasswordForm& f) { // clang 14 captures no binding by [&]
                          type(f.Edit, typed);
                          QTest::keyClick(f.Edit, Qt::Key_Return);
                      },
                      text),
                  0);
        EXPECT_EQ(text, kept);
    }
}

// Adding asks twice and keeps the password only when both agree.
TEST_F(PasswordWindow, AskAddPasswordConfirmsInASecondWindow)
{
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    // One step for each window, used in order: the first answers the prompt to enter, the second
    // the prompt to confirm.
    ModalScript script;
    std::vector<std::string> labels;
    for (const char* typed : {"k1ngp1n", "k1ngp1n"})
        script.on<TPasswordForm>([&labels, typed](TPasswordForm& f) {
            labels.push_back(f.Label->text().toStdString());
            EXPECT_EQ(f.BtnCancelAll, nullptr);
            QTest::keyClicks(f.Edit, typed);
            f.BtnOk->click();
        });
    EXPECT_EQ(zm.AskAddPassword(), "k1ngp1n");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(labels, (std::vector<std::string>{"Enter Password ", "Confirm Password "}));
    EXPECT_TRUE(prompts.shown.empty());
}

class PasswordWindowInTheProgram : public AppTest {};

TEST_F(PasswordWindowInTheProgram, TheMainWindowInstallsIt)
{
    // With the runner emptied first, only the building of the main window can have put one in by
    // the time the form's own ZipMaster asks.
    SetPasswordDialogRunner({});
    app.writeStockLists();
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + app.path() + "\n");
    makeForm();
    script->on<TPasswordForm>([](TPasswordForm& f) {
        QTest::keyClicks(f.Edit, "x");
        f.BtnOk->click();
    });
    std::string text;
    EXPECT_EQ(form->ZipMaster->RunPasswordDialog("Password", "Enter Password ", {pwbCancel}, text), 0);
    EXPECT_EQ(text, "x");
    // PasswordWindow's destructor is not at work here, so the test empties the runner itself.
    SetPasswordDialogRunner({});
}
