// Add against the scripted stand-in library: the checks before the call, the
// parameter block in both layouts, the line grammar, the binding's messages.
#include "FakeZipDll.h"
#include "TestSupport.h"
#include "platform/Hooks.h"
#include "platform/SharedLibrary.h"

#include <cstring>
#include <memory>

namespace {

using namespace zipmaster;

// Keeps the stand-in loaded for the whole test, so that its record of the
// last call outlives the component's own load and unload.
class FakeLibrary {
public:
    // Throws when the library file does not load, so a wrong directory fails each test at fixture
    // construction with the path in the message, not later through a null pointer.
    explicit FakeLibrary(const std::string& dir)
    {
        m_library = platform::SharedLibrary::open(dir + "/" + ZipDllFileName);
        if (!m_library) throw std::runtime_error("the stand-in library does not load from " + dir);
        // The pointer comes out of the loaded library, so it may be used only while m_library
        // holds the module. The assignment after it wipes the version, result, script and call
        // record that an earlier test may have set, since the state belongs to the library and not
        // to this object.
        m_control = reinterpret_cast<fakezipdll::ControlFunc>(m_library->symbol("FakeControl"))();
        *m_control = fakezipdll::Control{};
    }
    fakezipdll::Control& operator*() { return *m_control; }
    fakezipdll::Control* operator->() { return m_control; }

private:
    std::unique_ptr<platform::SharedLibrary> m_library;
    fakezipdll::Control* m_control;
};

// Reads a field of the newer block from the library's copy of its bytes.
struct ParamsView {
    // A reference, not a copy: the view shows whatever the snapshot holds now. Loops that call Add
    // several times build a new view after each call.
    const std::vector<unsigned char>& bytes;
    template <class T>
    T get(T ZipParams::*field) const
    {
        ZipParams p;
        // Copies a full ZipParams without looking at the length of bytes, so the block must be of
        // the newer layout. A block of the older layout is read with i32At and offsetof instead.
        // Copying into a local also avoids reading the struct through a byte buffer that may not
        // be aligned for it.
        std::memcpy(static_cast<void*>(&p), bytes.data(), sizeof p);
        return p.*field;
    }
};

int32_t i32At(const std::vector<unsigned char>& b, size_t at)
{
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Holds the library for the length of a test and prepares zm with a name for an archive that does
// not exist yet. Tests that need other settings change zm or build their own TZipMaster.
class AddTest : public ziptest::ComponentTest {
protected:
    AddTest() : fake(FAKE_ZIPDLL_DIR)
    {
        zm.SetDLLDirectory(FAKE_ZIPDLL_DIR);
        // The main window's settings.
        zm.SetAddCompLevel(9);
        zm.SetAddOptions({AddDirNames});
        zm.SetRootDir("/games/kingpin");
        archive = dir.file("out.zip");
        zm.SetZipFileName(archive);
        // Naming the missing archive may already have produced messages and prompts. They are
        // dropped here so that a test counts just what its own Add brings about.
        messages.clear();
        prompts.shown.clear();
    }
    FakeLibrary fake;
    std::string archive;
};

TEST_F(AddTest, TheBlockWithTheMainWindowSettings)
{
    platform::setApplicationWindowHook([] { return std::uintptr_t(0x1234); });
    TZipMaster withWindow;
    // The hook is taken away before Add runs, yet the block is expected to carry 0x1234. This pins
    // down that the window handle is read when the component is constructed, not when the call is
    // made.
    platform::setApplicationWindowHook({});
    withWindow.SetDLLDirectory(FAKE_ZIPDLL_DIR);
    withWindow.SetAddOptions({AddDirNames});
    withWindow.SetRootDir("/games/kingpin");
    withWindow.SetUnattended(true);
    withWindow.SetDesigning(true); // no List of the missing archive
    withWindow.SetZipFileName(archive);
    // Unattended was on just while the archive name was set. The call itself runs attended, as it
    // would under a main window.
    withWindow.SetUnattended(false);
    withWindow.FSpecArgs() = {"/main/maps/a.bsp", "/main/textures/x/wall.tga"};
    withWindow.Add();

    const fakezipdll::Snapshot& s = fake->last;
    ASSERT_EQ(s.calls, 1);
    // Must stop the test on failure: ParamsView below reads the bytes as the newer layout and
    // would misread an older block.
    ASSERT_TRUE(s.newLayout);
    ParamsView p{s.block};
    EXPECT_EQ(p.get(&ZipParams::WindowHandle), 0x1234u);
    EXPECT_EQ(p.get(&ZipParams::Caller), static_cast<void*>(&withWindow));
    EXPECT_EQ(p.get(&ZipParams::CallerVersion), 160);
    EXPECT_EQ(p.get(&ZipParams::CallbackProc), &TZipMaster::ZipDllCallback);
    // Switches are passed as 0 or -1, not 0 or 1. Some are the inverse of an option:
    // NoSeparateDirs is -1 because AddSeparateDirs is absent, and JunkDirNames is 0 because
    // AddDirNames is present. Level 9 is the component's default here, as withWindow is never
    // given a level.
    const std::pair<int32_t ZipParams::*, int32_t> flags[] = {
        {&ZipParams::TraceOn, 0},       {&ZipParams::EncryptOn, 0},   {&ZipParams::HiddenFilesOn, 0},
        {&ZipParams::VolumeLabelOn, 0}, {&ZipParams::Reserved40, 0},  {&ZipParams::NoSeparateDirs, -1},
        {&ZipParams::VerboseOn, 0},     {&ZipParams::Reserved56, -1}, {&ZipParams::CompressionLevel, 9},
        {&ZipParams::JunkDirNames, 0},  {&ZipParams::Reserved80, -1}, {&ZipParams::ForceDosNames, 0},
        {&ZipParams::MoveFiles, 0},     {&ZipParams::UpdateOnly, 0},  {&ZipParams::FreshenOnly, 0},
        {&ZipParams::ZipTimeOn, 0},     {&ZipParams::SpecCount, 2},   {&ZipParams::ExclCount, 0},
        {&ZipParams::AllowUndo, -1},    {&ZipParams::EndMarker, 7},   {&ZipParams::StreamOutFlag, 0},
    };
    for (const auto& [field, value] : flags) EXPECT_EQ(p.get(field), value);
    EXPECT_EQ(p.get(&ZipParams::RecurseDirs), 0);
    EXPECT_EQ(p.get(&ZipParams::CodePageMode), 0);
    EXPECT_FALSE(s.hasPassword);
    EXPECT_EQ(s.storeSuffixes, ".gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar");
    EXPECT_EQ(s.archiveName, archive);
    EXPECT_FALSE(s.hasComment);
    EXPECT_FALSE(s.hasTempDir);
    EXPECT_FALSE(s.hasExclusions);
    ASSERT_EQ(s.specs.size(), 2u);
    const char* lines[] = {"/main/maps/a.bsp", "/main/textures/x/wall.tga"};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.specs[i].text, lines[i]);
        EXPECT_EQ(s.specs[i].recurse, 0);
        EXPECT_EQ(s.specs[i].encrypt, 0);
        EXPECT_FALSE(s.specs[i].hasPassword);
        // The root directory was set without a trailing separator and reaches each line with one
        // added.
        EXPECT_EQ(s.specs[i].rootDir, "/games/kingpin" + std::string(1, platform::NativeSeparator));
    }
    // Freed after the call, and the lines used up.
    EXPECT_EQ(withWindow.ParamBlock(), nullptr);
    EXPECT_TRUE(withWindow.FSpecArgs().empty());
    EXPECT_FALSE(withWindow.ZipDllLoaded());
    EXPECT_FALSE(withWindow.Busy());
}

