// "Release Notes..." and "Pack Notes" in the Setup menu: the check mark, off
// unless the settings say "1", and the setting each click stores.
#include "AppFixture.h"

#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>

class ReleaseNotesMenu : public AppTest {};

TEST_F(ReleaseNotesMenu, PackNotesIsACheckableSetupItemOffUnlessTheSettingsSayOne)
{
    const struct {
        const char* options;
        bool checked;
    } cases[] = {
        {"", false},
        {"[Options]\nPackNotes=0\n", false},
        {"[Options]\nPackNotes=yes\n", false},
        {"[options]\npacknotes=1\n", true},
    };
    app.writeStockLists();
    for (const auto& c : cases) {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + app.path() + "\n" + c.options);
        makeForm();
        EXPECT_EQ(form->MMSetupPackNotes->text(), "Pack No&tes");
        EXPECT_TRUE(form->MMSetupPackNotes->isCheckable());
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupPackNotes));
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupReleaseNotes));
        EXPECT_EQ(form->MMSetupPackNotes->isChecked(), c.checked) << c.options;
    }
    EXPECT_TRUE(prompts.shown.empty());

    // Each click stores the new mark, beside the other settings.
    form->MMSetupPackNotes->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "PackNotes", ""), "0");
    form->MMSetupPackNotes->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "PackNotes", ""), "1");
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "KingpinInstallPath", ""), app.path());
}
