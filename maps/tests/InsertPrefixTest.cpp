/*
 * Checks how a folder under the install path is turned into the prefix that hand-picked files get
 * in the archive, and how picked names are then listed. A table of paths runs through
 * insertPrefix; a second step hands a prefix and names to insertPicked and looks at the intake's
 * custom list. The two halves share one convention: an empty optional stands for a folder outside
 * the install path, and insertPicked then adds nothing.
 */
#include "maps/InsertPrefix.h"
#include "maps/MapIntake.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* what;
    std::string installPath;
    std::string dir;
    std::optional<std::string> prefix; // nothing: outside
    // Passed explicitly for each row, so the backslash rows do not depend on the platform's native
    // separator.
    char separator = '/';
};

// The folder must contain the install path in its exact letter case; then its occurrences are cut
// in any case, separators become slashes and one slash is appended. With "/k", the folder
// "/k/main/K/x" loses "/k" and "/K" and gives "/main/x/". With "/aa", the folder "/aaa/aa" loses
// its first three characters, then the "/aa" at the end, which leaves "a/".
const Case Cases[] = {
    {"the install folder itself", "/games/kingpin", "/games/kingpin", "/"},
    {"one level down", "/games/kingpin", "/games/kingpin/main", "/main/"},
    {"nested", "/games/kingpin", "/games/kingpin/main/maps", "/main/maps/"},
    {"the parent", "/games/kingpin", "/games", std::nullopt},
    {"an unrelated folder", "/games/kingpin", "/home/me/maps", std::nullopt},
    {"the root", "/games/kingpin", "/", std::nullopt},
    {"a sibling whose name begins with the install folder's", "/games/kingpin", "/games/kingpin2", "2/"},
    {"below such a sibling", "/games/kingpin", "/games/kingpin2/main", "2/main/"},
    {"differing only in letter case", "/games/Kingpin", "/games/kingpin/main", std::nullopt},
    {"a trailing separator leaves the install folder outside", "/games/kingpin/", "/games/kingpin", std::nullopt},
    {"a trailing separator drops the leading slash", "/games/kingpin/", "/games/kingpin/main/maps", "main/maps/"},
    {"an empty install path never occurs", "", "/games/kingpin", std::nullopt},
    {"an empty install path, empty folder", "", "", std::nullopt},
    {"every occurrence goes, in any letter case", "/k", "/k/main/K/x", "/main/x/"},
    {"an occurrence in the middle counts too", "kingpin", "/games/kingpin/main", "/games//main/"},
    {"occurrences are removed left to right, not overlapping", "/aa", "/aaa/aa", "a/"},
    {"a backslash is a name character here", "/games/kingpin", "/games/kingpin/a\\b", "/a\\b/"},
    {"backslash separators: inside", "C:\\Games\\Kingpin", "C:\\Games\\Kingpin\\main\\maps", "/main/maps/", '\\'},
    {"backslash separators: the install folder", "C:\\Games\\Kingpin", "C:\\Games\\Kingpin", "/", '\\'},
    {"backslash separators: the sibling", "C:\\Games\\Kingpin", "C:\\Games\\Kingpin2", "2/", '\\'},
    {"backslash separators: other case", "C:\\Games\\Kingpin", "C:\\GAMES\\Kingpin\\main", std::nullopt, '\\'},
    {"backslash separators: trailing one", "C:\\Games\\Kingpin\\", "C:\\Games\\Kingpin\\main", "main/", '\\'},
};

} // namespace

TEST(InsertPrefix, FollowsThePlainSubstringRule)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(maps::insertPrefix(c.dir, c.installPath, c.separator), c.prefix)
            << "install path \"" << c.installPath << "\", folder \"" << c.dir << '"';
    }
}

TEST(InsertPrefix, UsesTheNativeSeparatorByDefault)
{
    EXPECT_EQ(maps::insertPrefix("/games/kingpin/main", "/games/kingpin"), "/main/");
}

TEST(InsertPrefix, OkAddsEachPickedNameUnderThePrefixOnce)
{
    maps::MapIntake intake;
    // Held before the picks arrive, so that "readme.TXT" below meets an existing entry.
    intake.addByHand("/main/maps/Readme.txt");
    EXPECT_TRUE(maps::insertPicked(intake, std::string("/main/maps/"), {"z.wav", "readme.TXT", "a.tga"}));
    // The order ignores letter case: a byte-wise sort would put "Readme.txt" before "a.tga".
    EXPECT_EQ(std::vector<std::string>(intake.custom.begin(), intake.custom.end()),
              (std::vector<std::string>{"/main/maps/a.tga", "/main/maps/Readme.txt", "/main/maps/z.wav"}))
        << "sorted, and an entry held in another letter case keeps its spelling";

    // Nothing picked, or a folder outside the install path: nothing added.
    for (const auto& [prefix, picked] : std::vector<std::pair<std::optional<std::string>, std::vector<std::string>>>{
             {"/", {}}, {std::nullopt, {"x.txt"}}}) {
        // The same intake is used again, so its three entries must survive both refusals.
        EXPECT_FALSE(maps::insertPicked(intake, prefix, picked));
        EXPECT_EQ(intake.custom.size(), 3u);
    }
    EXPECT_EQ(maps::prefixLabel(std::nullopt), "<not available>");
    EXPECT_EQ(maps::prefixLabel("/main/"), "/main/");
    EXPECT_EQ(maps::invalidInstallPathText("C:\\No Game"), "Invalid path \"C:\\No Game\"");
}