TEST_F(AddTest, FlagsFollowTheirOptions)
{
    struct Case {
        AddOpts options;
        bool trace, verbose;
        int32_t ZipParams::*field;
        int32_t expected;
    };
    // The first two rows belong together: with both AddFreshen and AddUpdate set, update wins and
    // freshen is sent as 0. The two trace rows show that tracing turns VerboseOn on as well, even
    // though verbose itself is false.
    const Case cases[] = {
        {{AddDirNames, AddFreshen, AddUpdate}, false, false, &ZipParams::UpdateOnly, -1},
        {{AddDirNames, AddFreshen, AddUpdate}, false, false, &ZipParams::FreshenOnly, 0},
        {{AddDirNames, AddFreshen}, false, false, &ZipParams::FreshenOnly, -1},
        {{}, false, false, &ZipParams::JunkDirNames, -1},
        {{AddDirNames, AddSeparateDirs}, false, false, &ZipParams::NoSeparateDirs, 0},
        {{AddDirNames}, true, false, &ZipParams::TraceOn, -1},
        {{AddDirNames}, true, false, &ZipParams::VerboseOn, -1},
        {{AddDirNames}, false, true, &ZipParams::VerboseOn, -1},
        {{AddDirNames, AddMove}, false, false, &ZipParams::MoveFiles, -1},
        {{AddDirNames, AddZipTime}, false, false, &ZipParams::ZipTimeOn, -1},
    };
    zm.SetUnattended(true);
    for (const Case& c : cases) {
        zm.SetAddOptions(c.options);
        zm.SetTrace(c.trace);
        zm.SetVerbose(c.verbose);
        // Add uses up the lines, so each round has to supply them again; with none left it would
        // end in message 10301 before reaching the library.
        zm.FSpecArgs() = {"/a"};
        fake->result = 0;
        zm.Add();
        ParamsView p{fake->last.block};
        EXPECT_EQ(p.get(c.field), c.expected);
    }
}

