// Maps coming into the main window every way a mapper brings them, going
// out again, and what the window remembers of them between runs.
#include "MapperWindow.h"
#include "app/InsertDlg.h"
#include "app/Path.h"
#include "app/StartArguments.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/qt/DirectoryListBox.h"
#include "platform/qt/FileListBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <unistd.h>

using platform::Icon;

namespace {

// A compiled map at app/relative using the textures (each custom but
// stock/wall) and the entities' lines.
std::string bsp(const AppDir& app, const std::string& relative, std::vector<std::string> textures,
                const std::string& entities = "")
{
    // The list is taken by value so it can be moved into the initializer instead of copied again.
    // The file has to exist before its path is handed to the window, because adding a map reads
    // it.
    app.write(relative, testkit::makeBsp({std::move(textures), entities}));
    return app.file(relative);
}

// A map source at app/relative with one brush of the texture.
std::string source(const AppDir& app, const std::string& relative, const std::string& texture)
{
    // The brush has a single face line, in which the texture is the word after the third point.
    // The lines end in CR LF, so the reader has to cope with both characters.
    app.write(relative, "{\r\n\"classname\" \"worldspawn\"\r\n{\r\n( 0 0 0 ) ( 1 0 0 ) ( 0 1 0 ) " + texture +
                            " 0 0 0 1 1\r\n}\r\n}\r\n");
    return app.file(relative);
}

// The game's maps folder, relative to the application folder.
std::string inMaps(const std::string& name) { return "kingpin/main/maps/" + name; }

// The window shown and active, with the focus on the widget, so that its
// shortcuts work as for the user.
void activate(TMainForm& form, QWidget* focus)
{
    // The order counts: a widget gets the keyboard focus only once its window is shown and active,
    // and Qt runs a shortcut only in the active window.
    form.show();
    QApplication::setActiveWindow(&form);
    focus->setFocus();
}

std::string setting(const AppDir& app, const char* section, const char* key)
{
    return platform::IniFile(app.ini()).readString(section, key, "<none>");
}

// Picks the messages by their icon, in the order shown. The refusal "Map already in list." has
// another icon, so a test can check the warnings alone even when a map was refused in the same
// batch.
std::vector<std::string> warnings(const platform::ScriptedPrompts& prompts)
{
    std::vector<std::string> out;
    for (const auto& s : prompts.shown)
        if (s.icon == Icon::Warning) out.push_back(s.text);
    return out;
}

// What "Recent Maps" shows: each item's text and whether it can be chosen.
std::vector<std::pair<QString, bool>> recentItems(const TMainForm& form)
{
    // Hidden items are skipped, so an entry of the menu that has nothing to show does not count as
    // a recent map.
    std::vector<std::pair<QString, bool>> out;
    for (QAction* item : form.MMFileRecent->actions())
        if (item->isVisible()) out.emplace_back(item->text(), item->isEnabled());
    return out;
}

} // namespace

