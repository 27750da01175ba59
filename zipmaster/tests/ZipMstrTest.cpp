// The component core: properties, setters, sets, messages, busy cursor and
// the path helpers.
#include "TestSupport.h"
#include "zipmaster/ZipMstr.h"
#include "platform/Hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace zipmaster;
using ziptest::ComponentTest;

namespace {

// The text that comes before the number when a message number has no string of its own. It ends in
// a colon and a space, so number 4711 gives a second line reading "Missing String ID is: 4711".
constexpr const char* Fallback = "ZipMsgXX.res is probably not linked to the executable\nMissing String ID is: ";

} // namespace

// Reads every value from one untouched component, so nothing here depends on a setter. Changing a
// default in the constructor fails the matching line.
TEST(TZipMasterInitial, PropertiesHoldTheirInitialValues)
{
    TZipMaster zm;
    EXPECT_FALSE(zm.Verbose());
    EXPECT_FALSE(zm.Trace());
    EXPECT_EQ(zm.AddCompLevel(), 9);
    EXPECT_TRUE(zm.AddOptions().Empty());
    EXPECT_EQ(zm.ExtrBaseDir(), "");
    EXPECT_TRUE(zm.ExtrOptions().Empty());
    // A set compares through its bits: 1u << 4 is 16, so one member is in and every other one is
    // out.
    EXPECT_EQ(zm.SFXOptions().ToBits(), 1u << 4); // SFXCheckSize only
    EXPECT_TRUE(zm.FSpecArgs().empty());
    EXPECT_FALSE(zm.Unattended());
    EXPECT_EQ(zm.ZipFileName(), "");
    EXPECT_EQ(zm.Password(), "");
    EXPECT_EQ(zm.SFXPath(), "ZipSFX.bin");
    EXPECT_EQ(zm.DLLDirectory(), "");
    EXPECT_EQ(zm.SFXOverWriteMode(), OvrConfirm);
    EXPECT_EQ(zm.SFXCaption(), "Self-extracting Archive");
    EXPECT_EQ(zm.SFXDefaultDir(), "");
    EXPECT_EQ(zm.SFXCommandLine(), "");
    EXPECT_EQ(zm.SFXMessage(), "");
    EXPECT_EQ(zm.TempDir(), "");
    EXPECT_EQ(zm.KeepFreeOnDisk1(), 0);
    EXPECT_EQ(zm.MaxVolumeSize(), 0);
    EXPECT_EQ(zm.MinFreeVolumeSize(), 65536);
    EXPECT_TRUE(zm.ConfirmErase());
    EXPECT_EQ(zm.CodePage(), cpAuto);
    EXPECT_EQ(zm.HowToDelete(), htdAllowUndo);
    EXPECT_EQ(zm.VersionInfo(), "1.60 N");
    EXPECT_TRUE(zm.SFXIcon().Empty());
    EXPECT_EQ(zm.AddStoreSuffixes().ToBits(), 0x1FFFFu); // all 18 members but assEXE (bit 17)
    EXPECT_EQ(zm.PasswordReqCount(), 1u);
    EXPECT_TRUE(zm.FSpecArgsExcl().empty());
    EXPECT_FALSE(zm.UseDirOnlyEntries());
    EXPECT_EQ(zm.RootDir(), "");

    // state
    EXPECT_EQ(zm.LastErrorCode(), 0);
    EXPECT_EQ(zm.LastMessage(), "");
    EXPECT_FALSE(zm.Busy());
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_FALSE(zm.AutoSfxCreate());
    EXPECT_EQ(zm.WaitCursorDepth(), 0);
    EXPECT_TRUE(zm.DirEntries().empty());
    EXPECT_EQ(zm.StreamBuffer().Size(), 0);
    EXPECT_FALSE(zm.Designing());
}

// The window handle is taken once, in the constructor. A hook installed later has no effect on a
// component that already exists.
TEST(TZipMasterInitial, OwnerWindowIsTheApplicationWindowAtCreation)
{
    // Must come before the constructor below, which is where the hook's answer is picked up.
    platform::setApplicationWindowHook([] { return std::uintptr_t(0xBEEF); });
    TZipMaster zm;
    // Removed before the value is read, so 0xBEEF can only come from what the component kept. It
    // also leaves no hook for the temporary below, which therefore gets 0.
    platform::setApplicationWindowHook(nullptr);
    EXPECT_EQ(zm.OwnerWindow(), 0xBEEFu);
    EXPECT_EQ(TZipMaster().OwnerWindow(), 0u);
}

