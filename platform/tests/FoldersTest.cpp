/*
 * Checks the folder functions against real temporary folders and tables of paths. The first two
 * tests build a small tree, hide part of it and compare the listings with the expected names in
 * order. The other two feed path strings to absoluteFolder and rootHolding, with separate tables
 * for Windows and other systems because separators and roots differ.
 */
#include "platform/Folders.h"

#include "platform/Paths.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace platform;

namespace {

// A file the lists leave out: on Windows the hidden mark; elsewhere the
// name's leading dot.
void hide(const std::string& path)
{
#ifdef _WIN32
    ASSERT_TRUE(SetFileAttributesW(std::wstring(path.begin(), path.end()).c_str(), FILE_ATTRIBUTE_HIDDEN));
#else
    (void)path;
#endif
}

} // namespace

TEST(Folders, ListTheOpenFolderUnderItsAncestorsThenItsSubfoldersSorted)
{
    testkit::TempDir dir;
    // Writing a file inside each name is what creates the folders. Main also gets a subfolder,
    // inner, which must not appear, as only direct subfolders are listed.
    for (const char* name : {"b", "A", "c", "Main/inner"}) testkit::writeFile(dir.file(std::string(name) + "/x"), "");
    testkit::writeFile(dir.file("file.txt"), "not a folder");
    testkit::writeFile(dir.file(".hidden/x"), "");
    hide(dir.file(".hidden"));
    const std::string open = absoluteFolder(dir.path());

    const std::vector<FolderListEntry> entries = folderListEntries(dir.path());
    // The root and four subfolders are the least there can be. Stopping here also keeps the
    // unsigned entries.size() - 4 below from wrapping round.
    ASSERT_GE(entries.size(), 5u);
    // The root, then one step further in at every folder down to the open one.
    EXPECT_EQ(entries[0].path, open.substr(0, rootLength(open)));
    EXPECT_EQ(entries[0].name, entries[0].path);
    // All but the four visible subfolders are the way down to the open folder. For "/tmp/x" there
    // are 7 entries: "/", "tmp" and "x" at depths 0 to 2, then four subfolders at depth 3.
    const size_t chain = entries.size() - 4;
    for (size_t i = 0; i < chain; ++i) {
        EXPECT_EQ(entries[i].depth, int(i));
        EXPECT_TRUE(entries[i].open);
        if (i > 0) {
            EXPECT_EQ(entries[i].path, joinPath(entries[i - 1].path, entries[i].name));
        }
    }
    EXPECT_EQ(entries[chain - 1].path, open);
    std::vector<std::string> subfolders;
    for (size_t i = chain; i < entries.size(); ++i) {
        EXPECT_FALSE(entries[i].open);
        EXPECT_EQ(entries[i].depth, int(chain));
        EXPECT_EQ(entries[i].path, joinPath(open, entries[i].name));
        subfolders.push_back(entries[i].name);
    }
    // Plain byte order would put "Main" before "b".
    EXPECT_EQ(subfolders, (std::vector<std::string>{"A", "b", "c", "Main"})) << "letter case ignored, hidden left out";
    EXPECT_EQ(subfolderNames(dir.path()), subfolders);
}