TEST_F(MapperWindow, SeveralMapsChosenInOneOpenAreAddedInOrder)
{
    // Covers three outcomes at once: custom/b becomes a texture line, stock/wall gives no line,
    // and the noise my/beep becomes /main/sound/my/beep.wav.
    const std::string b = bsp(app, inMaps("b.bsp"), {"custom/b", "stock/wall"}, "\"noise\" \"my/beep\"\n");
    const std::string a = bsp(app, inMaps("a.bsp"), {"custom/a"});
    const std::string c = source(app, inMaps("c.map"), "custom/c");
    const std::string maps = install + "/main/maps";
    // Differs from b.bsp in case and extension only. The list names maps without their extension
    // and ignores case, so this one counts as a second b and is refused; custom/never must then be
    // absent from the custom list.
    const std::string bAgain = source(app, inMaps("B.map"), "custom/never");
    makeForm();
    // With this box ticked each map gives both a .bsp and a .map line, whichever of the two was
    // opened: a.map is expected below although only a.bsp exists.
    form->CBMap->setChecked(true);

    // One entry of prompts.files answers one dialog, so these four paths are a single selection of
    // several files; std::nullopt stands for Cancel.
    prompts.files.push_back({b, a, bAgain, c});
    form->MMFileOpenMap->trigger();
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_TRUE(prompts.dialogs[0].several);
    EXPECT_EQ(prompts.dialogs[0].request.title, "Open Map File");
    EXPECT_EQ(prompts.dialogs[0].request.initialDir, maps);
    // The one of the same name is refused as ever, the others are added.
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Map already in list."});
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(linesOf(form->Custom), (QStringList{"/main/maps/a.bsp", "/main/maps/a.map", "/main/maps/b.bsp",
                                                  "/main/maps/b.map", "/main/maps/c.bsp", "/main/maps/c.map",
                                                  "/main/sound/my/beep.wav", "/main/textures/custom/a.tga",
                                                  "/main/textures/custom/b.tga", "/main/textures/custom/c.tga"}));
    // Most recent first, so the chosen order b, a, c reads backwards here. The refused B.map
    // leaves no entry.
    EXPECT_EQ(form->recentMaps(), (std::vector<std::string>{c, a, b})) << "added in the order chosen";
    EXPECT_TRUE(form->MMFileExtractTo->isEnabled());

    // Cancel adds nothing.
    prompts.files.push_back(std::nullopt);
    form->SBOpen->click();
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(MapperWindow, DroppedMapsAreAddedAndOtherFilesLeftAlone)
{
    const std::string a = bsp(app, inMaps("a.bsp"), {"custom/a"});
    const std::string b = source(app, inMaps("B.MAP"), "custom/b");
    // The text looks like a face line with a texture, so custom/no would show up in the custom
    // list if this file were read as a map source.
    app.write(inMaps("notes.txt"), "( 0 0 0 ) custom/no 0\r\n");
    const QUrl url[] = {QUrl::fromLocalFile(QString::fromStdString(a)),
                        QUrl::fromLocalFile(QString::fromStdString(app.file(inMaps("notes.txt")))),
                        QUrl::fromLocalFile(QString::fromStdString(b)), QUrl("https://example.com/c.bsp")};
    makeForm();
    EXPECT_TRUE(form->acceptDrops());

    // A drag is taken as soon as one of its files is a local map, even beside others that are not.
    // The web address ends in .bsp and is still refused, so the extension alone does not decide.
    const struct {
        QList<QUrl> urls;
        bool taken;
    } drags[] = {
        {{url[1]}, false},
        {{url[3]}, false},
        {{url[1], url[0]}, true},
    };
    for (const auto& d : drags) {
        QMimeData data;
        data.setUrls(d.urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), d.taken) << d.urls.size();
    }

    QMimeData data;
    data.setUrls({url[0], url[1], url[2], url[3]});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The drop handler only puts the adding off to the event loop. sendEvent returns before that
    // has run, so without this call the list would still be empty in the checks below.
    QCoreApplication::processEvents(); // added once the drop is over
    // The extension .MAP is recognised in capitals, and the map keeps its own spelling: B.MAP is
    // listed as B and gives /main/maps/B.bsp.
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "B"}));
    EXPECT_EQ(linesOf(form->Custom), (QStringList{"/main/maps/a.bsp", "/main/maps/B.bsp", "/main/textures/custom/a.tga",
                                                  "/main/textures/custom/b.tga"}));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(prompts.dialogs.empty());
}

TEST(StartArguments, GiveTheUserFolderOptionAndTheMapsAsWhole)
{
    // Relative names are joined to the start folder and tidied: sub/../B.MAP becomes /start/B.MAP.
    // Names without a map extension and unknown options are dropped. After "--" nothing is an
    // option any more, so "--user-folder" no longer sets the flag and, not being a map, vanishes,
    // while "-e.bsp" is taken as a file.
    const struct {
        std::vector<const char*> argv;
        bool userFolder;
        std::vector<std::string> maps;
    } cases[] = {
        {{"trovelin"}, false, {}},
        {{"trovelin", "--user-folder"}, true, {}},
        {{"trovelin", "--user-folder", "a.bsp", "sub/../B.MAP"}, true, {"/start/a.bsp", "/start/B.MAP"}},
        {{"trovelin", "/maps/c.Bsp", "notes.txt", "./d.map", "--user-folder"}, true, {"/maps/c.Bsp", "/start/d.map"}},
        {{"trovelin", "--other", "--", "--user-folder", "-e.bsp"}, false, {"/start/-e.bsp"}},
    };
    for (const auto& c : cases) {
        // The vector has no closing null pointer as the argv of main has, so the parser has to go
        // by the count. The first entry is the program's name and never a map.
        const StartArguments arguments = parseStartArguments(int(c.argv.size()), c.argv.data(), "/start");
        EXPECT_EQ(arguments.userFolder, c.userFolder) << c.argv.size();
        EXPECT_EQ(arguments.maps, c.maps) << c.argv.size();
    }
}