TEST(TZipMasterInitial, StoredPropertiesLeaveOutThoseAtTheirDeclaredDefault)
{
    TZipMaster zm;
    const auto& all = TZipMaster::PublishedPropertyNames();
    // An assertion rather than an expectation, because indexing element 9 of a shorter list would
    // be out of range.
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front(), "Verbose");
    EXPECT_EQ(all[9], "ZipFileName");
    EXPECT_EQ(all.back(), "RootDir");

    // The eight properties with a declared default, each still holding it in a new component. That
    // leaves 32 - 8 = 24 names to be stored, among them ones that are merely empty, such as
    // ZipFileName.
    const std::vector<std::string> defaulted = {"SFXOptions",       "MaxVolumeSize",    "MinFreeVolumeSize",
                                                "ConfirmErase",     "CodePage",         "HowToDelete",
                                                "PasswordReqCount", "UseDirOnlyEntries"};
    std::vector<std::string> expected;
    // Walks the full list in its own order, so the comparison below checks the order of the stored
    // names as well as which ones are there.
    for (const auto& name : all)
        if (std::find(defaulted.begin(), defaulted.end(), name) == defaulted.end()) expected.push_back(name);
    EXPECT_EQ(zm.StoredPropertyNames(), expected);

    // Away from the default they are stored; properties without a declared
    // default are stored whatever they hold.
    zm.SetSFXOptions({});
    // Together with the options set above, these calls move all eight defaulted properties off
    // their defaults. Missing one would leave its name out and break the final comparison with the
    // full list.
    zm.SetMinFreeVolumeSize(1);
    zm.SetConfirmErase(false);
    zm.SetCodePage(cpOEM);
    zm.SetHowToDelete(htdFinal);
    zm.SetPasswordReqCount(3);
    zm.SetUseDirOnlyEntries(true);
    zm.SetMaxVolumeSize(100);
    EXPECT_EQ(zm.StoredPropertyNames(), all);
}

// Pins the numeric value of the members and the size of the sets. Reordering an enumeration or
// widening a set changes the bits that other code receives, and shows up here.
TEST(TZipMasterSets, MemberNIsBitNWithTheDocumentedWidths)
{
    // Checked at compile time. Bit 14 of AddOpts still fits into two bytes, while bit 17 of
    // AddStoreExts needs the four-byte type.
    static_assert(sizeof(AddOpts) == 2 && sizeof(ExtrOpts) == 1 && sizeof(SFXOpts) == 1 && sizeof(AddStoreExts) == 4);
    EXPECT_EQ(AddOpts({AddDirNames}).ToBits(), 0x0001);
    EXPECT_EQ(AddOpts({AddUpdate}).ToBits(), 0x0010);
    EXPECT_EQ(AddOpts({AddDiskSpanErase}).ToBits(), 0x4000);
    EXPECT_EQ(int(AddDiskSpanErase), 14);
    EXPECT_EQ(ExtrOpts({ExtrTest}).ToBits(), 0x10);
    // 0x21 is 0x20 + 0x01, so the two members sit at bits 5 and 0.
    EXPECT_EQ(SFXOpts({SFXAskCmdLine, SFXNoSuccessMsg}).ToBits(), 0x21);
    EXPECT_EQ(AddStoreExts({assGIF, assEXE}).ToBits(), 0x20001u);
    EXPECT_EQ(int(assJAR), 16);
    EXPECT_EQ(int(OvrNever), 2);
    EXPECT_EQ(int(cpOEM), 2);
    EXPECT_EQ(int(htdAllowUndo), 1);
    EXPECT_EQ(int(ProgressSizeTotal), 4);
    EXPECT_EQ(int(pwbAbort), 3);

    AddOpts s{AddDirNames, AddEncrypt};
    EXPECT_TRUE(s.Contains(AddEncrypt));
    // Both calls work on s itself and can be chained: {AddDirNames, AddEncrypt} loses AddEncrypt,
    // then gains AddMove.
    s.Exclude(AddEncrypt).Include(AddMove);
    EXPECT_EQ(s, (AddOpts{AddDirNames, AddMove}));
    // Plus is union and minus is difference: adding AddVolume gives three members, and taking
    // AddDirNames away leaves two.
    EXPECT_EQ((s + AddOpts{AddVolume}) - AddOpts{AddDirNames}, (AddOpts{AddMove, AddVolume}));
    // The product is the intersection. AddFreshen is not in s, so only AddMove is common to both.
    EXPECT_EQ((s * AddOpts{AddMove, AddFreshen}), AddOpts{AddMove});
}