TEST_F(AddTest, TraceShowsLoadedBeforeTheWork)
{
    zm.SetTrace(true);
    zm.FSpecArgs() = {"/a"};
    // A result above zero would make Add list the archive, which does not exist, and that could
    // add texts to the one expected prompt.
    fake->result = 0;
    zm.Add();
    EXPECT_EQ(prompts.texts(), std::vector<std::string>{"ZIP DLL Loaded"});
}

TEST_F(AddTest, LongPasswordKeepsItsFirst81Characters)
{
    zm.SetPassword(std::string(100, 'p'));
    zm.FSpecArgs() = {"/a"};
    zm.Add();
    // The limit holds for the block's password and for the copy each line receives: 100 characters
    // go in and 81 come out in both. AddEncrypt is not set here, so the password is passed on
    // regardless of that option.
    EXPECT_EQ(fake->last.password, std::string(81, 'p'));
    EXPECT_EQ(fake->last.specs.at(0).password, std::string(81, 'p'));
}

TEST_F(AddTest, TheLineGrammar)
{
    struct Case {
        const char* line;
        bool recurseOption, encryptOption;
        const char* text;
        uint16_t recurse;
        int32_t encrypt;
        const char* password; // null: none
    };
    // A leading '>' turns recursion on and a leading '|' turns it off, whatever AddRecurseDirs
    // says. Just the first character counts, so ">|a" recurses and keeps "|a" as its text. The
    // password starts after the first '<', so "a.txt<s<t" yields "s<t". A '<' with nothing after
    // it stays part of the name and leaves the line unencrypted, even under AddEncrypt.
    const Case cases[] = {
        {">docs\\*.txt", false, false, "docs\\*.txt", 0xFFFF, 0, nullptr},
        {"|docs\\*.txt", true, false, "docs\\*.txt", 0, 0, nullptr},
        {"docs\\*.txt", true, false, "docs\\*.txt", 0xFFFF, 0, nullptr},
        {"a.txt<secret", false, false, "a.txt", 0, 65535, "secret"},
        {"a.txt<secret", false, true, "a.txt", 0, 65535, "secret"},
        {">a.txt<s<t", false, false, "a.txt", 0xFFFF, 65535, "s<t"},
        {"a.txt<", false, true, "a.txt<", 0, 0, nullptr},
        {">|a", false, false, "|a", 0xFFFF, 0, nullptr},
        {">", false, false, "", 0xFFFF, 0, nullptr},
    };
    zm.SetUnattended(true);
    for (const Case& c : cases) {
        AddOpts o{AddDirNames};
        if (c.recurseOption) o.Include(AddRecurseDirs);
        if (c.encryptOption) o.Include(AddEncrypt);
        zm.SetAddOptions(o);
        // zm is shared by the rows, so the password is set back to empty where a row does not want
        // one.
        zm.SetPassword(c.encryptOption ? "pw" : "");
        zm.FSpecArgs() = {c.line};
        zm.Add();
        ASSERT_EQ(fake->last.specs.size(), 1u) << c.line;
        const fakezipdll::SpecRecord& s = fake->last.specs[0];
        EXPECT_EQ(s.text, c.text) << c.line;
        EXPECT_EQ(s.recurse, c.recurse) << c.line;
        // True for "a.txt<" as well, although that line yields no password. Its encrypt value must
        // therefore come from the table, which says 0, and not from the option, which would give
        // -1. A line with a real password of its own carries 65535 instead.
        const bool ownPassword = std::strchr(c.line, '<') != nullptr;
        EXPECT_EQ(s.encrypt, ownPassword ? c.encrypt : (c.encryptOption ? -1 : 0)) << c.line;
        if (c.password) {
            EXPECT_EQ(s.password, c.password) << c.line;
        } else if (!ownPassword && c.encryptOption) {
            EXPECT_EQ(s.password, "pw") << c.line; // the block's password copied
        } else {
            EXPECT_FALSE(s.hasPassword) << c.line;
        }
    }
}