TEST_F(MapperWindow, MapsNamedOnTheCommandLineAreFoundWhereTheUserStarted)
{
    const std::string a = bsp(app, inMaps("a.bsp"), {"custom/a"});
    const std::string b = bsp(app, "kingpin/main/b.bsp", {"custom/b"}); // beside the maps folder, not in it
    // The copy has the same bytes, so neither warning applies to b.bsp: its name is found in the
    // maps folder and the contents agree.
    app.write(inMaps("b.bsp"), testkit::readFile(b));
    const char* argv[] = {"trovelin", "maps/a.bsp", "b.bsp", "maps/readme.txt"};
    // Started in install/main; the application folder is elsewhere.
    const StartArguments arguments = parseStartArguments(4, argv, install + "/main");
    makeForm();
    form->addMaps(arguments.maps);
    EXPECT_EQ(form->lists()->addedMaps().size(), 2u);
    // "maps/a.bsp" has been resolved against install/main, which gives the very path the file was
    // written to. Resolved against the application folder it would name no file.
    EXPECT_EQ(form->lists()->addedMaps()[0].path, a);
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "b"}));
    EXPECT_EQ(linesOf(form->Custom), (QStringList{"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/textures/custom/a.tga",
                                                  "/main/textures/custom/b.tga"}));
    EXPECT_TRUE(prompts.shown.empty()) << "b.bsp's name is in the maps folder, so packing finds one";
}

TEST_F(MapperWindow, RecentMapsKeepTheLastEightMostRecentFirst)
{
    std::vector<std::string> m;
    // The index is one behind the name: m[0] is m1.bsp and m[9] is m10.bsp. The maps have no
    // textures, since only their paths matter here.
    for (int i = 1; i <= 10; ++i) m.push_back(bsp(app, inMaps('m' + std::to_string(i) + ".bsp"), {}));
    makeForm();
    EXPECT_FALSE(form->MMFileRecent->menuAction()->isEnabled()) << "empty";
    EXPECT_TRUE(form->MMFile->actions().contains(form->MMFileRecent->menuAction()));

    // Nine maps into eight places: m[0] falls out, leaving m[8] down to m[1]. Adding m[4] again
    // only moves it to the front. The new m[9] then pushes out the last one, m[1], which gives the
    // order expected below.
    form->addMaps({m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]});
    // Clearing empties the list of maps but not the recent ones. Without it m[4] would be refused
    // as already in the list and would not move to the front.
    form->MMFileClearClick();
    form->addMaps({m[4]});       // again: moves to the front
    form->addMaps({m[9], m[9]}); // once: the second is refused
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"Map already in list."});
    const std::vector<std::string> expected = {m[9], m[4], m[8], m[7], m[6], m[5], m[3], m[2]};
    EXPECT_EQ(form->recentMaps(), expected);
    // Read while the window is still open, so the list is written as maps are added and not only
    // on closing. Map1 is the newest, Map8 the oldest.
    EXPECT_EQ(setting(app, "Recent Maps", "Map1"), m[9]);
    EXPECT_EQ(setting(app, "Recent Maps", "Map8"), m[2]);
    EXPECT_EQ(setting(app, "Path", "KingpinInstallPath"), install) << "the other settings stay";

    // The next start shows them; a file gone since stays in its place, disabled.
    ASSERT_EQ(::unlink(m[8].c_str()), 0);
    // The old window goes first, so the next one can know the recent maps only from the ini file.
    form.reset();
    makeForm();
    EXPECT_EQ(form->recentMaps(), expected);
    const auto items = recentItems(*form);
    ASSERT_EQ(items.size(), 8u);
    // The ampersand makes the digit the item's access key in the menu, and the number is the place
    // in the list, counted from 1. m[8] therefore keeps "&3" although its file is gone.
    EXPECT_EQ(items[0], std::make_pair(QString::fromStdString("&1 " + m[9]), true));
    EXPECT_EQ(items[2], std::make_pair(QString::fromStdString("&3 " + m[8]), false));
    EXPECT_TRUE(items[7].second);

    // Choosing one adds it, as the open dialog would.
    form->MMFileRecent->actions()[1]->trigger();
    // The second item is m[4], whose file is m5.bsp. Choosing it also moves it to the front of the
    // recent maps.
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"m5"});
    EXPECT_EQ(form->recentMaps().front(), m[4]);
    // Still the one refusal from before the restart; choosing a recent map added no message.
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(MapperWindow, WithoutSettingsNothingIsRemembered)
{
    // A trovelin.ini made for the recent maps alone would skip "Setup Path"
    // at the next start.
    ASSERT_EQ(::unlink(app.ini().c_str()), 0);
    // With no ini file the window asks for the paths while it is being made, so the answer has to
    // be registered before makeForm. Closing the dialog leaves the settings unsaved.
    script->on<TPathForm>([](TPathForm& path) { platform::qt::closeBySystem(path); });
    makeForm();
    ASSERT_TRUE(script->done());
    form->addMaps({bsp(app, inMaps("a.bsp"), {})});
    // Closing is when the window's place is saved, a second occasion on which the ini file could
    // come into being. Both the recent map and the place have to hold back.
    form->show();
    form->close();
    EXPECT_FALSE(platform::fileExists(app.ini()));
    EXPECT_EQ(form->recentMaps().size(), 1u) << "for this run only";
}