TEST(TZipMasterSetters, StoreWithTheirSideEffects)
{
    const std::string sep(1, platform::NativeSeparator);
    // One row of the table. The reader turns its property into a string, so that counts and paths
    // can share one expected column.
    struct Case {
        const char* what;
        std::function<void(TZipMaster&)> assign;
        std::function<std::string(const TZipMaster&)> read;
        std::string expected;
    };
    // The returned lambda captures v by value. The parameter is only a reference, and the string
    // behind it may be gone by the time the row is run.
    const auto rootDir = [](const std::string& v) { return [v](TZipMaster& z) { z.SetRootDir(v); }; };
    const auto dllDir = [](const std::string& v) { return [v](TZipMaster& z) { z.SetDLLDirectory(v); }; };
    const auto readRoot = [](const TZipMaster& z) { return z.RootDir(); };
    const auto readDll = [](const TZipMaster& z) { return z.DLLDirectory(); };
    const auto readCount = [](const TZipMaster& z) { return std::to_string(z.PasswordReqCount()); };
    // Values out of range are cut down, not rejected: a count of 20 becomes 15 and a password of
    // 300 characters keeps its first 255. The rows at the exact limit show that 15 and 255
    // themselves pass unchanged.
    const Case cases[] = {
        {"RootDir gets a separator", rootDir("/games/kingpin"), readRoot, "/games/kingpin" + sep},
        {"RootDir ending in one keeps it", rootDir("/games/kingpin" + sep), readRoot, "/games/kingpin" + sep},
        {"RootDir empty stays empty", rootDir(""), readRoot, ""},
        {"DLLDirectory loses one separator", dllDir("/opt/tools" + sep), readDll, "/opt/tools"},
        {"DLLDirectory loses only one", dllDir("/opt/tools" + sep + sep), readDll, "/opt/tools" + sep},
        {"DLLDirectory without one", dllDir("/opt/tools"), readDll, "/opt/tools"},
        {"PasswordReqCount above 15", [](TZipMaster& z) { z.SetPasswordReqCount(20); }, readCount, "15"},
        {"PasswordReqCount 15", [](TZipMaster& z) { z.SetPasswordReqCount(15); }, readCount, "15"},
        {"PasswordReqCount 0", [](TZipMaster& z) { z.SetPasswordReqCount(0); }, readCount, "0"},
        {"VersionInfo is fixed", [](TZipMaster& z) { z.SetVersionInfo("2.0"); },
         [](const TZipMaster& z) { return z.VersionInfo(); }, "1.60 N"},
        {"Password keeps 255 characters", [](TZipMaster& z) { z.SetPassword(std::string(300, 'p')); },
         [](const TZipMaster& z) { return z.Password(); }, std::string(255, 'p')},
        {"Password of 255 stays", [](TZipMaster& z) { z.SetPassword(std::string(255, 'q')); },
         [](const TZipMaster& z) { return z.Password(); }, std::string(255, 'q')},
    };
    for (const Case& c : cases) {
        // A fresh component for each row, so no row sees what an earlier one assigned.
        TZipMaster zm;
        c.assign(zm);
        EXPECT_EQ(c.read(zm), c.expected) << c.what;
    }
}

TEST(TZipMasterSetters, ListsCopyLinesAndIconCopiesTheImage)
{
    TZipMaster zm;
    // The address is taken before the assignment. The setter has to refill this same list, so
    // references that callers hold stay valid.
    std::vector<std::string>* owned = &zm.FSpecArgs();
    std::vector<std::string> lines = {"/main/maps/a.bsp", "/main/maps/a.bsp"};
    zm.SetFSpecArgs(lines);
    // Changes only the caller's list. The component still has two lines afterwards, and the
    // duplicate is kept.
    lines.push_back("later");
    EXPECT_EQ(&zm.FSpecArgs(), owned);
    EXPECT_EQ(zm.FSpecArgs(), (std::vector<std::string>{"/main/maps/a.bsp", "/main/maps/a.bsp"}));
    zm.SetFSpecArgsExcl({"*.txt"});
    EXPECT_EQ(zm.FSpecArgsExcl(), std::vector<std::string>{"*.txt"});

    TIcon icon;
    icon.SetBytes({1, 2, 3});
    TIcon* ownedIcon = &zm.SFXIcon();
    zm.SetSFXIcon(icon);
    // Clearing the source shows that the component holds its own image bytes: 1, 2, 3 are still
    // there.
    icon.Clear();
    EXPECT_EQ(&zm.SFXIcon(), ownedIcon);
    EXPECT_EQ(zm.SFXIcon().Bytes(), (std::vector<uint8_t>{1, 2, 3}));
}

