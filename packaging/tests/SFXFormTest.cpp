/*
 * Drives the SFX Options window through its own controls and checks what it shows, what it asks
 * and what it writes. Settings and icon files are put in place before the form is built, because
 * the form reads them as it opens. From then on the controls hold the choices, and only OK puts
 * them into the [SFX] section of trovelin.ini. File choices are queued in prompts before the click
 * that asks for them, and messages are read from it afterwards. The last two tests cover opening
 * from the main window and a failing write.
 */
#include "AppFixture.h"
#include "packaging/qt/SFX.h"
#include "TestIcons.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/Error.h"
#include "platform/Paths.h"

#include <sys/stat.h>
#include <unistd.h>

using platform::Icon;

namespace {

// The style, overwrite and icon choices as the window shows them.
std::vector<std::string> choices(const TSFXForm& f)
{
    // The pairs run style, overwrite, icon. With one button checked in each group the result has
    // three names, such as RBOk, RBConfirm, RBTrovelin, and the icon choice is the last one, which
    // a test below relies on.
    std::vector<std::string> out;
    const std::pair<QRadioButton*, const char*> buttons[] = {{f.RBOk, "RBOk"},
                                                             {f.RBOkCancel, "RBOkCancel"},
                                                             {f.RBYesNo, "RBYesNo"},
                                                             {f.RBConfirm, "RBConfirm"},
                                                             {f.RBAlways, "RBAlways"},
                                                             {f.RBNever, "RBNever"},
                                                             {f.RBTrovelin, "RBTrovelin"},
                                                             {f.RBSfx, "RBSfx"},
                                                             {f.RBCustom, "RBCustom"}};
    for (const auto& [button, name] : buttons)
        if (button->isChecked()) out.push_back(name);
    return out;
}

// Puts three loadable icons in the folder the form is opened on: one for each built-in choice and
// other.ico as the user's own. SetUp only writes files, so a test may call it again to bring back
// an icon it removed.
class SFXForm : public AppTest {
protected:
    void SetUp() override
    {
        app.write("trovelin.ico", packtest::iconFile(0x11));
        app.write("sfx.ico", packtest::iconFile(0x22));
        app.write("other.ico", packtest::iconFile(0x33));
    }
    std::unique_ptr<TSFXForm> open() { return std::make_unique<TSFXForm>(nullptr, app.path()); }
    std::string ini() const { return testkit::readFile(app.ini()); }
};

} // namespace

TEST_F(SFXForm, WithoutSettingsItShowsTheDefaults)
{
    const auto f = open();
    EXPECT_EQ(f->windowTitle(), "SFX Options");
    EXPECT_EQ(f->EditCaption->text(), "Install Kingpin Map");
    EXPECT_EQ(f->EditPop->text(), "<none>");
    EXPECT_EQ(f->EditCommand->text(), "<none>");
    EXPECT_EQ(choices(*f), (std::vector<std::string>{"RBOk", "RBConfirm", "RBTrovelin"}));
    EXPECT_FALSE(f->BtnCustom->isEnabled());
    EXPECT_TRUE(f->previewLoaded());
    EXPECT_FALSE(f->ImgIcon->isHidden());
    EXPECT_FALSE(f->ImgIcon->pixmap().isNull()) << "a 16-colour icon shows in the preview";
    EXPECT_EQ(f->Label3->text(), "( MUST be 32x32 16 colors)");
    EXPECT_EQ(f->GroupBox4->title(), "Specify a message given before the main extraction dialog shows itself.");
    EXPECT_EQ(f->RBOkCancel->text(), "Show buttons 'OK' and 'Cancel', user click Cancel will stop extraction.");
    EXPECT_EQ(f->RBYesNo->text(), "Show buttons 'Yes' and 'No', user click No will stop extraction.");
    EXPECT_EQ(f->Memo1->toPlainText().split(u'\n'),
              (QStringList{"| (vertical bar) is the command / argument separator.",
                           ">< is the actual extraction directory selected by user. ",
                           "Example: ", "notepad.exe|><Readme.txt",
                           "This will run notepad to show \"Readme.txt\" in the actual extraction dir.", "Example: ",
                           "notepad.exe|><\\main\\maps\\k9combo_readme.txt", "", "(just make sure all files exists)"}));
    EXPECT_TRUE(f->Memo1->isReadOnly());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_FALSE(platform::fileExists(app.ini())) << "opening writes nothing";
}