TEST_F(MapperWindow, TakingAMapOutKeepsWhatTheOthersAndTheInsertListed)
{
    const std::string a = bsp(app, inMaps("a.bsp"), {"shared/rust", "custom/a"}, "\"noise\" \"my/beep\"\n");
    // The same texture as in a.bsp, in another case. Both maps share one line for it, so taking
    // a.bsp out must neither drop that line nor leave it in a.bsp's spelling.
    const std::string b = bsp(app, inMaps("b.bsp"), {"SHARED/Rust", "custom/b"});
    app.write("kingpin/readme.txt", "r");
    makeForm();
    form->addMaps({a, b});
    // Registered before the command below, because the dialog is modal: MMEditInsertClick returns
    // only after this handler has pressed a button in it.
    script->on<TInsertDialog>([](TInsertDialog& dialog) {
        const auto found = dialog.FileListBox->findItems("readme.txt", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found[0]->setSelected(true);
        dialog.BtnOK->click();
    });
    form->MMEditInsertClick();
    ASSERT_TRUE(script->done());
    ASSERT_TRUE(linesOf(form->Custom).contains("/readme.txt"));

    // The Delete key on the list takes the selected map out.
    activate(*form, form->ListBoxMap);
    form->ListBoxMap->setCurrentRow(0);
    QTest::keyClick(form->ListBoxMap, Qt::Key_Delete);
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"b"});
    // What only a.bsp listed is gone: its own line, custom/a and the beep sound. The shared
    // texture stays because b.bsp uses it too, now as b.bsp spells it, and the inserted readme.txt
    // belongs to no map.
    EXPECT_EQ(linesOf(form->Custom), (QStringList{"/main/maps/b.bsp", "/main/textures/custom/b.tga",
                                                  "/main/textures/SHARED/Rust.tga", "/readme.txt"}));
    EXPECT_EQ(form->ListBoxMap->currentRow(), 0) << "the next map is selected";

    // So does the list's context menu; the inserted file stays, and with it
    // the commands that work on the list.
    EXPECT_EQ(form->ListBoxMap->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_TRUE(form->ListBoxMap->actions().contains(form->PMMapDelete));
    EXPECT_EQ(form->PMMapDelete->text(), "Delete");
    form->PMMapDelete->trigger();
    EXPECT_EQ(form->ListBoxMap->count(), 0);
    EXPECT_EQ(linesOf(form->Custom), QStringList{"/readme.txt"});
    // No map is left, yet packing stays possible, as the command depends on the custom list and
    // not on the list of maps.
    EXPECT_TRUE(form->MMFileExtractTo->isEnabled());
    form->PMMapDelete->trigger(); // nothing selected: nothing happens
    EXPECT_EQ(linesOf(form->Custom), QStringList{"/readme.txt"});
    EXPECT_TRUE(prompts.shown.empty());

    // The name is free again.
    form->addMaps({a});
    EXPECT_EQ(itemsOf(form->ListBoxMap), QStringList{"a"});
}

