// Both readers on a file cut short between its opening and its reading, as
// by another program writing it: the documented error, not the names of a
// part of it taken for the whole list, nor its entities for the deep scan.
#include "maps/BspReader.h"
#include "maps/MapReader.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#endif

TEST(ShrinkingFile, BothReadersEndInAnIoError)
{
    // More than one stretch of the reader's buffer.
    std::string source = "{ \"sky\" \"night\" }\r\n";
    while (source.size() < (3 << 20)) source += "( 1 ) walls/brick 0\r\n";
    testkit::BspContent compiled;
    for (int i = 0; i < 5000; ++i) compiled.textures.push_back("t/" + std::to_string(i));
    compiled.entities = "{\n\"sky\" \"night\"\n}\n";
    struct Reader {
        const char* file;
        std::string bytes;
        maps::Notices (*read)(platform::FileBytes&, const std::string&, maps::FoundAssets&, std::vector<maps::Entity>*);
    };
    const Reader readers[] = {
        {"m.map", source, maps::readMapFile},
        {"m.bsp", testkit::makeBsp(compiled),
         [](platform::FileBytes& file, const std::string& path, maps::FoundAssets& found,
            std::vector<maps::Entity>* entities) { return maps::readBspFile(file, path, found, entities); }}};

    testkit::TempDir dir;
#ifdef _WIN32
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
#else
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
#endif
    for (const Reader& r : readers) {
        const std::string path = dir.file(r.file);
        // Cut to nothing, to whole pages, and within a page.
        const size_t half = r.bytes.size() / 2 / page * page;
        for (const size_t cut : {size_t(0), half, half + 100}) {
            testkit::writeFile(path, r.bytes);
            platform::FileBytes file;
            ASSERT_TRUE(file.open(path));
            ASSERT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
            maps::FoundAssets found;
            std::vector<maps::Entity> entities;
            EXPECT_EQ(r.read(file, path, found, &entities),
                      (maps::Notices{{maps::NoticeKind::Error, "File I/O error.", path}}))
                << r.file << " cut at " << cut;
            EXPECT_TRUE(entities.empty()) << "the deep scan gets nothing of it either";
        }
    }
}
