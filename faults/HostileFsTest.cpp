// A hostile file system under trovelin-cli: folders that are missing, a file
// that vanishes between listing and packing, names with spaces and bytes
// beyond ASCII (valid UTF-8 or not), a file of 4 GB and more (sparse, so it
// costs no disk), and a settings file that cannot be read.
#include "FaultRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using faults::ChildResult;

std::string textureFile(const faults::PackFolder& folder, const std::string& name)
{
    return folder.install + "/main/textures/my/" + name + ".tga";
}

TEST(HostileFs, MissingFoldersFailWithTheirNameAndCreateNothing)
{
    const faults::PackFolder folder{2, 1000};
    testkit::TempDir out;
    struct Case {
        std::vector<std::string> argv;
        std::string message;
    } cases[] = {
        {folder.pack(out.file("gone") + "/maps.zip"), "Could not write the archive in " + out.file("gone") + ": "},
        {{TROVELIN_CLI, "pack", "-o", out.file("maps.zip"), "--install", out.file("no-install"), folder.map},
         "Not found: /main/textures/my/t0.tga"},
        {{TROVELIN_CLI, "sfx", out.file("gone") + "/maps.zip"}, "no such file: " + out.file("gone") + "/maps.zip"},
        // The new self-extractor's stub is made before the library finds nothing.
        {{TROVELIN_CLI, "pack", "-o", out.file("maps.exe"), "--install", out.file("no-install"), folder.map},
         "Not found: /main/textures/my/t0.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[1] + " " + c.argv[2] + " " + c.argv.back());
        const ChildResult r = faults::run(c.argv, {.cwd = folder.dir.path()});
        EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(faults::listing(out.path()), "");
    }
}

TEST(HostileFs, AFileThatVanishesBeforePackingIsNamedAndTheRestPacked)
{
    const faults::PackFolder folder{4, 1000};
    testkit::TempDir out;
    const std::string archive = out.file("maps.zip");
    // Deleted when the component loads the library, after the list was made.
    std::vector<std::string> env = faults::preloading(VANISH_ON_LOAD);
    env.push_back("FAULTS_VANISH=" + textureFile(folder, "t2"));
    const ChildResult r = faults::run(folder.pack(archive), {.cwd = folder.dir.path(), .env = env});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_FALSE(std::filesystem::exists(textureFile(folder, "t2")));
    EXPECT_NE(r.err.find("Not found: /main/textures/my/t2.tga"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("packed 4 of 5 files, 1 missing"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("missing: /main/textures/my/t2.tga\tfrom "), std::string::npos) << r.out;
    EXPECT_EQ(faults::checkedEntries(archive),
              "main/maps/one.bsp\nmain/textures/my/t0.tga\nmain/textures/my/t1.tga\nmain/textures/my/t3.tga\n");
}

TEST(HostileFs, NamesWithSpacesAndBytesBeyondAsciiGoThroughEveryCommand)
{
    faults::PackFolder folder{0, 0};
    // A space, UTF-8, and a Latin-1 byte that is no UTF-8.
    const std::vector<std::string> names = {"with space", "caf\xC3\xA9", "bad\xE9name"};
    testkit::BspContent bsp{{}, "\"sky\" \"StockSky\"\n"};
    for (const std::string& name : names) {
        bsp.textures.push_back("my/" + name);
        testkit::writeFile(textureFile(folder, name), name);
    }
    testkit::writeFile(folder.map, testkit::makeBsp(bsp));
    const ChildResult list = faults::run({TROVELIN_CLI, "list", folder.map}, {.cwd = folder.dir.path()});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // Printed as ls prints names: the byte that is no UTF-8 escaped.
    EXPECT_EQ(list.out,
              "/main/maps/one.bsp\n/main/textures/my/bad\\xE9name.tga\n"
              "/main/textures/my/caf\xC3\xA9.tga\n/main/textures/my/with space.tga\n");

    testkit::TempDir out;
    const std::string archive = out.file("my maps \xC3\xA9\xE9.zip");
    const ChildResult pack = faults::run(folder.pack(archive), {.cwd = folder.dir.path()});
    EXPECT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    // zipfile reads the name that is no UTF-8 as code page 437 (0xE9 is a
    // theta); ls shows that byte escaped.
    const std::string zipfileNames = faults::checkedEntries(archive);
    EXPECT_EQ(zipfileNames,
              "main/maps/one.bsp\nmain/textures/my/bad\xCE\x98name.tga\nmain/textures/my/caf\xC3\xA9.tga\n"
              "main/textures/my/with space.tga\n");
    const auto expectListed = [](const std::string& path) {
        const ChildResult ls = faults::run({TROVELIN_CLI, "ls", path});
        EXPECT_EQ(ls.exitCode, 0) << ls.err;
        for (const char* name : {"with space", "caf\xC3\xA9", "bad\\xE9name"})
            EXPECT_NE(ls.out.find(std::string("main/textures/my/") + name + ".tga\t"), std::string::npos) << ls.out;
    };
    expectListed(archive);

    if (!std::filesystem::exists(SFX_STUB)) GTEST_SKIP() << "no self-extractor stub at " SFX_STUB;
    // The archive goes to the trash of this home.
    const ChildResult sfx =
        faults::run({TROVELIN_CLI, "sfx", archive}, {.cwd = folder.dir.path(), .env = {"HOME=" + out.path()}});
    const std::string exe = out.file("my maps \xC3\xA9\xE9.exe");
    EXPECT_EQ(sfx.exitCode, 0) << sfx.err;
    EXPECT_EQ(sfx.out, exe + "\n");
    EXPECT_EQ(faults::checkedEntries(exe), zipfileNames);
    expectListed(exe);
}

TEST(HostileFs, AFileOf4GBOrMoreIsLeftOutUnreadAndTheRestPacked)
{
    const faults::PackFolder folder{1, 1000};
    const std::string big = folder.install + "/main/big.tga";
    testkit::writeFile(big, "");
    std::filesystem::resize_file(big, (4ull << 30) + 4096); // sparse: no disk
    testkit::TempDir out;
    const std::string archive = out.file("maps.zip");
    std::vector<std::string> argv = folder.pack(archive);
    argv.insert(argv.end(), {"--insert", big});
    const ChildResult r = faults::run(argv, {.cwd = folder.dir.path()});
    EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
    EXPECT_NE(r.err.find("Too large to pack (4 GB or more): /main/big.tga"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("missing: /main/big.tga\t"), std::string::npos) << r.out;
    EXPECT_EQ(faults::checkedEntries(archive), "main/maps/one.bsp\nmain/textures/my/t0.tga\n");
    const ChildResult ls = faults::run({TROVELIN_CLI, "ls", archive});
    EXPECT_EQ(ls.exitCode, 0) << ls.err;
}

// What to put in front of a command so that it cannot read a file of mode
// 0222, or why that cannot be had here. Root reads any file; without the two
// capabilities that let it, the permissions bind it like anyone else.
std::vector<std::string> withoutReadOverride(const std::string& unreadable, std::string& refusal)
{
    std::vector<std::string> prefix;
    if (::geteuid() == 0)
        prefix = {"setpriv", "--inh-caps=-dac_override,-dac_read_search",
                  "--bounding-set=-dac_override,-dac_read_search"};
    std::vector<std::string> cat = prefix;
    cat.insert(cat.end(), {"cat", unreadable});
    const ChildResult r = faults::run(cat, {.timeoutSeconds = 20});
    if (r.exitCode == 0)
        refusal = "a file of mode 0222 can be read here, even with " + (prefix.empty() ? "no prefix" : prefix[0]);
    else if (r.err.find("Permission denied") == std::string::npos) refusal = "cannot drop the right to read: " + r.err;
    return prefix;
}

TEST(HostileFs, ASettingsFileThatCannotBeReadIsNeverReplaced)
{
    const std::string old = "[Path]\r\nKingpinInstallPath=/games/kingpin\r\n[SFX]\r\nCaption=Mine\r\nIcon=sfx\r\n";
    struct Case {
        std::string name;
        bool exists;
        mode_t mode;
        int exitCode;
        std::string after; // the file's text afterwards
    } cases[] = {
        {"unreadable", true, 0222, 1, old},
        {"readable", true, 0666, 0,
         "[Path]\r\nKingpinInstallPath=/games/kingpin\r\n[SFX]\r\nCaption=Mine\r\nIcon=sfx\r\n"
         "Message=Hello\r\n"},
        {"missing", false, 0, 0, "[SFX]\nMessage=Hello\n"},
    };
    testkit::TempDir probe;
    testkit::writeFile(probe.file("probe.ini"), old);
    ::chmod(probe.file("probe.ini").c_str(), 0222);
    std::string refusal;
    const std::vector<std::string> prefix = withoutReadOverride(probe.file("probe.ini"), refusal);
    if (!refusal.empty()) GTEST_SKIP() << refusal;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TempDir dir;
        const std::string ini = dir.file("trovelin.ini");
        if (c.exists) {
            testkit::writeFile(ini, old);
            ::chmod(ini.c_str(), c.mode);
        }
        std::vector<std::string> argv = prefix;
        argv.insert(argv.end(), {INI_WRITE, ini, "SFX", "Message", "Hello"});
        const ChildResult r = faults::run(argv);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.err, c.exitCode == 0 ? "" : "Unable to write to " + ini + "\n");
        struct stat st {};
        ASSERT_EQ(::stat(ini.c_str(), &st), 0);
        if (c.exists) {
            EXPECT_EQ(st.st_mode & 07777, c.mode);
        }
        ::chmod(ini.c_str(), 0644); // so that this test may read it as anyone
        EXPECT_EQ(testkit::readFile(ini), c.after);
        EXPECT_EQ(faults::listing(dir.path()), "trovelin.ini\n");
    }
}

} // namespace