TEST_F(MapperWindow, RescanReadsEveryMapAgainWithTheBoxesAsTheyAreNow)
{
    // One sky name stands for six pictures, one for each side of the box: mars gives marsbk,
    // marsdn, marsft, marslf, marsrt and marsup.
    const std::string a = bsp(app, inMaps("a.bsp"), {"custom/a"}, "\"sky\" \"mars\"\n");
    const std::string b = source(app, inMaps("b.map"), "custom/b");
    makeForm();
    form->addMaps({a, b});
    const QStringList sky = {"/main/env/marsbk.tga", "/main/env/marsdn.tga", "/main/env/marsft.tga",
                             "/main/env/marslf.tga", "/main/env/marsrt.tga", "/main/env/marsup.tga"};
    ASSERT_EQ(linesOf(form->Custom), sky + (QStringList{"/main/maps/a.bsp", "/main/maps/b.bsp",
                                                        "/main/textures/custom/a.tga", "/main/textures/custom/b.tga"}));
    EXPECT_EQ(form->MMFileRescan->text(), "Rescan");
    EXPECT_TRUE(form->MMFile->actions().contains(form->MMFileRescan));

    const struct {
        QCheckBox* TMainForm::*box;
        bool ticked;
        QStringList expected;
    } cases[] = {
        {&TMainForm::CBSky,
         false,
         {"/main/maps/a.bsp", "/main/maps/b.bsp", "/main/textures/custom/a.tga", "/main/textures/custom/b.tga"}},
        {&TMainForm::CBMap,
         true,
         {"/main/maps/a.bsp", "/main/maps/a.map", "/main/maps/b.bsp", "/main/maps/b.map", "/main/textures/custom/a.tga",
          "/main/textures/custom/b.tga"}},
        {&TMainForm::CBTextures,
         false,
         {"/main/maps/a.bsp", "/main/maps/a.map", "/main/maps/b.bsp", "/main/maps/b.map"}},
    };
    // The cases build on each other, since no box is set back: the second still has the sky
    // unticked, and the third has .map lines but neither sky nor textures. Their order can't be
    // changed without changing the expected lists.
    for (const auto& c : cases) {
        (form.get()->*c.box)->setChecked(c.ticked);
        form->MMFileRescan->trigger();
        EXPECT_EQ(linesOf(form->Custom), c.expected) << (form.get()->*c.box)->objectName().toStdString();
    }
    // A map changed on disk since is read anew.
    form->CBTextures->setChecked(true);
    // Overwrites b.map at the same path. The rescan has to read it from disk again and also drop
    // the line of the texture that is no longer in it.
    source(app, inMaps("b.map"), "custom/changed");
    form->MMFileRescan->trigger();
    EXPECT_TRUE(linesOf(form->Custom).contains("/main/textures/custom/changed.tga"));
    EXPECT_FALSE(linesOf(form->Custom).contains("/main/textures/custom/b.tga"));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapperWindow, AMapPackingWillNotFindIsWarnedAboutOnceABatch)
{
    const std::string inside = bsp(app, inMaps("inside.bsp"), {});
    const std::string out1 = bsp(app, "work/out1.bsp", {});
    const std::string out2 = source(app, "work/Out2.map", "custom/x");
    const std::string copied = bsp(app, "work/copied.bsp", {});
    // Only the case of the name differs, and the search in the maps folder ignores that. The bytes
    // are the same too, so copied.bsp causes no warning of either kind.
    app.write(inMaps("COPIED.BSP"), testkit::readFile(copied)); // the copy packing takes
    const std::string maps = install + "/main/maps";
    makeForm();

    form->addMaps({out1, inside, copied, out2});
    // Four maps, two of them not to be found, and still one message. It names out1 and out2 in the
    // order they were added and leaves out the two that packing can take.
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].caption, "Warning");
    EXPECT_EQ(prompts.shown[0].icon, Icon::Warning);
    EXPECT_EQ(prompts.shown[0].text, "These maps are not in " + maps +
                                         ", and \"Extract to ZIP...\" will not find them: it takes every file it "
                                         "packs, the maps too, from the main folder of the install path.\n\n" +
                                         out1 + "\n" + out2 + "\n\nCopy them there before packing.");
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"copied", "inside", "out1", "Out2"})) << "all added";

    // One map, one line; a refused map is not named; inside, nothing is said.
    prompts.shown.clear();
    form->MMFileClearClick();
    // The second out1 is refused, which shows a message of its own. That is why only the warnings
    // are compared, and why the text is in the singular: one map counts, not two.
    form->addMaps({out1, out1});
    EXPECT_EQ(warnings(prompts),
              std::vector<std::string>{"This map is not in " + maps +
                                       ", and \"Extract to ZIP...\" will not find it: it takes every file "
                                       "it packs, the maps too, from the main folder of the install "
                                       "path.\n\n" +
                                       out1 + "\n\nCopy it there before packing."});
    prompts.shown.clear();
    form->addMaps({inside, copied});
    EXPECT_TRUE(prompts.shown.empty());

    // Without an install path there is nothing to compare with.
    app.write("trovelin.ini", "[Path]\nDefaultMapPath=" + maps + "\n");
    // The ini file was replaced while the window stayed open, so the install path has to be read
    // again for each batch. A path kept from the start would bring the warning for out1 and out2
    // here.
    form->MMFileClearClick();
    form->addMaps({out1, out2});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapperWindow, AnInstallCopyWithOtherBytesIsWarnedAboutOnceABatch)
{
    const std::string a = bsp(app, "work/a.bsp", {"custom/a"});
    const std::string b = bsp(app, "work/b.bsp", {"custom/b"});
    const std::string same = bsp(app, "work/same.bsp", {});
    // Found as the copy of a.bsp although the case differs, and the message shows the name as it
    // is spelled in the install folder.
    app.write(inMaps("A.bsp"), "an older build");
    // The two maps differ only in the last letter of a texture name, so their sizes are equal.
    // Comparing sizes alone would miss this one; the contents have to be read.
    app.write(inMaps("b.bsp"), testkit::readFile(a)); // the same size, other bytes
    app.write(inMaps("same.bsp"), testkit::readFile(same));
    const std::string maps = install + "/main/maps";
    makeForm();

    form->addMaps({a, same, b});
    // Builds the expected sentence from the real sizes of both files. For b.bsp the two numbers
    // are equal and the sentence still says that the files differ.
    const auto word = [](const std::string& map, const std::string& copy) {
        return map + " (" + std::to_string(testkit::readFile(map).size()) + " bytes) differs from the install's copy " +
               copy + " (" + std::to_string(testkit::readFile(copy).size()) +
               " bytes), and packing takes the install's copy. Copy the map there to pack it.";
    };
    // Both maps go into one message, a paragraph each, in the order added. The map between them,
    // same.bsp, leaves no trace.
    EXPECT_EQ(warnings(prompts),
              std::vector<std::string>{word(a, maps + "/A.bsp") + "\n\n" + word(b, maps + "/b.bsp")});
    EXPECT_EQ(itemsOf(form->ListBoxMap), (QStringList{"a", "b", "same"})) << "all added";

    prompts.shown.clear();
    form->MMFileClearClick();
    // The second path is the install's copy itself, which cannot differ from itself. It is also
    // another file than the b.bsp added before, hence the clearing first.
    form->addMaps({same, app.file(inMaps("b.bsp"))});
    EXPECT_TRUE(prompts.shown.empty()) << "the same bytes, or the copy itself: nothing to say";
}

