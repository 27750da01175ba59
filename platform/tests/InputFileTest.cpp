// Reading files: only regular files open (never waiting on a pipe or a
// device), reads at an offset leave the position of the others alone, and
// offsets past 4 GiB reach their bytes.
#include "platform/FileBytes.h"
#include "platform/InputFile.h"

#include "testkit/Fixtures.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(InputFile, OnlyARegularFileOpens)
{
    testkit::TempDir dir;
    testkit::writeFile(dir.file("wall.tga"), "x");
    fs::create_directory(dir.file("folder"));
    platform::InputFile file;
    EXPECT_TRUE(file.open(dir.file("wall.tga")));
    std::vector<std::string> refused = {dir.file("folder"), dir.file("missing.tga")};
#ifdef _WIN32
    // Devices, whatever folder or extension they are written with.
    refused.insert(refused.end(), {"NUL", "CON", dir.file("nul.tga"), "\\\\.\\pipe\\no-such-pipe"});
#else
    refused.push_back("/dev/null");
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    refused.push_back(fifo); // with no writer: an open that waited would hang here
#endif
    for (const std::string& name : refused) {
        EXPECT_FALSE(file.open(name)) << name;
        EXPECT_FALSE(file.isOpen()) << name;
    }
}

TEST(InputFile, BytesAsWrittenAndReadsAtAnOffsetKeepThePosition)
{
    testkit::TempDir dir;
    // Line ends and a ^Z: a text-mode read would change or stop at them.
    const std::string bytes = std::string(
        "a\r\nb\nc\x1A"
        "d\0e",
        10);
    testkit::writeFile(dir.file("bytes.bin"), bytes);
    platform::InputFile file;
    ASSERT_TRUE(file.open(dir.file("bytes.bin")));
    uint64_t size = 0;
    ASSERT_TRUE(file.size(size));
    EXPECT_EQ(size, bytes.size());
    char two[2];
    size_t got = 0;
    ASSERT_TRUE(file.read(two, 2, got));
    ASSERT_EQ(got, 2u);
    char at[3];
    ASSERT_TRUE(file.readAt(6, at, 3));
    EXPECT_EQ(std::string(at, 3), bytes.substr(6, 3));
    EXPECT_FALSE(file.readAt(8, at, 3)); // past the end
    std::string rest(16, '\0');
    ASSERT_TRUE(file.read(rest.data(), rest.size(), got));
    EXPECT_EQ(rest.substr(0, got), bytes.substr(2));
    EXPECT_TRUE(file.close());
}

TEST(InputFile, OffsetsPastFourGibibytesReachTheirBytes)
{
    testkit::TempDir dir;
    const std::string name = dir.file("sparse.pak");
    constexpr uint64_t Far = (uint64_t(5) << 30) + 7; // past 32 bits
    {
        std::ofstream out(fs::path(std::u8string(name.begin(), name.end())), std::ios::binary);
        out << "head";
    }
    // A sparse file: its size is set, the disk holds only what is written.
    std::error_code error;
    fs::resize_file(fs::path(std::u8string(name.begin(), name.end())), Far + 4, error);
    if (error) GTEST_SKIP() << "this file system cannot hold a sparse file of 5 GiB: " << error.message();
    {
        std::fstream out(fs::path(std::u8string(name.begin(), name.end())),
                         std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(std::streamoff(Far));
        out << "tail";
        ASSERT_TRUE(out.good());
    }
    platform::FileBytes file;
    ASSERT_TRUE(file.open(name));
    uint64_t size = 0;
    ASSERT_TRUE(file.size(size));
    EXPECT_EQ(size, Far + 4);
    const char* bytes = nullptr;
    ASSERT_TRUE(file.at(Far, 4, bytes));
    EXPECT_EQ(std::string(bytes, 4), "tail");
    ASSERT_TRUE(file.at(0, 4, bytes));
    EXPECT_EQ(std::string(bytes, 4), "head");
    EXPECT_TRUE(file.close());
}

} // namespace