TEST_F(SFXForm, OpensOnTheStoredValues)
{
    // The settings are lines added to the [SFX] section; customPath stays empty unless the Icon
    // line names a file of its own.
    struct Case {
        std::string settings;
        std::vector<std::string> chosen;
        bool customEnabled;
        std::string customPath;
    };
    const std::string other = app.file("other.ico");
    // Information selects the OK and Cancel pair, Confirmation the Yes and No pair. An Icon value
    // other than the two known words is taken as a path, which switches to RBCustom and enables
    // its button.
    const Case cases[] = {
        {"MessageType=Information\nOverwriteMode=Always\nIcon=sfx\n", {"RBOkCancel", "RBAlways", "RBSfx"}, false, ""},
        {"MessageType=Confirmation\nOverwriteMode=Never\nIcon=trovelin\n",
         {"RBYesNo", "RBNever", "RBTrovelin"},
         false,
         ""},
        // Unrecognised values leave the first choices; case counts.
        {"MessageType=standard\nOverwriteMode=always\n", {"RBOk", "RBConfirm", "RBTrovelin"}, false, ""},
        {"MessageType=Confirm\nOverwriteMode=\n", {"RBOk", "RBConfirm", "RBTrovelin"}, false, ""},
        {"Icon=" + other + "\n", {"RBOk", "RBConfirm", "RBCustom"}, true, other},
    };
    for (const Case& c : cases) {
        app.write("trovelin.ini", "[SFX]\nCaption=My map\nMessage=Hello\nCommandLine=x.exe|><y\n" + c.settings);
        const auto f = open();
        EXPECT_EQ(choices(*f), c.chosen) << c.settings;
        EXPECT_EQ(f->BtnCustom->isEnabled(), c.customEnabled) << c.settings;
        EXPECT_EQ(f->customIconPath(), c.customPath) << c.settings;
        EXPECT_FALSE(f->ImgIcon->isHidden()) << c.settings;
        EXPECT_EQ(f->EditCaption->text(), "My map");
        EXPECT_EQ(f->EditPop->text(), "Hello");
        EXPECT_EQ(f->EditCommand->text(), "x.exe|><y");
        EXPECT_TRUE(prompts.shown.empty()) << c.settings;
    }
}

TEST_F(SFXForm, IconFilesThatCannotBeLoadedWhenOpening)
{
    struct Case {
        std::string icon;    // the Icon line, or none
        std::string removed; // a file taken away first
        std::string error;
        std::vector<std::string> chosen;
    };
    // A file that opens but holds no icon, so its message differs from the one for a missing file.
    app.write("bad.ico", "GIF89a");
    // A missing Icon line and an empty one are not the same: without the line trovelin.ico is
    // loaded, while an empty value counts as a custom path and gives a message with no file name
    // in it. The message for sfx says Sfx.ico, as the form spells it, although the file on disk is
    // sfx.ico.
    const Case cases[] = {
        {"", "trovelin.ico", "Cannot open file " + app.file("trovelin.ico"), {"RBYesNo", "RBNever", "RBTrovelin"}},
        {"Icon=sfx\n", "sfx.ico", "Cannot open file " + app.file("Sfx.ico"), {"RBYesNo", "RBNever", "RBSfx"}},
        {"Icon=" + app.file("gone.ico") + "\n",
         "",
         "Cannot open file " + app.file("gone.ico"),
         {"RBYesNo", "RBNever", "RBCustom"}},
        {"Icon=" + app.file("bad.ico") + "\n", "", "Icon image is not valid", {"RBYesNo", "RBNever", "RBCustom"}},
        {"Icon=\n", "", "Cannot open file ", {"RBYesNo", "RBNever", "RBCustom"}},
    };
    for (const Case& c : cases) {
        // Writes the icons again, as an earlier case may have removed one.
        SetUp();
        if (!c.removed.empty()) ::unlink(app.file(c.removed).c_str());
        app.write("trovelin.ini", "[SFX]\nCaption=Kept\nMessageType=Confirmation\nOverwriteMode=Never\n" + c.icon);
        // The record of messages lasts over the cases, and the checks below expect just the one
        // from this case.
        prompts.shown.clear();
        const auto f = open();
        ASSERT_EQ(prompts.texts(), std::vector<std::string>{platform::withFullStop(c.error)}) << c.icon;
        EXPECT_EQ(prompts.shown[0].icon, Icon::Error);
        // Everything before the icon is set all the same.
        EXPECT_EQ(f->EditCaption->text(), "Kept");
        EXPECT_EQ(choices(*f), c.chosen) << c.icon;
        EXPECT_TRUE(f->customIconPath().empty()) << "no custom icon chosen";
        // The custom cases end up with RBCustom checked and no icon behind it, a state in which OK
        // has to refuse.
        if (c.chosen.back() == "RBCustom") {
            // OK asks for an icon until one is chosen, and writes nothing.
            const std::string before = ini();
            f->BtnOK->click();
            EXPECT_EQ(prompts.shown.back().text, "Please select a custom icon.");
            EXPECT_EQ(ini(), before);
            prompts.files.push_back(app.file("other.ico"));
            f->BtnCustom->click();
            EXPECT_EQ(f->customIconPath(), app.file("other.ico"));
            f->BtnOK->click();
            EXPECT_NE(ini().find("Icon=" + app.file("other.ico")), std::string::npos);
            EXPECT_EQ(f->result(), QDialog::Accepted);
        }
    }
}

