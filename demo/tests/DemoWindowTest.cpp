// The window on the demo folder as ./run lays it out: the program's own icons
// are there, SFX Options opens without a complaint, and "Extract to ZIP..."
// with "Auto Convert to SFX" makes an installer with the default settings.
#include "AppFixture.h"
#include "SFX.h"

#include "platform/Paths.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>

#include <cstdlib>

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class DemoWindow : public AppTest {
protected:
    testkit::TempDir trash;

    void SetUp() override
    {
        if (!platform::fileExists(BUILD_APP_DIR "/ZIPSFX.BIN")) GTEST_SKIP() << "the stub was not built";
        // The two steps of ./run, in this test's application directory.
        ASSERT_EQ(std::system((quoted(TROVELIN_DEMO) + " . >/dev/null").c_str()), 0);
        ASSERT_EQ(std::system((quoted(TROVELIN_CLI) + " stock-lists --from kingpin -o . >/dev/null").c_str()), 0);
        // Converting sends the ZIP to the trash: keep that one ours.
        ::setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
        makeForm();
        // The library and the stub beside the program, as the build puts them.
        form->ZipMaster->SetDLLDirectory(BUILD_APP_DIR);
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
};

} // namespace

TEST_F(DemoWindow, SfxOptionsShowsBothIconsAndTheDefaultsMakeAnInstaller)
{
    for (const char* icon : {"trovelin.ico", "sfx.ico"}) {
        const std::string bytes = testkit::readFile(app.file(icon));
        ASSERT_EQ(bytes.size(), 766u) << icon;
        EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\1\0\1\0", 6)) << icon << ": one icon image";
    }
    EXPECT_TRUE(prompts.shown.empty()) << "start-up found its settings and stock lists";

    bool shown = false;
    script->on<TSFXForm>([&](TSFXForm& sfx) {
        EXPECT_TRUE(sfx.RBTrovelin->isChecked());
        EXPECT_TRUE(sfx.previewLoaded());
        EXPECT_FALSE(sfx.ImgIcon->pixmap().isNull()) << "trovelin.ico in the preview";
        sfx.RBSfx->click();
        EXPECT_TRUE(sfx.previewLoaded());
        EXPECT_FALSE(sfx.ImgIcon->pixmap().isNull()) << "sfx.ico in the preview";
        shown = true;
        sfx.BtnCancel->click();
    });
    form->MMSetupSFXClick();
    EXPECT_TRUE(shown && script->done());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().front();

    prompts.files.push_back(app.file("kingpin/main/maps/dm_warehouse.bsp"));
    form->MMFileOpenMap->trigger();
    form->MMFileConvertSFX->trigger();
    prompts.files.push_back(app.file("out/demo.zip"));
    form->MMFileExtractTo->trigger();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
    ASSERT_TRUE(platform::fileExists(app.file("out/demo.exe")));
    EXPECT_FALSE(platform::fileExists(app.file("out/demo.zip"))) << "the ZIP went to the trash";
    const std::string program = testkit::readFile(app.file("out/demo.exe"));
    EXPECT_EQ(program.substr(0, 2), "MZ");
    EXPECT_NE(program.find(testkit::readFile(app.file("trovelin.ico")).substr(22)), std::string::npos)
        << "the default icon, trovelin.ico, is the installer's";
    EXPECT_NE(program.find("Install Kingpin Map"), std::string::npos) << "the default caption";
    EXPECT_EQ(std::system(("unzip -tqq " + quoted(app.file("out/demo.exe")) + " >/dev/null").c_str()), 0);
}
