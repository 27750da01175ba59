// The read-only mapping of a file: a file that shrinks while mapped reads as
// zeros past its new end and says so, instead of killing the process; a
// fault outside every mapping still kills.
#include "platform/MappedFile.h"
#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char('a' + i % 26);
    return bytes;
}

// Every byte, read one by one through the mapping.
std::string readThrough(const platform::MappedFile& map)
{
    std::string bytes(size_t(map.size()), '\0');
    // volatile makes the compiler perform a real load for each byte; without it the reads could be
    // merged into one copy.
    const volatile char* data = map.data();
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = data[i];
    return bytes;
}

} // namespace

TEST(MappedFile, AFileThatShrinksReadsAsZerosPastItsNewEndAndSaysSo)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    struct Case {
        const char* name;
        size_t size, cut;
        bool faults; // a whole page beyond the new end was read
    };
    // The zeros have two sources. In the page that holds the new end the kernel supplies them
    // without a fault; pages wholly past it raise SIGBUS, which the handler has to turn into
    // zeros. With 4096-byte pages the last case goes from 9092 to 8292 bytes: the 800 lost bytes
    // lie in the third page, so nothing faults.
    const Case cases[] = {
        {"unchanged", 16 * page, 16 * page, false},
        {"cut to nothing", 16 * page, 0, true},
        {"cut to half, within a page", 16 * page, 8 * page + 100, true},
        {"cut within its last page", 2 * page + 900, 2 * page + 100, false},
    };
    testkit::TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.file("f");
        const std::string bytes = pattern(c.size);
        testkit::writeFile(path, bytes);
        const int fd = platform::openRegularFile(path);
        ASSERT_GE(fd, 0);
        {
            platform::MappedFile map;
            ASSERT_TRUE(map.map(fd)) << c.name;
            ASSERT_EQ(map.size(), c.size);
            // The cut must come after map, so that the mapping keeps the old size while the file
            // behind it gets shorter.
            ASSERT_EQ(::truncate(path.c_str(), off_t(c.cut)), 0);
            const std::string seen = readThrough(map);
            EXPECT_EQ(seen.substr(0, c.cut), bytes.substr(0, c.cut)) << c.name;
            EXPECT_EQ(seen.substr(c.cut), std::string(c.size - c.cut, '\0')) << c.name;
            EXPECT_EQ(map.faulted(), c.faults) << c.name;
            // intact is stricter than faulted: a cut within the last page raises no fault, yet it
            // must still be reported.
            EXPECT_EQ(map.intact(), c.cut == c.size) << c.name;
        }
        ::close(fd);
    }
}

TEST(MappedFile, AnEmptyFileMapsAsNothing)
{
    testkit::TempDir dir;
    const std::string path = dir.file("empty");
    testkit::writeFile(path, "");
    const int fd = platform::openRegularFile(path);
    ASSERT_GE(fd, 0);
    platform::MappedFile map;
    EXPECT_TRUE(map.map(fd));
    EXPECT_EQ(map.size(), 0u);
    EXPECT_TRUE(map.intact());
    map.unmap();
    ::close(fd);
}

TEST(MappedFile, WhenNoMoreMappingsCanBeGuardedFileBytesReadsTheFile)
{
    testkit::TempDir dir;
    const std::string path = dir.file("f");
    const std::string bytes = pattern(3 << 20);
    testkit::writeFile(path, bytes);
    const int fd = platform::openRegularFile(path);
    ASSERT_GE(fd, 0);
    // Holding the mappings in live keeps their guard slots taken. The loop stops at the first
    // refusal, and the check after it repeats that call to confirm that the refusal lasts.
    std::vector<std::unique_ptr<platform::MappedFile>> live;
    for (int i = 0; i < 10000; ++i) {
        live.push_back(std::make_unique<platform::MappedFile>());
        if (!live.back()->map(fd)) break;
    }
    ASSERT_FALSE(live.back()->map(fd)) << "mappings are guarded without end";
    // The first pass runs with no slot free, so FileBytes has to read the file. Clearing live then
    // frees the slots, and the second pass maps it. Both must deliver the same bytes.
    for (const bool mapped : {false, true}) {
        if (mapped) live.clear();
        platform::FileBytes file;
        ASSERT_TRUE(file.open(path));
        EXPECT_EQ(file.mapped(), mapped);
        std::string seen;
        const char* p = nullptr;
        size_t n = 0;
        while (file.next(p, n) && n > 0) seen.append(p, n);
        EXPECT_TRUE(seen == bytes) << "mapped " << mapped;
        ASSERT_TRUE(file.at(1000, 26, p));
        EXPECT_EQ(std::string(p, 26), bytes.substr(1000, 26));
        // One byte is left at this offset, so a request for two must fail as a whole.
        EXPECT_FALSE(file.at(bytes.size() - 1, 2, p)) << "past the end";
        EXPECT_TRUE(file.close());
    }
    ::close(fd);
}

TEST(MappedFileDeathTest, AFaultOutsideEveryMappingStillKills)
{
    testkit::TempDir dir;
    const std::string path = dir.file("f");
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    testkit::writeFile(path, pattern(page * 4));
    const int fd = platform::openRegularFile(path);
    ASSERT_GE(fd, 0);
    platform::MappedFile guarded; // installs the handler
    ASSERT_TRUE(guarded.map(fd));
    // The statement runs in a child process, and EXPECT_DEATH fails if that exits with 0. The
    // early _exit(0) calls therefore expose a setup that failed, and the last one a fault that was
    // swallowed.
    EXPECT_DEATH(
        {
            // The same file mapped by hand: no slot of ours knows it.
            void* raw = ::mmap(nullptr, page * 4, PROT_READ, MAP_SHARED, fd, 0);
            if (raw == MAP_FAILED) ::_exit(0);
            if (::ftruncate(::open(path.c_str(), O_WRONLY), 0) != 0) ::_exit(0);
            const volatile char* bytes = static_cast<const char*>(raw);
            (void)bytes[page * 3];
            ::_exit(0);
        },
        "");
    guarded.unmap();
    ::close(fd);
}