// The stream first works directly on the caller's block, which must stay alive until the stream is
// resized or done with it.
TEST(TZipMasterStream, SetMemoryUsesTheBlockWithoutCopying)
{
    TZipStream s;
    char block[8] = "abcdefg";
    // The size of 8 counts the seven letters and the terminating zero.
    s.SetMemory(block, 8);
    EXPECT_EQ(s.Memory(), block);
    EXPECT_EQ(s.Size(), 8);
    char out[3] = {};
    // Reading starts at the beginning of the new block and returns the number of bytes delivered.
    EXPECT_EQ(s.Read(out, 3), 3);
    EXPECT_EQ(std::string(out, 3), "abc");
    s.SetSize(4); // resizing moves into memory of its own
    EXPECT_NE(s.Memory(), block);
    // The length is given explicitly because the four bytes kept have no terminating zero.
    EXPECT_EQ(std::string(static_cast<const char*>(s.Memory()), 4), "abcd");
}

// ---------------------------------------------------------------- messages

class ZipReport : public ComponentTest {};

// The number, the text and the message event are the same in both modes. Only the box depends on
// Unattended.
TEST_F(ZipReport, ReportMessageShowsAPlainBoxUnlessUnattended)
{
    platform::setApplicationTitle("Trovelin");
    for (const bool unattended : {false, true}) {
        // Both recorders are emptied on each pass, otherwise the box from the attended pass would
        // still be counted in the unattended one.
        prompts.shown.clear();
        messages.clear();
        zm.SetUnattended(unattended);
        // The text found for 10202 comes first, and the extra text follows on a new line.
        zm.ReportMessage(10202, "disk on fire");
        const std::string text = "Unknown error in List() function\ndisk on fire";
        EXPECT_EQ(zm.LastErrorCode(), 10202);
        EXPECT_EQ(zm.LastMessage(), text);
        EXPECT_EQ(messages, (std::vector<ziptest::Message>{{10202, text}}));
        if (unattended) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            // Stops here if no box was shown, since the lines below index the first entry.
            ASSERT_EQ(prompts.shown.size(), 1u);
            EXPECT_EQ(prompts.shown[0].text, text);
            EXPECT_EQ(prompts.shown[0].caption, "Trovelin");
            EXPECT_EQ(prompts.shown[0].icon, platform::Icon::None);
            EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::Ok);
        }
    }
}

TEST_F(ZipReport, ReportMessageOfAnUnknownNumberShowsTheFallbackAndTheNumber)
{
    zm.ReportMessage(4711);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, std::string(Fallback) + "4711");
    EXPECT_EQ(zm.LastErrorCode(), 4711);
    // The second argument is used only when the number has no text. 10203 on the next line has
    // one, so "given" is ignored there.
    EXPECT_EQ(zm.MessageText(4711, "given"), "given");
    EXPECT_EQ(zm.MessageText(10203, "given"), "Warning - Error in zip structure!");
}