TEST(Folders, FileNamesAreTheOrdinaryFilesSortedWithoutHiddenOnes)
{
    testkit::TempDir dir;
    for (const char* name : {"b.wav", "A.tga", "readme.TXT", "hidden.txt"}) testkit::writeFile(dir.file(name), "x");
    hide(dir.file("hidden.txt"));
    // A folder among the files, which fileNames must leave out.
    testkit::writeFile(dir.file("folder/x"), "");
#ifdef _WIN32
    const std::vector<std::string> expected = {"A.tga", "b.wav", "readme.TXT"};
#else
    testkit::writeFile(dir.file(".dot"), "x");
    // A dangling link and a socket are neither file nor folder.
    ASSERT_EQ(::symlink("gone", dir.file("dangling").c_str()), 0);
    // Unlike the dangling link, this one leads to an ordinary file and so is listed under its own
    // name.
    ASSERT_EQ(::symlink("b.wav", dir.file("link.wav").c_str()), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketName = dir.file("socket");
    // Strictly less, so that the zeroed address keeps a null after the copied name.
    ASSERT_LT(socketName.size(), sizeof address.sun_path);
    socketName.copy(address.sun_path, socketName.size());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // hidden.txt is expected here because hide() does nothing outside Windows; there the name's
    // leading dot hides a file, as with ".dot".
    const std::vector<std::string> expected = {"A.tga", "b.wav", "hidden.txt", "link.wav", "readme.TXT"};
#endif
    EXPECT_EQ(fileNames(dir.path()), expected);
#ifndef _WIN32
    ::close(sock);
#endif
    EXPECT_TRUE(fileNames(dir.file("none")).empty()) << "a folder that cannot be read holds nothing";
    // The only subfolder comes after the whole chain of open folders, so it is the last entry.
    EXPECT_TRUE(folderListEntries(dir.path()).back().name == "folder");
}

TEST(Folders, AbsoluteFolderResolvesDotsAndTrailingSeparators)
{
    const std::string here = currentDirectory();
    struct Case {
        std::string given, wanted;
    };
    // An empty name stands for the working directory. In the last case c is cancelled by the ".."
    // after it, and the doubled and trailing separators go, leaving a/b.
    std::vector<Case> cases = {
        {"", here},
        {".", here},
        {"sub/..", here},
        {joinPath(here, "a/./b//c/../"), joinPath(joinPath(here, "a"), "b")},
    };
#ifdef _WIN32
    cases.push_back({"C:\\", "C:\\"});
    cases.push_back({"C:/Games/Kingpin/", "C:\\Games\\Kingpin"});
    cases.push_back({"C:\\Games\\..\\..", "C:\\"});
#else
    cases.push_back({"/", "/"});
    cases.push_back({"/games/kingpin/", "/games/kingpin"});
    // The first ".." reaches the root and the second stays there.
    cases.push_back({"/games/../..", "/"});
#endif
    for (const Case& c : cases) EXPECT_EQ(absoluteFolder(c.given), testkit::native(c.wanted)) << c.given;
}

TEST(Folders, TheRootHoldingAFolderIsTheLongestOne)
{
    struct Case {
        std::vector<std::string> roots;
        std::string dir;
        std::optional<size_t> root;
    };
#ifdef _WIN32
    const std::vector<Case> cases = {
        {{"C:\\", "Z:\\"}, "Z:\\games", 1},
        {{"C:\\", "Z:\\"}, "z:\\games", 1},
        {{"C:\\", "Z:\\"}, "C:\\", 0},
        {{"C:\\", "C:\\mnt\\x\\"}, "C:\\mnt\\x\\maps", 1},
        {{"C:\\", "C:\\mnt\\x\\"}, "C:\\mnt\\x", 1},
        {{"C:\\", "C:\\mnt\\x\\"}, "C:\\mnt\\xy", 0},
        {{"C:\\"}, "D:\\games", std::nullopt},
    };
#else
    // The result is an index into roots. "/" also holds "/mnt/x/maps", but the longer root wins
    // with 1. "/mnt/xy" falls back to 0, since a root must match whole folder names, and "/MNT/x"
    // matches despite its letter case and missing separator.
    const std::vector<Case> cases = {
        {{"/"}, "/games/kingpin", 0},         {{"/"}, "/", 0},
        {{"/", "/mnt/x/"}, "/mnt/x/maps", 1}, {{"/", "/mnt/x/"}, "/MNT/x", 1},
        {{"/", "/mnt/x/"}, "/mnt/xy", 0},     {{"/mnt/x/"}, "/games", std::nullopt},
    };
#endif
    for (const Case& c : cases) EXPECT_EQ(rootHolding(c.roots, c.dir), c.root) << c.dir;
#ifdef _WIN32
    // The drives differ from machine to machine, so only the one holding the working directory can
    // be expected.
    const std::vector<std::string> roots = fileSystemRoots();
    EXPECT_TRUE(rootHolding(roots, absoluteFolder(".")).has_value()) << "the working directory's drive is listed";
#else
    EXPECT_EQ(fileSystemRoots(), std::vector<std::string>{"/"});
#endif
}