TEST_F(MapperWindow, ShortcutsReachTheirCommands)
{
    const std::string a = bsp(app, inMaps("a.bsp"), {"custom/a"});
    makeForm();
    form->addMaps({a});
    activate(*form, form->ListBoxMap);

    // The order is relied on further down: Open and Extract use up the two cancelled file dialogs
    // in turn, and the rescan comes last so that its result is what the final check sees.
    const struct {
        QAction* TMainForm::*item;
        QKeySequence keys;
    } bound[] = {
        {&TMainForm::MMFileOpenMap, QKeySequence("Ctrl+O")},
        {&TMainForm::MMFileExtractTo, QKeySequence("Ctrl+E")},
        {&TMainForm::MMEditInsert, QKeySequence("Ctrl+I")},
        {&TMainForm::MMFileRescan, QKeySequence("F5")},
    };
    for (const auto& b : bound) EXPECT_EQ((form.get()->*b.item)->shortcut(), b.keys);
    EXPECT_EQ(form->PMMapDelete->shortcut(), QKeySequence(QKeySequence::Delete));

    // Each key press runs its command: the two file dialogs, the insert
    // dialog, and a rescan that sees the box changed. The window is made
    // active again each time, as the window manager gives it back after a
    // dialog.
    prompts.files = {std::nullopt, std::nullopt};
    script->on<TInsertDialog>([](TInsertDialog& dialog) { dialog.BtnCancel->click(); });
    // Makes the rescan visible: the texture line of a.bsp is in the list now and is gone at the
    // end only if F5 ran its command.
    form->CBTextures->setChecked(false);
    for (const auto& b : bound) {
        activate(*form, form->ListBoxMap);
        // A key sequence can hold several key presses; each of these has one, so the first gives
        // both the key and its modifiers.
        QTest::keyClick(form.get(), b.keys[0].key(), b.keys[0].keyboardModifiers());
    }
    ASSERT_EQ(prompts.dialogs.size(), 2u);
    EXPECT_EQ(prompts.dialogs[0].request.title, "Open Map File");
    EXPECT_EQ(prompts.dialogs[1].request.title, "Extract to ...");
    EXPECT_TRUE(script->done());
    EXPECT_EQ(linesOf(form->Custom), QStringList{"/main/maps/a.bsp"});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapperWindow, EveryWindowShowsTheProgramsIcon)
{
    makeForm();
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {16, 32, 64}) EXPECT_FALSE(icon.pixmap(size).isNull()) << size;
    // Copies of one QIcon share their cache key, so equal keys mean the window shows the
    // application's icon and not merely a similar one.
    EXPECT_EQ(form->windowIcon().cacheKey(), icon.cacheKey());
}