// The box needs both conditions, so of the four combinations only display with attended shows it.
// Recording the error and sending the message happen in all four.
TEST_F(ZipReport, ReportExceptionShowsOnlyWhenFlaggedAndAttended)
{
    struct Case {
        bool display, unattended, boxShown;
    };
    const Case cases[] = {{true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        prompts.shown.clear();
        messages.clear();
        zm.SetUnattended(c.unattended);
        const EZipMaster e = EZipMaster::CreateFromId(11007, c.display);
        zm.ReportException(e);
        // On failure the two flags are printed as digits, so "11" means display and unattended.
        EXPECT_EQ(prompts.shown.size(), c.boxShown ? 1u : 0u) << c.display << c.unattended;
        EXPECT_EQ(zm.LastErrorCode(), 11007);
        EXPECT_EQ(zm.LastMessage(), "User canceled operation");
        EXPECT_EQ(messages, (std::vector<ziptest::Message>{{11007, "User canceled operation"}}));
    }
}

// The component does not swallow what a handler throws, so a caller of either report method has to
// expect it.
TEST_F(ZipReport, AnExceptionOfTheMessageHandlerPassesOut)
{
    // Keeps message boxes out of the test, even for the exception below that asks to be displayed.
    zm.SetUnattended(true);
    zm.OnMessage = [](TZipMaster*, int32_t, const std::string&) { throw std::runtime_error("handler"); };
    EXPECT_THROW(zm.ReportMessage(10203), std::runtime_error);
    EXPECT_EQ(zm.LastErrorCode(), 10203); // recorded before the handler ran
    EXPECT_THROW(zm.ReportException(EZipMaster::CreateFromId(11036, true)), std::runtime_error);
    // The second report replaced 10203, so the first throw did not stop the component from
    // recording again.
    EXPECT_EQ(zm.LastErrorCode(), 11036);
}

// ---------------------------------------------------------------- cursor

TEST(TZipMasterCursor, NestedCallsSwitchTheCursorOnceEachWay)
{
    std::vector<bool> calls;
    // The hook refers to the local vector, so it has to be removed before the test ends.
    platform::setBusyCursorHook([&](bool busy) { calls.push_back(busy); });
    TZipMaster zm;
    zm.StartWaitCursor();
    // The depth goes from 1 to 2 without a call to the hook. Only the steps from 0 to 1 and from 1
    // to 0 switch the cursor.
    zm.StartWaitCursor();
    EXPECT_EQ(calls, std::vector<bool>{true});
    zm.StopWaitCursor();
    EXPECT_EQ(calls, std::vector<bool>{true});
    zm.StopWaitCursor();
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    zm.StopWaitCursor(); // a third changes nothing
    EXPECT_EQ(zm.WaitCursorDepth(), 0);
    EXPECT_EQ(calls, (std::vector<bool>{true, false}));
    zm.StartWaitCursor(); // and the depth did not go below zero
    EXPECT_EQ(calls, (std::vector<bool>{true, false, true}));
    platform::setBusyCursorHook(nullptr);
}

// ---------------------------------------------------------------- helpers

TEST(TZipMasterHelpers, AppendSlashAndSlashToBackslash)
{
    const char native = platform::NativeSeparator;
    // What SlashToBackslash makes of a name with the native separator.
    const auto nativeForm = [native](std::string s) {
        // Where the native separator is itself a slash this changes nothing, so the same rows
        // serve every platform.
        std::replace(s.begin(), s.end(), '/', native);
        return s;
    };
    struct Case {
        std::string in;
        char separator;
        std::string appended, converted;
    };
    // An empty path stays empty, as a lone separator would name the root. Conversion touches
    // forward slashes only: "a\\b" comes back as it was. Outside Windows only the separator passed
    // in counts as an ending, so "C:/dir/" gets a backslash added.
    const Case cases[] = {
        // with the program's original separator
        {"C:\\Games\\Kingpin", '\\', "C:\\Games\\Kingpin\\", "C:\\Games\\Kingpin"},
        {"C:\\Games\\Kingpin\\", '\\', "C:\\Games\\Kingpin\\", "C:\\Games\\Kingpin\\"},
#ifdef _WIN32
        // Windows takes either separator: a path that ends in one keeps it.
        {"C:/dir/", '\\', "C:/dir/", "C:\\dir\\"},
        {"Z:\\", '\\', "Z:\\", "Z:\\"},
        {"Z:/", '/', "Z:/", "Z:/"},
        {"Z:\\", '/', "Z:\\", "Z:\\"},
#else
        {"C:/dir/", '\\', "C:/dir/\\", "C:\\dir\\"},
#endif
        {"/main/sound/a.wav", '\\', "/main/sound/a.wav\\", "\\main\\sound\\a.wav"},
        {"", '\\', "", ""},
        // with the native one, as the program uses them
        {"/games/kingpin", native, "/games/kingpin" + std::string(1, native), nativeForm("/games/kingpin")},
        {"/main/sound/a.wav", native, "/main/sound/a.wav" + std::string(1, native), nativeForm("/main/sound/a.wav")},
        {"a\\b", native, "a\\b" + std::string(1, native), "a\\b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TZipMaster::AppendSlash(c.in, c.separator), c.appended) << c.in;
        EXPECT_EQ(TZipMaster::SlashToBackslash(c.in, c.separator), c.converted) << c.in;
    }
    // Without a second argument the native separator is used.
    EXPECT_EQ(TZipMaster::AppendSlash("x"), std::string("x") + native);
}

// Existing is not enough: a directory that is there gives false, just like an empty name or a
// missing file.
TEST(TZipMasterHelpers, IsExistingFileIsTrueOnlyForFiles)
{
    testkit::TempDir dir;
    const std::string file = dir.file("a.zip");
    testkit::writeFile(file, "x");
    EXPECT_TRUE(TZipMaster::IsExistingFile(file));
    EXPECT_FALSE(TZipMaster::IsExistingFile(""));
    EXPECT_FALSE(TZipMaster::IsExistingFile(dir.path()));
    EXPECT_FALSE(TZipMaster::IsExistingFile(dir.path() + "/missing.zip"));
}
