// The window on the demo folder as ./run lays it out: the program's own icons
// are there, SFX Options opens without a complaint, and "Extract to ZIP..."
// with "Auto Convert to SFX" makes an installer with the default settings.
#include "AppFixture.h"
#include "packaging/qt/SFX.h"

#include "platform/Paths.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdlib>

namespace {

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

class DemoWindow : public AppTest {
protected:
    testkit::TempDir trash;

    void SetUp() override
    {
        if (!platform::fileExists(BUILD_APP_DIR "/ZIPSFX.BIN")) GTEST_SKIP() << "the stub was not built";
        // The two steps of ./run, in this test's application directory.
        ASSERT_EQ(std::system((shellQuoted(TROVELIN_DEMO) + " . >/dev/null").c_str()), 0);
        ASSERT_EQ(std::system((shellQuoted(TROVELIN_CLI) + " stock-lists --from kingpin -o . >/dev/null").c_str()), 0);
        // Converting sends the ZIP to the trash: keep that one ours.
        ::setenv("XDG_DATA_HOME", trash.path().c_str(), 1);
        makeForm();
        // The library and the stub beside the program, as the build puts them.
        form->ZipMaster->SetDLLDirectory(BUILD_APP_DIR);
    }
    void TearDown() override { ::unsetenv("XDG_DATA_HOME"); }
    std::string convert(const std::string& name);
};

} // namespace

// Packs dm_warehouse.bsp into out/NAME.zip with "Auto Convert to SFX"; the
// installer's bytes.
std::string DemoWindow::convert(const std::string& name)
{
    prompts.shown.clear();
    prompts.files.push_back(app.file("out/" + name + ".zip"));
    form->MMFileExtractTo->trigger();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Done."});
    const std::string exe = app.file("out/" + name + ".exe");
    EXPECT_TRUE(platform::fileExists(exe));
    EXPECT_FALSE(platform::fileExists(app.file("out/" + name + ".zip"))) << "the ZIP went to the trash";
    EXPECT_EQ(std::system(("unzip -tqq " + shellQuoted(exe) + " >/dev/null").c_str()), 0);
    return platform::fileExists(exe) ? testkit::readFile(exe) : std::string();
}

TEST_F(DemoWindow, SfxOptionsShowsBothIconsAndTheDefaultsMakeAnInstaller)
{
    std::string image[2];
    for (int i = 0; i < 2; ++i) {
        const char* icon = i == 0 ? "trovelin.ico" : "sfx.ico";
        const std::string bytes = testkit::readFile(app.file(icon));
        ASSERT_EQ(bytes.size(), 766u) << icon;
        EXPECT_EQ(bytes.substr(0, 6), std::string("\0\0\1\0\1\0", 6)) << icon << ": one icon image";
        image[i] = bytes.substr(22);
    }
    EXPECT_NE(image[0], image[1]);
    EXPECT_TRUE(prompts.shown.empty()) << "start-up found its settings and stock lists";
    prompts.files.push_back(app.file("kingpin/main/maps/dm_warehouse.bsp"));
    form->MMFileOpenMap->trigger();
    form->MMFileConvertSFX->trigger();

    // No [SFX] settings yet: the stub keeps its own picture, sfx.ico's.
    std::string program = convert("first");
    EXPECT_EQ(program.substr(0, 2), "MZ");
    EXPECT_NE(program.find(image[1]), std::string::npos) << "the stub's own icon";
    EXPECT_NE(program.find("Install Kingpin Map"), std::string::npos) << "the default caption";

    // SFX Options shows both icons without a complaint; OK keeps its defaults.
    bool shown = false;
    script->on<TSFXForm>([&](TSFXForm& sfx) {
        EXPECT_TRUE(sfx.RBTrovelin->isChecked());
        EXPECT_TRUE(sfx.previewLoaded());
        EXPECT_FALSE(sfx.ImgIcon->pixmap().isNull()) << "trovelin.ico in the preview";
        sfx.RBSfx->click();
        EXPECT_TRUE(sfx.previewLoaded());
        EXPECT_FALSE(sfx.ImgIcon->pixmap().isNull()) << "sfx.ico in the preview";
        sfx.RBTrovelin->click();
        shown = true;
        sfx.BtnOK->click();
    });
    prompts.shown.clear();
    form->MMSetupSFXClick();
    EXPECT_TRUE(shown && script->done());
    EXPECT_TRUE(prompts.shown.empty()) << prompts.texts().front();

    // Those defaults give the installer the program's own icon.
    program = convert("second");
    EXPECT_NE(program.find(image[0]), std::string::npos) << "trovelin.ico is the installer's";
    EXPECT_NE(program.find("Install Kingpin Map"), std::string::npos);
}
