// Two programs writing the settings file at once: each write reads the file,
// changes a key and renames the new text into place, so without turns one
// write replaces the file with a text that lacks what the other just wrote.
#include "FaultRun.h"

#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(IniRace, TwoProgramsWritingAtOnceLoseNoKey)
{
    testkit::TempDir dir;
    const std::string ini = dir.file("trovelin.ini");
    testkit::writeFile(ini, "[Path]\nKingpinInstallPath=/games/kingpin\n");
    const int keys = 200;
    std::vector<std::unique_ptr<faults::Child>> writers;
    for (const std::string who : {"a", "b"}) {
        std::vector<std::string> argv = {INI_WRITE, ini, "Keys"};
        for (int i = 0; i < keys; ++i) argv.insert(argv.end(), {who + std::to_string(i), std::to_string(i)});
        writers.push_back(std::make_unique<faults::Child>(argv));
    }
    for (auto& writer : writers) {
        const faults::ChildResult r = writer->wait();
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    const platform::IniFile settings(ini);
    int kept = 0;
    for (const std::string who : {"a", "b"})
        for (int i = 0; i < keys; ++i)
            kept += settings.readString("Keys", who + std::to_string(i), "") == std::to_string(i);
    EXPECT_EQ(kept, 2 * keys);
    EXPECT_EQ(settings.readString("Path", "KingpinInstallPath", ""), "/games/kingpin");
    EXPECT_EQ(faults::listing(dir.path()), "trovelin.ini\n"); // neither a lock nor a temporary file stays
}

} // namespace
