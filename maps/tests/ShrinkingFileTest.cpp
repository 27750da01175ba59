// Both readers on a file cut short between its mapping and its reading, as
// by another program writing it: the documented error, no crash, and no
// name made out of the zeros past the new end.
#include "maps/BspReader.h"
#include "maps/MapReader.h"

#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(ShrinkingFile, BothReadersEndInAnIoError)
{
    // Many pages of names, so that a cut leaves whole pages of the mapping
    // past the file's end.
    std::string source;
    while (source.size() < (256 << 10)) source += "( 1 ) walls/brick 0\r\n";
    testkit::BspContent compiled;
    for (int i = 0; i < 5000; ++i) compiled.textures.push_back("t/" + std::to_string(i));
    compiled.entities = "{\n\"sky\" \"night\"\n}\n";
    struct Reader {
        const char* file;
        std::string bytes;
        void (*read)(platform::FileBytes&, maps::FoundAssets&);
    };
    const Reader readers[] = {{"m.map", source, maps::readMapFile},
                              {"m.bsp", testkit::makeBsp(compiled), maps::readBspFile}};

    testkit::TempDir dir;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    for (const Reader& r : readers) {
        const std::string path = dir.file(r.file);
        // Cut to nothing, to whole pages, and within a page: there the
        // system itself gives zeros up to the page's end, so names out of
        // those may come before the error; past the page every read is seen.
        const size_t half = r.bytes.size() / 2 / page * page;
        for (const size_t cut : {size_t(0), half, half + 100}) {
            testkit::writeFile(path, r.bytes);
            platform::ScriptedPrompts prompts;
            platform::PromptsScope scope(prompts);
            platform::FileBytes file;
            ASSERT_TRUE(file.open(path));
            ASSERT_TRUE(file.mapped());
            ASSERT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
            maps::FoundAssets found;
            r.read(file, found);
            EXPECT_EQ(prompts.texts(), std::vector<std::string>{"File I/O error."}) << r.file << " cut at " << cut;
            if (cut % page != 0) continue;
            for (const std::string& t : found.textures) {
                const std::string stem = t.substr(0, t.size() - 4);
                EXPECT_TRUE(!stem.empty() && r.bytes.find(stem) != std::string::npos)
                    << r.file << " cut at " << cut << ": no name out of zeros";
            }
        }
    }
}