TEST_F(AddTest, AnOlderLibraryGetsTheOlderLayoutWithTheLinesAsTheyAre)
{
    // Version 150 is on the older side of the switch; 151 already gets the newer block.
    fake->version = 150;
    zm.SetTempDir("/var/tmp");
    zm.FSpecArgs() = {">docs\\*.txt<pw", "|b", "/main/maps/a.bsp"};
    zm.Add();
    const fakezipdll::Snapshot& s = fake->last;
    ASSERT_FALSE(s.newLayout);
    EXPECT_EQ(s.oldSpecs, (std::vector<std::string>{">docs\\*.txt<pw", "|b", "/main/maps/a.bsp"}));
    // The marker is checked at its offset in the older struct. Finding 7 there shows that the
    // fields before it take up the space the older layout gives them.
    EXPECT_EQ(i32At(s.block, offsetof(ZipParamsOld, EndMarker)), 7);
    EXPECT_EQ(i32At(s.block, offsetof(ZipParamsOld, SpecCount)), 3);
    EXPECT_EQ(s.archiveName, archive);
}

TEST_F(AddTest, VersionGatesTheNewerFields)
{
    struct Case {
        int32_t version;
        bool tempDir, allowUndo;
    };
    // The versions sit on the edges: the temporary directory is passed from 151 on, while
    // AllowUndo is still 0 at 159 and becomes -1 at 160.
    for (const Case c : {Case{151, true, false}, Case{159, true, false}, Case{160, true, true}}) {
        fake->version = c.version;
        zm.SetTempDir("/var/tmp");
        zm.FSpecArgs() = {"/a"};
        zm.Add();
        ParamsView p{fake->last.block};
        EXPECT_EQ(fake->last.hasTempDir, c.tempDir) << c.version;
        EXPECT_EQ(p.get(&ZipParams::AllowUndo), c.allowUndo ? -1 : 0) << c.version;
        EXPECT_EQ(p.get(&ZipParams::EndMarker), 7);
    }
}

TEST_F(AddTest, ChecksBeforeTheLibraryIsLoaded)
{
    struct Case {
        std::vector<std::string> lines;
        std::string zipName;
        AddOpts options;
        bool unattended;
        std::vector<int> ids;
        bool linesKept;
    };
    // Each row breaks one precondition: no lines, no archive name, encryption without a password
    // while nobody can be asked for one, disk spanning combined with update, and disk spanning
    // into an .exe.
    const Case cases[] = {
        {{}, "x.zip", {AddDirNames}, false, {10301}, true},
        {{"/a"}, "", {AddDirNames}, false, {10102}, true},
        {{"/a"}, "x.zip", {AddEncrypt}, true, {10302}, true},
        {{"/a"}, "x.zip", {AddDiskSpan, AddUpdate}, false, {10303}, true},
        {{"/a"}, "x.exe", {AddDiskSpan}, false, {11041}, true},
    };
    for (const Case& c : cases) {
        TZipMaster z;
        z.SetDesigning(true);
        z.SetDLLDirectory(FAKE_ZIPDLL_DIR);
        z.SetZipFileName(c.zipName);
        z.SetAddOptions(c.options);
        z.SetUnattended(c.unattended);
        z.FSpecArgs() = c.lines;
        std::vector<int> ids;
        // Collects the code from the sender, which shows that LastErrorCode is already set when
        // the handler runs.
        z.OnMessage = [&](TZipMaster* s, int32_t, const std::string&) { ids.push_back(s->LastErrorCode()); };
        // The counter is compared with its earlier value, so an unchanged count proves that Add
        // returned before calling the library.
        const int before = fake->last.calls;
        z.Add();
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(fake->last.calls, before);
        EXPECT_EQ(z.FSpecArgs(), c.lines);
        EXPECT_FALSE(z.ZipDllLoaded());
    }
}