TEST_F(MapperWindow, TheWindowsPlaceIsKeptAndTakenBackWhileOnAScreen)
{
    makeForm();
    // Taken before any place has been saved, as the position a window falls back to in the checks
    // below.
    const QPoint centred = form->pos();
    form->show();
    form->resize(500, 400);
    form->move(30, 40);
    form->close();
    EXPECT_EQ(setting(app, "Window", "Left"), "30");
    EXPECT_EQ(setting(app, "Window", "Top"), "40");
    EXPECT_EQ(setting(app, "Window", "Width"), "500");
    EXPECT_EQ(setting(app, "Window", "Height"), "400");

    makeForm();
    EXPECT_EQ(form->pos(), QPoint(30, 40));
    EXPECT_EQ(form->size(), QSize(500, 400));

    // Off every screen, incomplete or garbled: centred as ever.
    const std::string path = "[Path]\nKingpinInstallPath=" + install + "\n";
    // One bad value discards all four: a place off the screen, a missing height, a width with the
    // letter O in place of zeros, and an empty size. A valid Left or Width beside it is not used,
    // so position and size are both the defaults.
    for (const char* window : {"Left=9000\nTop=40\nWidth=500\nHeight=400\n", "Left=30\nTop=40\nWidth=500\n",
                               "Left=30\nTop=40\nWidth=5OO\nHeight=400\n", "Left=30\nTop=40\nWidth=0\nHeight=0\n"}) {
        app.write("trovelin.ini", path + "[Window]\n" + window);
        makeForm();
        EXPECT_EQ(form->pos(), centred) << window;
        EXPECT_EQ(form->size(), QSize(640, 480)) << window;
    }

    // Kept at another scale or on a larger screen: fitted into the screen
    // it lands on, the size kept where it fits.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The first window is larger than the screen both ways and is cut down to it. The second, 500
    // wide from right - 300, would end at right + 199, so it moves left by 199 to right - 499, and
    // likewise up by 149. QRect::right() is the last column inside, hence 499 and not 500.
    const struct {
        int left, top, width, height;
        QRect expected;
    } fits[] = {
        {30, 40, room.width() + 300, room.height() + 200, room},
        {room.right() - 300, room.bottom() - 250, 500, 400, QRect(room.right() - 499, room.bottom() - 399, 500, 400)},
    };
    for (const auto& f : fits) {
        app.write("trovelin.ini", path + "[Window]\nLeft=" + std::to_string(f.left) + "\nTop=" + std::to_string(f.top) +
                                      "\nWidth=" + std::to_string(f.width) + "\nHeight=" + std::to_string(f.height) +
                                      "\n");
        makeForm();
        EXPECT_EQ(QRect(form->pos(), form->size()), f.expected) << f.left << " " << f.top;
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(MapperWindow, TheDialogsStartWhereTheUserLastWasAndOfferTheMapsName)
{
    const std::string first = bsp(app, "work/First.bsp", {});
    bsp(app, inMaps("First.bsp"), {}); // so packing finds it
    app.write("kingpin/main/maps/second.bsp", testkit::makeBsp({{}, ""}));
    const std::string maps = install + "/main/maps";
    makeForm();
    // One of the dialogs below is answered with a name, so an archive is really written and the
    // zip library has to be found.
    form->ZipMaster->SetDLLDirectory(REAL_ZIPDLL_DIR);

    // At first the folders of [Path]; then the last ones used.
    prompts.files.push_back({first});
    form->MMFileOpenMapClick();
    prompts.files.push_back({app.file(inMaps("second.bsp"))});
    form->MMFileOpenMapClick();
    prompts.files.push_back(std::nullopt);
    form->MMFileOpenMapClick();
    // Each dialog starts where the one before it chose a file: the first in the maps folder of
    // [Path], the second in work after First.bsp, the third back in maps after second.bsp.
    ASSERT_EQ(prompts.dialogs.size(), 3u);
    EXPECT_EQ(prompts.dialogs[0].request.initialDir, maps);
    EXPECT_EQ(prompts.dialogs[1].request.initialDir, app.path() + "/work");
    EXPECT_EQ(prompts.dialogs[2].request.initialDir, maps);
    EXPECT_EQ(setting(app, "Window", "LastMapFolder"), maps);

    // Until a name is chosen, the first map's name is offered, in [Path]'s folder.
    prompts.dialogs.clear();
    prompts.files.push_back(std::nullopt);
    form->MMFileExtractToClick();
    prompts.files.push_back(app.file("out/pack.zip"));
    form->MMFileExtractToClick();
    ASSERT_EQ(prompts.texts().back(), "Done.");
    prompts.files.push_back(std::nullopt);
    form->MMFileExtractToClick();
    ASSERT_EQ(prompts.dialogs.size(), 3u);
    // The first dialog was cancelled, so the second makes the same offer again; only a chosen name
    // replaces it.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(prompts.dialogs[i].request.fileName, "First.zip");
        EXPECT_EQ(prompts.dialogs[i].request.initialDir, app.path());
    }
    EXPECT_EQ(prompts.dialogs[2].request.fileName, app.file("out/pack.zip")) << "the name chosen is kept";
    EXPECT_EQ(prompts.dialogs[2].request.initialDir, app.path() + "/out");
    EXPECT_EQ(setting(app, "Window", "LastArchiveFolder"), app.path() + "/out");

    // The next run starts in the folders kept, and offers the name again.
    makeForm();
    // The new window's list is empty, so this is its first map and gives the name. The folder of
    // the last archive outlives the run, its name pack.zip does not.
    form->addMaps({app.file(inMaps("second.bsp"))});
    prompts.dialogs.clear();
    prompts.files.push_back(std::nullopt);
    form->MMFileExtractToClick();
    prompts.files.push_back(std::nullopt);
    form->MMFileOpenMapClick();
    EXPECT_EQ(prompts.dialogs[0].request.fileName, "second.zip");
    EXPECT_EQ(prompts.dialogs[0].request.initialDir, app.path() + "/out");
    EXPECT_EQ(prompts.dialogs[1].request.initialDir, maps);

    // A kept folder that is gone gives way to [Path]'s.
    ASSERT_EQ(::rename(app.file("out").c_str(), app.file("moved").c_str()), 0);
    prompts.files.push_back(std::nullopt);
    form->MMFileExtractToClick();
    EXPECT_EQ(prompts.dialogs.back().request.initialDir, app.path());
}