TEST_F(SFXForm, TheCustomIconPath)
{
    const auto f = open();
    // "Other" with no file chosen.
    f->RBCustom->click();
    EXPECT_TRUE(f->BtnCustom->isEnabled());
    EXPECT_TRUE(f->ImgIcon->isHidden());
    f->BtnOK->click();
    ASSERT_EQ(prompts.texts(), std::vector<std::string>{"Please select a custom icon."});
    EXPECT_EQ(prompts.shown[0].icon, Icon::None);
    EXPECT_FALSE(platform::fileExists(app.ini()));
    EXPECT_NE(f->result(), QDialog::Accepted);

    // The dialog's set-up; Cancel changes nothing.
    prompts.files.push_back(std::nullopt);
    // The queued nullopt is a dialog the user cancels: the path stays empty and the preview
    // hidden.
    f->BtnCustom->click();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_FALSE(prompts.dialogs[0].save);
    EXPECT_EQ(prompts.dialogs[0].request.title, "Select An Icon");
    EXPECT_EQ(prompts.dialogs[0].request.filter, "Icon files (*.ico)|*.ICO");
    EXPECT_TRUE(f->customIconPath().empty());
    EXPECT_TRUE(f->ImgIcon->isHidden());

    // A good file is taken; a missing one afterwards leaves it.
    prompts.files.push_back(app.file("other.ico"));
    f->BtnCustom->click();
    EXPECT_EQ(f->customIconPath(), app.file("other.ico"));
    EXPECT_FALSE(f->ImgIcon->isHidden());
    // typed.ico was never written. A new path may replace the old one only after its icon has
    // loaded, so other.ico is still the choice after the message.
    prompts.files.push_back(app.file("typed.ico"));
    f->BtnCustom->click();
    EXPECT_EQ(prompts.texts().back(), platform::withFullStop("Cannot open file " + app.file("typed.ico")));
    EXPECT_EQ(f->customIconPath(), app.file("other.ico"));

    // Leaving "Other" and coming back forgets the file.
    f->RBSfx->click();
    EXPECT_FALSE(f->BtnCustom->isEnabled());
    f->RBCustom->click();
    EXPECT_TRUE(f->customIconPath().empty());

    // A file, then "SFX defaulted": OK stores "sfx".
    prompts.files.push_back(app.file("other.ico"));
    f->BtnCustom->click();
    f->RBSfx->click();
    f->BtnOK->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_NE(ini().find("Icon=sfx\n"), std::string::npos);
}

TEST_F(SFXForm, AClickWhoseIconIsMissingKeepsTheButtonAndTheRest)
{
    const auto f = open();
    // Starts from a state that a successful click on RBSfx would change: BtnCustom enabled and the
    // preview hidden. The failed load must leave both as they are, while the check mark has
    // already moved to RBSfx.
    f->RBCustom->click();
    ::unlink(app.file("sfx.ico").c_str());
    f->RBSfx->click();
    EXPECT_EQ(prompts.texts(),
              std::vector<std::string>{platform::withFullStop("Cannot open file " + app.file("Sfx.ico"))});
    EXPECT_TRUE(f->RBSfx->isChecked());
    EXPECT_TRUE(f->BtnCustom->isEnabled()) << "as it was";
    EXPECT_TRUE(f->ImgIcon->isHidden()) << "as it was";
}

