// Libraries loaded at run time, and the file names Windows keeps for devices.
#include "platform/SharedLibrary.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

#ifdef _WIN32
// A library and a symbol that the platform itself provides, so the tests need no library of their
// own.
constexpr const char* SystemLibrary = "kernel32.dll";
constexpr const char* ItsSymbol = "GetCurrentProcessId";
#else
constexpr const char* SystemLibrary = "libc.so.6";
constexpr const char* ItsSymbol = "getpid";
#endif

TEST(SharedLibrary, ABareNameIsFoundAndGivesItsSymbolsOnly)
{
    const auto library = platform::SharedLibrary::open(SystemLibrary);
    // Fatal, because the next lines call through the pointer.
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->symbol(ItsSymbol), nullptr);
    // A loaded library answers an unknown symbol with null, so callers must test the result before
    // calling it.
    EXPECT_EQ(library->symbol("NoSuchSymbolAnywhere"), nullptr);
}

TEST(SharedLibrary, APathWithForwardSlashesLoadsOnWindows)
{
#ifndef _WIN32
    GTEST_SKIP() << "LoadLibraryW takes no forward slashes in a path; elsewhere '/' is the only separator";
#else
    const char* root = std::getenv("SystemRoot");
    // Building a std::string from a null pointer is undefined, so the test stops here if the
    // variable is not set.
    ASSERT_NE(root, nullptr);
    const auto library = platform::SharedLibrary::open(std::string(root) + "/system32/kernel32.dll");
    ASSERT_NE(library, nullptr);
    EXPECT_NE(library->symbol(ItsSymbol), nullptr);
#endif
}

TEST(SharedLibrary, ALibraryThatIsNotThereIsNull)
{
    EXPECT_EQ(platform::SharedLibrary::open("no-such-library-here.dll"), nullptr);
    EXPECT_EQ(platform::SharedLibrary::open("/no/such/folder/ZIPDLL.DLL"), nullptr);
    // A file that is no library: refused, with no error box to wait on.
    testkit::TempDir dir;
    // "MZ" is how a Windows executable begins, so the file passes a glance at its first two bytes
    // and must fail on the rest.
    testkit::writeFile(dir.file("ZIPDLL.DLL"), "MZ but nothing more");
    EXPECT_EQ(platform::SharedLibrary::open(dir.file("ZIPDLL.DLL")), nullptr);
}

TEST(DeviceNames, WindowsTakesTheseForDevicesWhateverTheExtension)
{
    struct Case {
        const char* name;
        bool device;
    };
    // What counts is the part before the first dot, less trailing blanks: "nul .txt" and
    // "nul.tar.gz" both come down to "nul". A leading blank or dot makes it another name. COM and
    // LPT need exactly one digit after them, so "COM" and "COM10" are ordinary names. The
    // superscripts are two bytes in UTF-8 but count as one digit.
    const Case cases[] = {
        {"CON", true},
        {"con", true},
        {"prn.tga", true},
        {"Aux.wav", true},
        {"NUL", true},
        {"nul.tar.gz", true},
        {"COM1", true},
        {"com9.pcx", true},
        {"LPT1", true},
        {"lpt9", true},
        {"COM0", true},
        {"COM\xC2\xB9", true}, // superscript one
        {"lpt\xC2\xB3.txt", true},
        {"CONIN$", true},
        {"conout$.log", true},
        {"con.", true},
        {"con..", true},
        {"nul ", true},
        {"nul .txt", true},
        {"CON:", true},
        {"console", false},
        {"icon", false},
        {"conx.tga", false},
        {"COM", false},
        {"COM10", false},
        {"LPT", false},
        {"lpt1x", false},
        {"COM\xC2\xB4", false}, // an acute accent, no digit
        {"_con", false},
        {" con", false},
        {"prn_wall.tga", false},
        {"conin", false},
        {"", false},
        {".con", false},
    };
    // The whole table runs on either platform; the device column matters on Windows, while
    // elsewhere each row must give false.
    for (const Case& c : cases) {
#ifdef _WIN32
        EXPECT_EQ(platform::isDeviceName(c.name), c.device) << c.name;
#else
        // Elsewhere they are names like any other.
        EXPECT_FALSE(platform::isDeviceName(c.name)) << c.name;
#endif
    }
}

} // namespace