TEST_F(AddTest, AMissingLibraryOrEntryPoint)
{
    testkit::TempDir empty;
    struct Case {
        std::string dir;
        std::vector<int> ids;
    };
#ifdef _WIN32
    // Windows gives the last candidate, the bare "ZIPDLL.DLL", the module of
    // that name already loaded: the stand-in this test holds. So no folder
    // without the library leads to "not found" there.
    const Case cases[] = {{FAKE_ZIPDLL_NOEXEC_DIR, {10602}}};
#else
    const Case cases[] = {{empty.path(), {10604}}, {FAKE_ZIPDLL_NOEXEC_DIR, {10602}}};
#endif
    for (const Case& c : cases) {
        // messages is cleared for each row but prompts is not, so the check after the loop sees
        // the texts of all rows in table order.
        messages.clear();
        zm.SetDLLDirectory(c.dir);
        zm.FSpecArgs() = {"/a"};
        zm.Add();
        EXPECT_EQ(messageIds(), c.ids) << c.dir;
        EXPECT_FALSE(zm.Busy());
        EXPECT_FALSE(zm.ZipDllLoaded());
        // A call that never reached the library keeps its lines, so the caller can correct the
        // directory and try again. Compare a call that was made, where even a negative result uses
        // them up.
        EXPECT_EQ(zm.FSpecArgs(), std::vector<std::string>{"/a"});
        EXPECT_EQ(zm.ExecResult(), 0);
    }
#ifdef _WIN32
    EXPECT_EQ(prompts.texts(), (std::vector<std::string>{"ZipDllExec function not found in ZIPDLL.DLL!"}));
#else
    EXPECT_EQ(prompts.texts(),
              (std::vector<std::string>{"ZIPDLL.DLL not found!", "ZipDllExec function not found in ZIPDLL.DLL!"}));
#endif
}

TEST_F(AddTest, AResultAboveZeroListsTheArchiveAndZeroDoesNot)
{
    // The signature and 18 zero bytes make the 22 bytes of an End record with no entries and no
    // comment, which gives the listing after result 3 a real file to read.
    testkit::writeFile(archive, std::string("PK\5\6") + std::string(18, '\0')); // an empty archive
    for (int32_t result : {0, -1, 3}) {
        fake->result = result;
        dirUpdates = 0;
        zm.FSpecArgs() = {"/a"};
        zm.Add();
        EXPECT_EQ(zm.ExecResult(), result);
        EXPECT_TRUE(zm.FSpecArgs().empty());
        EXPECT_EQ(dirUpdates, result > 0 ? 1 : 0) << result;
    }
}

TEST_F(AddTest, AnExceptionFromAHandlerEndsTheCallAsAbortException)
{
    // Two events are scripted, but the handler throws on the first. A single recorded -1 shows
    // that the exception was turned into a return value at the callback and that the second event
    // was never sent.
    fake->script = {{zacItem, 0, 10, "a"}, {zacItem, 0, 10, "b"}};
    zm.OnProgress = [](TZipMaster*, ProgressType, const std::string&, int32_t) {
        throw std::runtime_error("handler failed");
    };
    zm.FSpecArgs() = {"/a"};
    zm.Add();
    EXPECT_EQ(fake->last.callbackResults, std::vector<int32_t>{-1}); // the library was told to stop
    EXPECT_EQ(messageIds(), std::vector<int>{10101});
    // The abandoned call leaves 0 as its result.
    EXPECT_EQ(zm.ExecResult(), 0);
    EXPECT_FALSE(zm.Busy());
    EXPECT_FALSE(zm.ZipDllLoaded());
}

TEST_F(AddTest, AddStartedAgainFromAProgressHandlerReturnsAtOnce)
{
    fake->script = {{zacItem, 0, 10, "a"}, {zacProgress, 0, 10, ""}};
    int nested = 0;
    zm.OnProgress = [&](TZipMaster* sender, ProgressType, const std::string&, int32_t) {
        // Lines are supplied so that the inner Add is not turned away for having none, which would
        // give message 10301. What stops it is the outer call still being in progress: no message,
        // no second library call, and both callbacks return 0 so the outer work goes on.
        sender->FSpecArgs() = {"/again"};
        sender->Add();
        ++nested;
    };
    zm.FSpecArgs() = {"/a"};
    fake->result = 0;
    zm.Add();
    // The handler runs once for each of the two scripted events, and each time the inner Add comes
    // back to it.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(fake->last.calls, 1);
    EXPECT_EQ(fake->last.callbackResults, (std::vector<int32_t>{0, 0}));
    EXPECT_TRUE(messages.empty());
}

TEST_F(AddTest, MakeTempFileName)
{
    zm.SetTempDir(dir.path());
    const std::string name = zm.MakeTempFileName("", "");
    const std::string folder = dir.path() + platform::NativeSeparator;
    EXPECT_EQ(zm.TempDir(), folder);
    // Empty arguments fall back to the prefix "zip" and the extension ".zip". A result of 0 from
    // rfind means the name starts with the folder and prefix.
    EXPECT_EQ(name.rfind(folder + "zip", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".zip");
    EXPECT_FALSE(TZipMaster::IsExistingFile(name));
    // Two calls with the same arguments must differ even though no file was created in between to
    // occupy the first name.
    EXPECT_NE(zm.MakeTempFileName("x", ".tmp"), zm.MakeTempFileName("x", ".tmp"));
}

} // namespace
