// "Replace Existing Archive" in the Setup menu: its check mark, off unless
// the settings say "1", and the setting each click stores.
#include "AppFixture.h"

#include "platform/IniFile.h"

#include <QAction>
#include <QMenu>

class ReplaceArchiveMenu : public AppTest {};

TEST_F(ReplaceArchiveMenu, ACheckableSetupItemOffUnlessTheSettingsSayOne)
{
    const struct {
        const char* options;
        bool checked;
    } cases[] = {
        {"", false},
        {"[Options]\nReplaceArchive=0\n", false},
        {"[Options]\nReplaceArchive=yes\n", false},
        {"[options]\nreplacearchive=1\n", true},
    };
    app.writeStockLists();
    for (const auto& c : cases) {
        app.write("trovelin.ini", "[Path]\nKingpinInstallPath=" + app.path() + "\n" + c.options);
        makeForm();
        EXPECT_EQ(form->MMSetupReplaceArchive->text(), "Replace Existing Archive");
        EXPECT_EQ(form->MMSetupReplaceArchive->objectName(), "MMSetupReplaceArchive");
        EXPECT_TRUE(form->MMSetupReplaceArchive->isCheckable());
        EXPECT_TRUE(form->MMSetup->actions().contains(form->MMSetupReplaceArchive));
        EXPECT_EQ(form->MMSetupReplaceArchive->isChecked(), c.checked) << c.options;
    }
    EXPECT_TRUE(prompts.shown.empty());

    // Each click stores the new mark, beside the other settings.
    form->MMSetupReplaceArchive->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "ReplaceArchive", ""), "0");
    form->MMSetupReplaceArchive->trigger();
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Options", "ReplaceArchive", ""), "1");
    EXPECT_EQ(platform::IniFile(app.ini()).readString("Path", "KingpinInstallPath", ""), app.path());
}