TEST_F(SFXForm, OkWritesTheSixValuesInOrderAndCancelNothing)
{
    // This section is not the window's own and has to come through every OK untouched, in front of
    // [SFX].
    const std::string before = "[Path]\nKingpinInstallPath=/kp\n";
    app.write("trovelin.ini", before);
    {
        // Changes values in all three groups and the edits before Cancel, so that anything written
        // early would show up in the file.
        const auto f = open();
        f->EditCaption->setText("Other caption");
        f->EditPop->setText("");
        f->RBYesNo->click();
        f->EditCommand->setText(" notepad.exe|><a.txt ");
        f->RBNever->click();
        f->RBSfx->click();
        f->BtnCancel->click();
        EXPECT_EQ(f->result(), QDialog::Rejected);
        EXPECT_EQ(ini(), before);
    }
    struct Case {
        std::function<void(TSFXForm&)> act;
        std::string section;
    };
    const Case cases[] = {
        {[](TSFXForm&) {},
         "Caption=Install Kingpin Map\nMessage=<none>\nMessageType=Standard\nCommandLine=<none>\n"
         "OverwriteMode=Confirm\nIcon=trovelin\n"},
        {[](TSFXForm& f) {
             f.EditCaption->setText("Other caption");
             f.EditPop->setText("");
             f.RBYesNo->click();
             f.EditCommand->setText(" notepad.exe|><a.txt ");
             f.RBNever->click();
             f.RBSfx->click();
         },
         "Caption=Other caption\nMessage=\nMessageType=Confirmation\nCommandLine= notepad.exe|><a.txt \n"
         "OverwriteMode=Never\nIcon=sfx\n"},
        {[](TSFXForm& f) {
             f.RBOkCancel->click();
             f.RBAlways->click();
         },
         "Caption=Install Kingpin Map\nMessage=<none>\nMessageType=Information\nCommandLine=<none>\n"
         "OverwriteMode=Always\nIcon=trovelin\n"},
    };
    for (const Case& c : cases) {
        // Starts each case from the same file, since the OK of the case before added an [SFX]
        // section that the next form would read.
        app.write("trovelin.ini", before);
        const auto f = open();
        c.act(*f);
        f->BtnOK->click();
        EXPECT_EQ(f->result(), QDialog::Accepted);
        EXPECT_EQ(ini(), before + "[SFX]\n" + c.section);
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SFXForm, TheMainWindowOpensItModally)
{
    app.write("trovelin.ini", "[Path]\nKingpinInstallPath=/kp\n[SFX]\nMessageType=Information\n");
    app.writeStockLists();
    makeForm();
    // Two steps, one for each window, used in order. The first edits and stores; the second,
    // opened afterwards from the menu, has to show the stored caption.
    script->on<TSFXForm>([](TSFXForm& f) {
        EXPECT_TRUE(f.isModal());
        EXPECT_TRUE(f.RBOkCancel->isChecked());
        f.EditCaption->setText("From the button");
        f.BtnOK->click();
    });
    script->on<TSFXForm>([](TSFXForm& f) {
        EXPECT_EQ(f.EditCaption->text(), "From the button");
        f.BtnCancel->click();
    });
    // Each call returns only after its script step has closed the window, so the second opening
    // comes after the OK of the first has written.
    form->SBSfxOptions->click();
    form->MMSetupSFX->trigger();
    EXPECT_TRUE(script->done());
    EXPECT_NE(ini().find("Caption=From the button\n"), std::string::npos);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(SFXForm, ASettingsFileThatCannotBeWrittenKeepsTheWindowOpen)
{
    // A folder in the settings file's place: reads give defaults, writes fail.
    ASSERT_EQ(::mkdir(app.ini().c_str(), 0700), 0);
    const auto f = open();
    EXPECT_EQ(f->EditCaption->text(), "Install Kingpin Map");
    f->BtnOK->click();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{platform::withFullStop("Unable to write to " + app.ini())});
    // The write fails after the user pressed OK, and accepting then would close the window and
    // lose the values typed in.
    EXPECT_NE(f->result(), QDialog::Accepted);
}
