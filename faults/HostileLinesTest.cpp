// Lines of the custom list that a stranger's map or a careless --insert can
// make: names with wildcard characters, links that lead out of the install
// folder (as unzip restores them from a stranger's archive), a FIFO, a name
// with a control character. The real trovelin-cli packs each; Python's
// zipfile says what the archive holds.
#include "FaultRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using faults::ChildResult;

// What stdout says of line: "missing: LINE<tab>WHY", then the reason when
// it is there but was not packed; empty when no such line was printed.
std::string reasonPrinted(const std::string& out, const std::string& line, bool& printed)
{
    const std::string start = "missing: " + line + "\t";
    const size_t at = out.find(start);
    printed = at != std::string::npos;
    if (!printed) return {};
    const std::string rest = out.substr(at + start.size(), out.find('\n', at) - at - start.size());
    const size_t tab = rest.find('\t');
    return tab == std::string::npos ? std::string() : rest.substr(tab + 1);
}

TEST(HostileLines, EachLineNamesOneRegularFileInsideTheInstallOrIsRefusedWithItsReason)
{
    struct Case {
        const char* what;
        std::vector<std::string> textures; // added to the map
        std::vector<std::string> inserts;  // --insert, from the working directory
        // Makes the files of the case; outside is a folder beside the install.
        std::function<void(const std::string& install, const std::string& outside)> prepare;
        std::string entries; // what the archive holds besides the map and t0
        std::string line;    // the refused line on stdout, or empty
        std::string reason;  // after it (empty: missing, no reason)
    };
    const std::string outsideLink = " is a link to a place outside the install folder: not packed";
    const auto link = [](const std::string& target, const std::string& at) {
        std::filesystem::create_directories(std::filesystem::path(at).parent_path());
        ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << at;
    };
    const Case cases[] = {
        {"a texture named *",
         {"*"},
         {},
         [](const std::string& install, const std::string&) {
             testkit::writeFile(install + "/main/textures/loose.tga", "loose");
         },
         "",
         "/main/textures/*.tga",
         ""},
        {"an inserted name with wildcards",
         {},
         {"kingpin/main/?.cfg", "kingpin/main/*"},
         [](const std::string& install, const std::string&) {
             testkit::writeFile(install + "/main/a.cfg", "rcon_password secret");
         },
         "",
         "/main/*",
         ""},
        {"a texture that is a link to a file outside",
         {"my/evil/wall"},
         {},
         [&](const std::string& install, const std::string& outside) {
             testkit::writeFile(outside + "/passwd", "root:x:0:0");
             link(outside + "/passwd", install + "/main/textures/my/evil/wall.tga");
         },
         "",
         "/main/textures/my/evil/wall.tga",
         "/main/textures/my/evil/wall.tga" + outsideLink},
        {"a texture in a linked folder outside",
         {"my/evildir/wall"},
         {},
         [&](const std::string& install, const std::string& outside) {
             testkit::writeFile(outside + "/wall.tga", "outside");
             link(outside, install + "/main/textures/my/evildir");
         },
         "",
         "/main/textures/my/evildir/wall.tga",
         "/main/textures/my/evildir/wall.tga" + outsideLink},
        {"links that stay inside",
         {"my/inlink", "my/linkeddir/t0"},
         {},
         [&](const std::string& install, const std::string&) {
             link("t0.tga", install + "/main/textures/my/inlink.tga");
             link(".", install + "/main/textures/my/linkeddir");
         },
         "main/textures/my/inlink.tga\nmain/textures/my/linkeddir/t0.tga\n",
         "",
         ""},
        {"a texture that is a FIFO",
         {"my/fifo"},
         {},
         [](const std::string& install, const std::string&) {
             ASSERT_EQ(::mkfifo((install + "/main/textures/my/fifo.tga").c_str(), 0644), 0);
         },
         "",
         "/main/textures/my/fifo.tga",
         "/main/textures/my/fifo.tga is not a regular file: not packed"},
        {"an inserted name with a control character",
         {},
         {"kingpin/main/esc\x1B]0;x\x07.cfg"},
         [](const std::string& install, const std::string&) {
             testkit::writeFile(install + "/main/esc\x1B]0;x\x07.cfg", "cfg");
         },
         "",
         "",
         "Control character in the name, refused: /main/esc\\x1B]0;x\\x07.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const faults::PackFolder folder{1, 100};
        testkit::BspContent bsp{{"stock/wall", "my/t0"}, "\"sky\" \"StockSky\"\n"};
        bsp.textures.insert(bsp.textures.end(), c.textures.begin(), c.textures.end());
        testkit::writeFile(folder.map, testkit::makeBsp(bsp));
        c.prepare(folder.install, folder.dir.file("outside"));

        testkit::TempDir out;
        const std::string archive = out.file("maps.zip");
        std::vector<std::string> argv = folder.pack(archive);
        for (const std::string& insert : c.inserts) argv.insert(argv.end(), {"--insert", insert});
        const ChildResult r = faults::run(argv, {.cwd = folder.dir.path(), .timeoutSeconds = 20});
        ASSERT_FALSE(r.timedOut) << r.out << r.err;
        const bool refused = !c.line.empty() || !c.reason.empty();
        EXPECT_EQ(r.exitCode, refused ? 2 : 0) << r.out << r.err;
        EXPECT_EQ(faults::checkedEntries(archive), "main/maps/one.bsp\n" + c.entries + "main/textures/my/t0.tga\n");
        if (!c.line.empty()) {
            bool printed = false;
            EXPECT_EQ(reasonPrinted(r.out, c.line, printed), c.reason) << r.out;
            EXPECT_TRUE(printed) << r.out;
        }
        if (!c.reason.empty()) {
            EXPECT_NE(r.err.find(c.reason + "\n"), std::string::npos) << r.err;
            EXPECT_NE(r.out.find("\t" + c.reason + "\n"), std::string::npos) << r.out;
        }
    }
}

} // namespace
