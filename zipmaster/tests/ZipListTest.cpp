// List and its parts on archives made byte by byte.
#include "TestSupport.h"
#include "ZipBuilder.h"
#include "zipmaster/ZipOem.h"
#include "platform/Hooks.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#endif

using namespace zipmaster;
using ziptest::ComponentTest;
using ziptest::EntryLayout;
using ziptest::makeZip;
using ziptest::ZipLayout;

namespace {

// The archive most tests start from: three stored entries without comments or extra fields, the
// first local header at offset 0. Tests change the copy they get, so the counts and names here are
// relied on throughout.
ZipLayout threeFiles()
{
    ZipLayout s;
    s.entries = {{.name = "maps/a.bsp", .data = "IBSP-data"},
                 {.name = "textures/b.wal", .data = "wal"},
                 {.name = "sound/c.wav", .data = "RIFF"}};
    return s;
}

// Expected names go through the same separator change as listed ones, so the tables can be written
// with slashes on every platform.
std::vector<std::string> names(std::initializer_list<const char*> list)
{
    std::vector<std::string> out;
    for (const char* n : list) out.push_back(zipmaster::TZipMaster::SlashToBackslash(n));
    return out;
}

} // namespace

// Runs unattended by default, so a failing archive gives its message without a box. Tests that
// check for boxes switch this off first. Listing happens through the assignment of ZipFileName, so
// a test needs to set options and handlers before it hands over the bytes.
class ZipListing : public ComponentTest {
protected:
    ZipListing() { zm.SetUnattended(true); }
};

// ---------------------------------------------------------------- no file

TEST_F(ZipListing, NoExistingFileGivesNoEntriesNoMessageAndKeepsTheName)
{
    // A folder with an archive's name has to count as no file, just like an empty or a missing
    // name.
    const std::string folder = dir.file("folder.zip");
    std::filesystem::create_directories(folder);
    for (const std::string& name : {std::string(), dir.path() + "/missing.zip", folder}) {
        dirUpdates = 0;
        // Attended on purpose: a box could appear now, which gives the check on empty prompts its
        // meaning.
        zm.SetUnattended(false);
        zm.SetZipFileName(name);
        EXPECT_TRUE(zm.DirEntries().empty()) << name;
        // OnDirUpdate is raised even when there was nothing to read, so a display can clear
        // itself.
        EXPECT_EQ(dirUpdates, 1) << name;
        EXPECT_EQ(zm.ZipFileName(), name);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ZipListing, EveryAssignmentOfTheNameReadsTheDirectoryAgain)
{
    const std::string path = listBytes(makeZip(threeFiles()).bytes);
    EXPECT_EQ(zm.DirEntries().size(), 3u);
    ZipLayout one;
    one.entries = {{.name = "only.txt", .data = "x"}};
    // The file changes behind the component's back. Only reading it again can bring up the new
    // entry.
    testkit::writeFile(path, makeZip(one).bytes);
    zm.SetZipFileName(path); // the same name
    // One update from the first listing and one from assigning the same name, which is not skipped
    // as unchanged.
    EXPECT_EQ(dirUpdates, 2);
    EXPECT_EQ(entryNames(), names({"only.txt"}));
}

TEST_F(ZipListing, WhileDesigningNothingIsRead)
{
    const std::string path = dir.file("a.zip");
    testkit::writeFile(path, makeZip(threeFiles()).bytes);
    zm.SetDesigning(true);
    zm.SetZipFileName(path);
    // An explicit List is held back as well as the one from the assignment, and no update event is
    // raised for either.
    zm.List();
    EXPECT_EQ(zm.ZipFileName(), path);
    EXPECT_TRUE(zm.DirEntries().empty());
    EXPECT_EQ(dirUpdates, 0);
}

// ---------------------------------------------------------------- End record

TEST_F(ZipListing, EndRecordIsFoundWithOrWithoutBytesAroundIt)
{
    // The layout gives the true positions to compare with; the trailer is kept apart from it
    // because it belongs to the file but not to the archive.
    struct Case {
        const char* what;
        ZipLayout layout;
        std::string trailer; // appended after the archive
        std::string comment; // ArchiveComment expected
        std::vector<int> warnings;
        size_t entries;
    };
    const auto withComment = [](std::string comment) {
        ZipLayout s = threeFiles();
        s.comment = std::move(comment);
        return s;
    };
    const auto sized = [](size_t bytesBefore, size_t multiple, char fill) {
        // trailer that brings the file to a multiple of `multiple`
        const size_t rest = (multiple - bytesBefore % multiple) % multiple;
        return std::string(rest, fill);
    };
    // The padding depends on the exact size, so it is measured once from the layout that the
    // padded rows use.
    const size_t plain = makeZip(threeFiles()).bytes.size();
    // Zero bytes up to the next multiple of 512 pass in silence. More of them, fewer of them or
    // other bytes give warning 10204, but the entries are read and the name is kept all the same.
    const Case cases[] = {
        {"plain", threeFiles(), "", "", {}, 3},
        {"comment", withComment("Kingpin pack"), "", "Kingpin pack", {}, 3},
        {"comment with a zero byte", withComment(std::string("abc\0def", 7)), "", "abc", {}, 3},
        {"zero padding to 512", threeFiles(), sized(plain, 512, '\0'), "", {}, 3},
        {"zero padding to a full extra block",
         threeFiles(),
         sized(plain, 512, '\0') + std::string(512, '\0'),
         "",
         {10204},
         3},
        {"zero bytes not up to 512", threeFiles(), std::string(7, '\0'), "", {10204}, 3},
        {"other bytes up to 512", threeFiles(), sized(plain, 512, 'x'), "", {10204}, 3},
    };
    for (const Case& c : cases) {
        messages.clear();
        const ziptest::Zip zip = makeZip(c.layout);
        listBytes(zip.bytes + c.trailer);
        EXPECT_EQ(messageIds(), c.warnings) << c.what;
        // The comment is cut at its first zero byte, while the end of the archive checked below
        // still counts all 7 stored bytes.
        EXPECT_EQ(zm.ArchiveComment(), c.comment) << c.what;
        EXPECT_EQ(zm.EndRecordPos(), int64_t(zip.endRecordStart)) << c.what;
        EXPECT_EQ(zm.DirEntries().size(), c.entries) << c.what;
        EXPECT_FALSE(zm.ZipFileName().empty()) << c.what;
        // FileLength takes in the trailer and ArchiveEnd stops after the comment, so their
        // difference is the number of bytes behind the archive.
        EXPECT_EQ(zm.FileLength(), int64_t(zip.bytes.size() + c.trailer.size())) << c.what;
        EXPECT_EQ(zm.ArchiveEnd(), int64_t(zip.bytes.size())) << c.what;
        EXPECT_EQ(zm.PrefixSize(), 0u) << c.what;
    }
}

TEST_F(ZipListing, OnlyAnEndRecordIsAnEmptyArchive)
{
    listBytes(ziptest::endRecord(0, 0, 0, 0, 0, ""));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(zm.DirEntries().empty());
    EXPECT_EQ(zm.PrefixSize(), 0u);
    // The fixed part of an End record is 22 bytes, so this is the smallest archive there can be.
    EXPECT_EQ(zm.FileLength(), 22);
    EXPECT_FALSE(zm.ZipFileName().empty());

    // With a comment it still has no local header in front of anything.
    listBytes(ziptest::endRecord(0, 0, 0, 0, 0, "empty but commented"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(zm.ArchiveComment(), "empty but commented");
    EXPECT_EQ(zm.PrefixSize(), 0u);
}

TEST_F(ZipListing, TheRecordNearestTheEndIsTaken)
{
    // The archive comment holds a second "PK\5\6" with 24 bytes after it.
    std::string fake = ziptest::endRecord(0, 0, 0, 0, 0, "");
    ZipLayout s = threeFiles();
    // The true record's comment is 4 + 22 + 2 = 28 bytes long, with a complete record of its own
    // inside.
    s.comment = "see " + fake + "zz";
    const ziptest::Zip zip = makeZip(s);
    listBytes(zip.bytes);
    // The 22 bytes of the inner record and "zz" make 24, so this is the position of the inner one:
    // the search runs from the end towards the start.
    EXPECT_EQ(zm.EndRecordPos(), int64_t(zip.bytes.size() - 24));
    // The false record says: no comment (so 2 bytes follow it), no entries,
    // directory at 0 (not where it would be).
    EXPECT_EQ(messageIds(), (std::vector<int>{10204, 10203}));
    EXPECT_TRUE(zm.DirEntries().empty());
    // Both ids are warnings, and a warning keeps the name. Failures clear it.
    EXPECT_FALSE(zm.ZipFileName().empty());
}

TEST_F(ZipListing, ACommentRunningPastTheEndWarnsAndTheEntriesAreRead)
{
    struct Case {
        const char* what;
        std::string comment;
        uint16_t statedLength;
        std::string expectedComment;
    };
    // The first row states 30 bytes where 11 are present, the second states 12 where none are.
    const Case cases[] = {
        {"part of the comment there", "half a comm", 30, "half a comm"},
        // the record then ends the file, as if there were no comment
        {"none of it there", "", 12, ""},
    };
    for (const Case& c : cases) {
        messages.clear();
        ZipLayout s = threeFiles();
        s.comment = c.comment;
        s.commentLength = c.statedLength;
        const ziptest::Zip zip = makeZip(s);
        listBytes(zip.bytes);
        EXPECT_EQ(messageIds(), std::vector<int>{10204}) << c.what;
        EXPECT_EQ(zm.DirEntries().size(), 3u) << c.what;
        EXPECT_EQ(zm.ArchiveComment(), c.expectedComment) << c.what;
        // ArchiveEnd is worked out from the stated length, so here it lies past the end of the
        // file, by 30 - 11 = 19 bytes in the first row.
        EXPECT_EQ(zm.ArchiveEnd(), int64_t(zip.endRecordStart + 22 + c.statedLength)) << c.what;
        EXPECT_EQ(zm.CentralDirPos(), int64_t(zip.centralStart)) << c.what;
        // The warning concerns the comment alone; the directory is still where the End record
        // says.
        EXPECT_FALSE(zm.OffsetMismatch()) << c.what;
    }
}

TEST_F(ZipListing, NoEndRecordFailsAsNoValidZip)
{
    // The last row puts 65536 bytes after the record. A comment length has 16 bits and reaches
    // 65535 at most, so that record is one byte too far away to be found.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"shorter than a record", std::string("PK\x05\x06\0\0\0\0\0\0", 10)},
        {"text", std::string(3000, 'k')},
        // the signature further from the end than the longest comment allows
        {"record too far from the end", ziptest::endRecord(0, 0, 0, 0, 0, "") + std::string(65536, ' ')},
    };
    for (const auto& [what, bytes] : cases) {
        messages.clear();
        // Counted afresh for each case: a failed listing also raises exactly one update.
        dirUpdates = 0;
        const std::string path = listBytes(bytes);
        EXPECT_EQ(messageIds(), std::vector<int>{11036}) << what;
        // An empty name is how a caller can tell afterwards that the listing failed.
        EXPECT_EQ(zm.ZipFileName(), "") << what;
        EXPECT_EQ(dirUpdates, 1) << what;
        EXPECT_EQ(zm.PrefixSize(), 0u) << what;
    }
}

TEST_F(ZipListing, LocateEndRecordWithoutRaisingReportsOnlyAFailedOpen)
{
    const std::string path = listBytes(makeZip(threeFiles()).bytes);
    // The caller supplies the room for the 22 fixed bytes of the record.
    uint8_t record[22];
    // LocateEndRecord takes no name. It works on InFileName, which the listing has left set to
    // this path.
    ASSERT_EQ(zm.InFileName(), path);
    EXPECT_TRUE(zm.LocateEndRecord(record, false));
    EXPECT_EQ(record[0], 'P');
    // Closed before the file is rewritten and removed below, which Windows may refuse while a
    // handle is open.
    zm.CloseArchiveFile();

    testkit::writeFile(path, std::string(100, 'x'));
    messages.clear();
    EXPECT_FALSE(zm.LocateEndRecord(record, false));
    // A file without a record gives a plain false, with no message. The missing file further down
    // gives false and message 11002.
    EXPECT_TRUE(messages.empty());

    std::filesystem::remove(path);
    EXPECT_FALSE(zm.LocateEndRecord(record, false));
    EXPECT_EQ(messageIds(), std::vector<int>{11002});
    // With true as the second argument the same failed open is raised to the caller as an
    // exception.
    EXPECT_THROW(zm.LocateEndRecord(record, true), EZipMaster);
}

// ---------------------------------------------------------------- prefix

TEST_F(ZipListing, BytesInFrontGivePrefixSizeWithOrWithoutMovedOffsets)
{
    struct Case {
        const char* what;
        size_t prefix;
        bool shifted;
        std::vector<int> warnings;
        bool mismatch;
    };
    // The number 10203 appears in two roles: as a count of prefix bytes in one column and as a
    // message id in the other.
    const Case cases[] = {
        {"plain", 0, true, {}, false},
        {"self-extractor, offsets moved", 10203, true, {}, false},
        {"stub copied in front, offsets left", 10203, false, {10203}, true},
        {"one byte in front, offsets left", 1, false, {10203}, true},
    };
    for (const Case& c : cases) {
        messages.clear();
        ZipLayout s = threeFiles();
        s.prefix = std::string(c.prefix, 'M');
        s.shiftOffsets = c.shifted;
        listBytes(makeZip(s).bytes);
        EXPECT_EQ(messageIds(), c.warnings) << c.what;
        // A mismatch means that the directory is not at the offset the End record states, as when
        // a stub was put in front without changing the offsets.
        EXPECT_EQ(zm.OffsetMismatch(), c.mismatch) << c.what;
        // The same size has to come out either way. With offsets left alone the first local header
        // is stated at 0, so the shift of the directory has to be added.
        EXPECT_EQ(zm.PrefixSize(), c.prefix) << c.what;
        EXPECT_EQ(zm.DirEntries().size(), 3u) << c.what;
        EXPECT_FALSE(zm.ZipFileName().empty()) << c.what;
    }
}

TEST_F(ZipListing, PrefixSizeFollowsTheSmallestLocalHeaderOffset)
{
    // Entries whose central headers come in another order than their data.
    ZipLayout s = threeFiles();
    s.prefix = std::string(100, 'M');
    ziptest::Zip zip = makeZip(s);
    // swap the first two central headers' offsets: order must not matter
    std::string b = zip.bytes;
    // The offset of the local header is stored at byte 42 of a central header.
    const auto offsetAt = [&](size_t header) { return header + 42; };
    const std::string first = b.substr(offsetAt(zip.centralHeaders[0]), 4);
    // Headers 0 and 2 trade their offsets; the first value was saved above because this line
    // overwrites it. Header 0 now points at the last local header, so taking the first entry's
    // offset as the prefix would give too large a number.
    b.replace(offsetAt(zip.centralHeaders[0]), 4, b.substr(offsetAt(zip.centralHeaders[2]), 4));
    b.replace(offsetAt(zip.centralHeaders[2]), 4, first);
    listBytes(b);
    EXPECT_EQ(zm.PrefixSize(), 100u);
    // The stated offset is passed on as it stands, prefix included, since this layout counts the
    // prefix.
    EXPECT_EQ(zm.DirEntries()[0]->LocalHeaderOffset, zip.localHeaders[2]);
}

// ---------------------------------------------------------------- entries

TEST_F(ZipListing, EntriesCarryEveryHeaderFieldAndTheirSeqNo)
{
    // The first entry gives nearly every field a value of its own, so that two fields read in the
    // wrong order would show. The second leaves its fields at their defaults to check the empty
    // case.
    ZipLayout s;
    s.entries = {{.name = "maps/a.bsp",
                  .data = "12345",
                  .versionMadeBy = 23,
                  .host = 3,
                  .flags = 0x0009,
                  .method = 8,
                  .dosDateTime = 0x4E2A5C41u,
                  .extra = std::string("UT\x05\0\x01\x02\x03\x04\x05", 9),
                  .comment = "first",
                  .externalAttr = 0x81A40000u},
                 {.name = "b", .data = ""}};
    const ziptest::Zip zip = makeZip(s);
    // Keeps addresses, not copies, so the end of the test can compare them with the entries the
    // component owns.
    std::vector<std::pair<int, const ZipDirEntry*>> seen;
    zm.OnNewName = [&](TZipMaster* sender, int32_t seqNo, const ZipDirEntry& e) {
        EXPECT_EQ(sender, &zm);
        seen.emplace_back(seqNo, &e);
    };
    listBytes(zip.bytes);
    ASSERT_EQ(zm.DirEntries().size(), 2u);
    const ZipDirEntry& e = *zm.DirEntries()[0];
    EXPECT_EQ(e.VersionMadeBy, 23);
    EXPECT_EQ(e.HostSystem, 3);
    EXPECT_EQ(e.VersionNeeded, 20);
    // Bit 0 of the flags marks encryption, so 0x0009 has it set and IsEncrypted must be true
    // below. Listing alone asks for no password.
    EXPECT_EQ(e.BitFlags, 0x0009);
    EXPECT_EQ(e.Method, 8);
    EXPECT_EQ(e.ModDateTime, 0x4E2A5C41u);
    EXPECT_EQ(e.Crc32, ziptest::crc32("12345"));
    // Both sizes are 5 although the method is 8: the builder stores the data as given, and a
    // listing reads headers without unpacking anything.
    EXPECT_EQ(e.PackedSize, 5u);
    EXPECT_EQ(e.UnpackedSize, 5u);
    EXPECT_EQ(e.NameLength, 10);
    EXPECT_EQ(e.ExtraLength, 9);
    EXPECT_EQ(e.CommentLength, 5);
    EXPECT_EQ(e.DiskStart, 0);
    EXPECT_EQ(e.InternalAttr, 0);
    EXPECT_EQ(e.ExternalAttr, 0x81A40000u);
    EXPECT_EQ(e.LocalHeaderOffset, 0u);
    EXPECT_EQ(e.EntryName, TZipMaster::SlashToBackslash("maps/a.bsp"));
    EXPECT_EQ(e.EntryComment, "first");
    EXPECT_TRUE(e.IsEncrypted);
    // The extra field holds a zero byte, so it is compared by its full length of 9 and not as a
    // zero-ended text.
    EXPECT_EQ(std::string(e.ExtraBytes.begin(), e.ExtraBytes.end()), s.entries[0].extra);

    const ZipDirEntry& f = *zm.DirEntries()[1];
    EXPECT_FALSE(f.IsEncrypted);
    EXPECT_TRUE(f.ExtraBytes.empty());
    EXPECT_EQ(f.EntryComment, "");
    EXPECT_EQ(f.LocalHeaderOffset, zip.localHeaders[1]);

    ASSERT_EQ(seen.size(), 2u);
    // The event gets the very entry that ends up in DirEntries, numbered from 1.
    EXPECT_EQ(seen[0], std::make_pair(1, static_cast<const ZipDirEntry*>(zm.DirEntries()[0].get())));
    EXPECT_EQ(seen[1], std::make_pair(2, static_cast<const ZipDirEntry*>(zm.DirEntries()[1].get())));
}

TEST_F(ZipListing, AListingKeepsNothingOfThePreviousOne)
{
    // A listing reuses the memory of the previous one's entries: whatever the
    // order, each entry must read as a fresh component reads it.
    ZipLayout rich;
    // Has what could be left behind: folders, long names, extra fields, comments, set flags and
    // names that need conversion.
    rich.entries = {{.name = "maps/", .comment = "folder"},
                    {.name = "maps/a long name of the first entry.bsp",
                     .data = "12345",
                     .host = 3,
                     .flags = 0x0009,
                     .method = 8,
                     .extra = std::string("UT\x05\0\x01\x02\x03\x04\x05", 9),
                     .comment = "first",
                     .externalAttr = 0x81A40000u},
                    {.name = "M\x81ller/\x9A"
                             "ber.txt",
                     .data = "x",
                     .extra = std::string("ab\x02\0xy", 6),
                     .comment = "\x84hm"},
                    {.name = "sound/c.wav", .data = "RIFF", .comment = "third"}};
    ZipLayout plain;
    // Six bare entries with data of 0 to 5 bytes, more than the rich layout has. The third is a
    // folder, which shifts the positions when folders are skipped.
    for (int i = 0; i < 6; ++i)
        plain.entries.push_back(
            {.name = i == 2 ? "sub/" : "p" + std::to_string(i), .data = std::string(size_t(i), 'p')});
    // Joins all fields of an entry into one text, so a difference in any of them fails the
    // comparison and the output shows the whole entry.
    const auto fields = [](const TZipMaster& component) {
        std::vector<std::string> all;
        for (const auto& p : component.DirEntries()) {
            const ZipDirEntry& e = *p;
            all.push_back(std::to_string(e.VersionMadeBy) + " " + std::to_string(e.HostSystem) + " " +
                          std::to_string(e.VersionNeeded) + " " + std::to_string(e.BitFlags) + " " +
                          std::to_string(e.Method) + " " + std::to_string(e.ModDateTime) + " " +
                          std::to_string(e.Crc32) + " " + std::to_string(e.PackedSize) + " " +
                          std::to_string(e.UnpackedSize) + " " + std::to_string(e.NameLength) + " " +
                          std::to_string(e.ExtraLength) + " " + std::to_string(e.CommentLength) + " " +
                          std::to_string(e.DiskStart) + " " + std::to_string(e.InternalAttr) + " " +
                          std::to_string(e.ExternalAttr) + " " + std::to_string(e.LocalHeaderOffset) + " [" +
                          e.EntryName + "] [" + e.EntryComment + "] " + std::to_string(e.IsEncrypted) + " [" +
                          std::string(e.ExtraBytes.begin(), e.ExtraBytes.end()) + "]");
        }
        return all;
    };
    for (const bool dirOnly : {false, true})
        for (const auto& order : {std::vector<const ZipLayout*>{&rich, &plain, &rich}, {&plain, &rich, &plain}}) {
            zm.SetUseDirOnlyEntries(dirOnly);
            for (const ZipLayout* layout : order) {
                const std::string path = listBytes(makeZip(*layout).bytes);
                // The reference: a component with no earlier listing reads the same file with the
                // same option.
                TZipMaster fresh;
                // Shares the fixture's drives, so that the two readings do not differ through the
                // real disk.
                fresh.SetDriveSystem(&drives);
                fresh.SetUseDirOnlyEntries(dirOnly);
                fresh.SetZipFileName(path);
                EXPECT_EQ(fields(zm), fields(fresh)) << dirOnly << " " << (layout == &rich ? "rich" : "plain");
                EXPECT_EQ(zm.DirOnlyCount(), fresh.DirOnlyCount());
            }
        }
}

TEST_F(ZipListing, DirectoryOnlyEntriesAreSkippedButCounted)
{
    ZipLayout s;
    // A name ending in a slash, a name ending in a colon and an empty name count as folders, which
    // makes 3 of the 5.
    s.entries = {{.name = "maps/"},
                 {.name = "maps/a.bsp", .data = "b"},
                 {.name = "C:"},
                 {.name = ""},
                 {.name = "sound/b.wav", .data = "w"}};
    const std::string bytes = makeZip(s).bytes;
    struct Case {
        bool useDirOnly;
        std::vector<std::string> names;
        std::vector<int> seqNos;
        int dirOnly;
    };
    // Skipped entries still use up a number: the two files keep 2 and 5, their places in the
    // directory. With the option on nothing is skipped, so the count is 0.
    const Case cases[] = {
        {false, names({"maps/a.bsp", "sound/b.wav"}), {2, 5}, 3},
        {true, names({"maps/", "maps/a.bsp", "C:", "", "sound/b.wav"}), {1, 2, 3, 4, 5}, 0},
    };
    for (const Case& c : cases) {
        std::vector<int> seqNos;
        zm.OnNewName = [&](TZipMaster*, int32_t seqNo, const ZipDirEntry&) { seqNos.push_back(seqNo); };
        zm.SetUseDirOnlyEntries(c.useDirOnly);
        listBytes(bytes);
        EXPECT_EQ(entryNames(), c.names) << c.useDirOnly;
        EXPECT_EQ(seqNos, c.seqNos) << c.useDirOnly;
        EXPECT_EQ(zm.DirOnlyCount(), c.dirOnly) << c.useDirOnly;
    }
}

TEST_F(ZipListing, OemNamesAreConvertedByHostVersionAndCodePage)
{
    // The encoding is set for the whole process, so it is put back after the loop.
    SetSystemEncoding("UTF-8");
    const std::string stored =
        "M\x81ller\xE1/\x9A"
        "ber.txt"; // "Müllerß/Über.txt" in code page 437
    const std::string converted = TZipMaster::SlashToBackslash(
        "M\xC3\xBCller\xC3\x9F/\xC3\x9C"
        "ber.txt");
    const std::string unchanged = TZipMaster::SlashToBackslash(stored);
    struct Case {
        uint8_t host, version;
        CodePageOpts codePage;
        bool converts;
    };
    // cpOEM converts in all rows that use it, and cpNone stops the conversion for host 0 but not
    // for host 6 or for host 11 with version 50. Host 11 with 20 or 51 and hosts 3 and 10 are left
    // alone unless cpOEM asks for it.
    const Case cases[] = {
        {0, 20, cpAuto, true},  {0, 20, cpNone, false},  {0, 20, cpOEM, true},    {3, 30, cpAuto, false},
        {3, 30, cpNone, false}, {3, 30, cpOEM, true},    {6, 20, cpNone, true},   {6, 20, cpAuto, true},
        {11, 50, cpNone, true}, {11, 50, cpAuto, true},  {11, 20, cpAuto, false}, {11, 51, cpNone, false},
        {11, 20, cpOEM, true},  {10, 50, cpNone, false},
    };
    for (const Case& c : cases) {
        ZipLayout s;
        s.entries = {{.name = stored,
                      .data = "x",
                      .versionMadeBy = c.version,
                      .host = c.host,
                      .comment = "\x84"
                                 "ber"}};
        zm.SetCodePage(c.codePage);
        listBytes(makeZip(s).bytes);
        ASSERT_EQ(zm.DirEntries().size(), 1u);
        const std::string label =
            std::to_string(c.host) + "/" + std::to_string(c.version) + "/" + std::to_string(int(c.codePage));
        EXPECT_EQ(zm.DirEntries()[0]->EntryName, c.converts ? converted : unchanged) << label;
        // The comment of an entry follows the same decision as its name.
        EXPECT_EQ(zm.DirEntries()[0]->EntryComment, c.converts ? "\xC3\xA4"
                                                                 "ber"
                                                               : "\x84"
                                                                 "ber")
            << label;
        // The stored name has 16 bytes. Three of its letters take two bytes each in UTF-8, so the
        // converted one has 19.
        EXPECT_EQ(zm.DirEntries()[0]->NameLength, stored.size()); // the stored length, not the converted
    }
    SetSystemEncoding("");
}

TEST_F(ZipListing, OemConversionFollowsTheSystemEncoding)
{
    const std::pair<std::string, std::string> cases[] = {
        {"UTF-8", "\xC3\xBC"}, {"ISO-8859-1", "\xFC"}, {"CP850", "\x81"}, // the same letter at the same place
    };
    for (const auto& [encoding, expected] : cases) {
        // The encoding is looked up at each conversion, so a change takes effect at once, without
        // a new component.
        SetSystemEncoding(encoding);
        EXPECT_EQ(OemCharToSystem(0x81), expected) << encoding;
    }
    SetSystemEncoding("");
    // After the reset an encoding is still reported, so callers need not handle an empty one.
    EXPECT_FALSE(SystemEncoding().empty());
}

// ---------------------------------------------------------------- failures

TEST_F(ZipListing, AWrongCentralSignatureMidwayKeepsTheEntriesBeforeIt)
{
    // Attended, because the text of the error box is checked too.
    zm.SetUnattended(false);
    ziptest::Zip zip = makeZip(threeFiles());
    // Byte 2 lies inside the four-byte signature. The header is otherwise whole, so nothing but
    // the signature can be the cause of the failure.
    zip.bytes[zip.centralHeaders[1] + 2] = 9;
    listBytes(zip.bytes);
    // The entry read before the bad header stays in the list although the name and the prefix size
    // are cleared.
    EXPECT_EQ(entryNames(), names({"maps/a.bsp"}));
    EXPECT_EQ(messageIds(), std::vector<int>{11015});
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "A central header signature is wrong");
    EXPECT_EQ(zm.ZipFileName(), "");
    EXPECT_EQ(zm.PrefixSize(), 0u);
    EXPECT_EQ(dirUpdates, 1);
}

TEST_F(ZipListing, ACountShortOfTheDirectoryListsEveryHeaderAndSaysSo)
{
    // As the 16-bit count of an archive of 65,536 entries and more without
    // the Zip64 records says: the headers past it are read to the
    // directory's end, which its size gives; one running past that end is
    // no header of the directory.
    const struct Case {
        uint16_t count;
        bool lastRunsIntoTheEndRecord;
        std::vector<std::string> listed;
    } cases[] = {
        {0, false, names({"maps/a.bsp", "textures/b.wal", "sound/c.wav"})},
        {1, false, names({"maps/a.bsp", "textures/b.wal", "sound/c.wav"})},
        {2, false, names({"maps/a.bsp", "textures/b.wal", "sound/c.wav"})},
        {1, true, names({"maps/a.bsp", "textures/b.wal"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << (c.lastRunsIntoTheEndRecord ? ", the last one cut" : ""));
        ZipLayout s = threeFiles();
        // Both counts are set alike, so the records agree with each other and differ from the
        // directory alone.
        s.totalEntries = s.entriesOnDisk = c.count;
        ziptest::Zip zip = makeZip(s);
        // Byte 30 is the length of the extra field. Stating 4 bytes that are not there makes the
        // last header end 4 bytes inside the End record, past the directory's end, so it is left
        // out.
        if (c.lastRunsIntoTheEndRecord) ziptest::putLe16(zip.bytes, zip.centralHeaders[2] + 30, 4);
        messages.clear();
        listBytes(zip.bytes);
        EXPECT_EQ(entryNames(), c.listed);
        std::vector<std::string> texts;
        for (const auto& m : messages) texts.push_back(m.text);
        // Exactly one message is expected. With a count of 1 and the last header cut, it names 1
        // and 2.
        EXPECT_EQ(texts, std::vector<std::string>{"Warning - Error in zip structure! The entry count of the "
                                                  "End record is " +
                                                  std::to_string(c.count) + ", but the directory holds " +
                                                  std::to_string(c.listed.size()) + "; all of them are listed."});
        // A wrong count is a warning: the archive stays open for use under its name.
        EXPECT_NE(zm.ZipFileName(), "");
        EXPECT_EQ(zm.PrefixSize(), 0u);
    }
}

TEST_F(ZipListing, ShortOrBrokenCentralDirectoryEndsInItsMessage)
{
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        std::vector<int> messages;
        size_t entriesKept;
    };
    // Returns a function that builds a new archive and overwrites one 16-bit length. In a central
    // header the name length is at byte 28, the extra length at 30 and the comment length at 32.
    const auto patched = [](size_t header, size_t at, uint16_t value) {
        return [=] {
            ziptest::Zip zip = makeZip(threeFiles());
            ziptest::putLe16(zip.bytes, zip.centralHeaders[header] + at, value);
            return zip.bytes;
        };
    };
    // Entries in front of the damaged header are kept, so damage in header 1 leaves one. Each of
    // the three lengths has its own message id.
    const Case cases[] = {
        {"name longer than the file", patched(1, 28, 0xFFFF), {11017}, 1},
        {"extra field longer than the file", patched(2, 30, 0xFFFF), {10201}, 2},
        {"comment longer than the file", patched(0, 32, 0xFFFF), {11022}, 0},
        {"more entries than headers",
         [] {
             ZipLayout s = threeFiles();
             // After the third header a fourth of 46 bytes is expected, but the 22 bytes of the
             // End record are all that is left.
             s.totalEntries = 5;
             return makeZip(s).bytes;
         },
         {11013},
         3},
        {"header cut by the end of the file", [] { return ziptest::endRecord(0, 0, 1, 0, 0, ""); }, {11013}, 0},
        {"directory said to start before the file",
         [] {
             ZipLayout s = threeFiles();
             // The start of the directory is worked out back from the End record by its size.
             // 100000 bytes is more than lies in front of it, so the start would be negative:
             // first the warning, then the failure.
             s.centralSize = 100000;
             return makeZip(s).bytes;
         },
         {10203, 10201},
         0},
    };
    for (const Case& c : cases) {
        messages.clear();
        dirUpdates = 0;
        listBytes(c.bytes());
        EXPECT_EQ(messageIds(), c.messages) << c.what;
        EXPECT_EQ(zm.DirEntries().size(), c.entriesKept) << c.what;
        EXPECT_EQ(zm.ZipFileName(), "") << c.what;
        EXPECT_EQ(dirUpdates, 1) << c.what;
    }
}

TEST_F(ZipListing, AnErrorOfAnEventHandlerIsReportedAsUnknown)
{
    int seen = 0;
    zm.OnNewName = [&](TZipMaster*, int32_t, const ZipDirEntry&) {
        // Throws on the second entry. Two entries are found afterwards, so an entry is in the list
        // before its event is raised.
        if (++seen == 2) throw std::runtime_error("handler gave up");
    };
    listBytes(makeZip(threeFiles()).bytes);
    // The text of the exception follows the fixed message on a line of its own, so the handler's
    // reason is not lost.
    EXPECT_EQ(messages, (std::vector<ziptest::Message>{{10202, "Unknown error in List() function\nhandler gave up"}}));
    EXPECT_EQ(zm.DirEntries().size(), 2u);
    EXPECT_EQ(zm.ZipFileName(), "");

    // an EZipMaster from a handler is reported as what it is
    zm.OnNewName = [&](TZipMaster*, int32_t, const ZipDirEntry&) { throw EZipMaster::CreateFromId(11007, false); };
    messages.clear();
    listBytes(makeZip(threeFiles()).bytes);
    EXPECT_EQ(messageIds(), std::vector<int>{11007});
}

TEST_F(ZipListing, OnlyAnOnDirUpdateErrorReachesTheCaller)
{
    std::vector<bool> cursor;
    platform::setBusyCursorHook([&](bool busy) { cursor.push_back(busy); });
    zm.OnDirUpdate = [](TZipMaster*) { throw std::runtime_error("update"); };
    EXPECT_THROW(listBytes(makeZip(threeFiles()).bytes), std::runtime_error);
    // The directory was complete before OnDirUpdate ran, so the entries are there although the
    // call threw.
    EXPECT_EQ(zm.DirEntries().size(), 3u);
    // The cursor is given back while the exception passes through, so a failing handler does not
    // leave it busy.
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));

    // A message handler that fails while a failure is reported: the run still
    // ends as failed, the cursor comes back, and the error goes on.
    cursor.clear();
    // The throwing update handler goes first, or the exception seen below could be its own.
    zm.OnDirUpdate = nullptr;
    zm.OnMessage = [](TZipMaster*, int32_t, const std::string&) { throw std::runtime_error("message"); };
    EXPECT_THROW(listBytes("not a zip at all"), std::runtime_error);
    EXPECT_EQ(zm.ZipFileName(), "");
    EXPECT_EQ(cursor, (std::vector<bool>{true, false}));
    // The depth has to return to 0. Otherwise the next listing would not be the outermost one and
    // could not switch the cursor.
    EXPECT_EQ(zm.WaitCursorDepth(), 0);
    // The hook refers to the local list, so it must not stay in place after this test.
    platform::setBusyCursorHook(nullptr);
}

TEST_F(ZipListing, TheBusyCursorIsShownWhileReading)
{
    std::vector<bool> cursor;
    // Starts at a depth that cannot occur, so a listing without events would fail the check.
    int depthDuringRead = -1;
    platform::setBusyCursorHook([&](bool busy) { cursor.push_back(busy); });
    zm.OnNewName = [&](TZipMaster* z, int32_t, const ZipDirEntry&) { depthDuringRead = z->WaitCursorDepth(); };
    listBytes(makeZip(threeFiles()).bytes);
    // A listing that fails must show and release the cursor as well, which makes the second pair
    // of values.
    listBytes("broken");
    platform::setBusyCursorHook(nullptr);
    EXPECT_EQ(depthDuringRead, 1);
    EXPECT_EQ(cursor, (std::vector<bool>{true, false, true, false}));
}

// ---------------------------------------------------------------- drives

TEST_F(ZipListing, CheckDriveDecidesWhetherTheArchiveIsRead)
{
    struct Case {
        const char* what;
        // Changes a fresh set of drives, so a row lists just what differs from a drive that works.
        std::function<void(ziptest::FakeDrives&)> setUp;
        AddOpts options;
        std::vector<ziptest::Message> messages;
    };
    // Error 31 is accepted with AddDiskSpanErase but not with AddDiskSpan, and error 5 is refused
    // here without options. Unknown sizes are fatal on a local disk and accepted on a network one.
    const Case cases[] = {
#ifdef _WIN32
        {"a relative folder is no root", [](auto& d) { d.root = "maps\\"; }, {}, {{11003, "Not a valid drive: maps\\"}}},
        {"a drive letter is a root here", [](auto& d) { d.root = "C:\\"; }, {}, {}},
#else
        {"a drive letter is no root here", [](auto& d) { d.root = "C:/"; }, {}, {{11003, "Not a valid drive: C:/"}}},
#endif
        {"root not there", [](auto& d) { d.defined = false; }, {}, {{11004, "Drive / is NOT defined"}}},
        {"volume unreadable",
         [](auto& d) {
             d.volumeOk = false;
             d.volumeError = 5;
         },
         {},
         {{11004, "Drive / is NOT defined"}}},
        {"unformatted disk, formatting allowed",
         [](auto& d) {
             d.volumeOk = false;
             d.volumeError = 31;
         },
         {AddDiskSpanErase},
         {}},
        {"unformatted disk, formatting not allowed",
         [](auto& d) {
             d.volumeOk = false;
             d.volumeError = 31;
         },
         {AddDiskSpan},
         {{11004, "Drive / is NOT defined"}}},
        {"sizes unknown on a local disk", [](auto& d) { d.spaceOk = false; }, {}, {{11004, "Drive / is NOT defined"}}},
        {"sizes unknown on a network disk",
         [](auto& d) {
             d.spaceOk = false;
             d.type = dtRemote;
         },
         {},
         {}},
    };
    const std::string bytes = makeZip(threeFiles()).bytes;
    for (const Case& c : cases) {
        // Assigned in place, because the component refers to this object by address.
        drives = ziptest::FakeDrives();
        c.setUp(drives);
        zm.SetAddOptions(c.options);
        messages.clear();
        listBytes(bytes);
        EXPECT_EQ(messages, c.messages) << c.what;
        // A failed drive check ends the listing before the archive is read, so no entry may be
        // left from the case before.
        EXPECT_EQ(zm.DirEntries().size(), c.messages.empty() ? 3u : 0u) << c.what;
    }
}

TEST_F(ZipListing, CheckDriveRecordsTheVolume)
{
    drives.label = "MAPS";
    listBytes(makeZip(threeFiles()).bytes);
    EXPECT_EQ(zm.DriveRoot(), "/");
    EXPECT_EQ(zm.VolumeLabel(), "MAPS");
    EXPECT_EQ(zm.VolumeSerial(), 0x1234ABCDu);
    EXPECT_EQ(zm.DiskFreeSize(), 1000);
    EXPECT_EQ(zm.DiskTotalSize(), 5000);

    drives.spaceOk = false;
    drives.type = dtRemote;
    listBytes(makeZip(threeFiles()).bytes);
    // Unknown sizes become -1. The 1000 and 5000 of the listing before must not remain, since they
    // would look like a valid answer.
    EXPECT_EQ(zm.DiskFreeSize(), -1);
    EXPECT_EQ(zm.DiskTotalSize(), -1);
}

TEST(ZipSystemDrives, TheRootIsTheMountPointHoldingTheArchive)
{
    testkit::TempDir dir;
    const std::string path = dir.file("sub/a.zip");
    testkit::writeFile(path, makeZip(threeFiles()).bytes);
    platform::ScriptedPrompts prompts;
    // Catches any box that the component would show. Made before the component, so it also
    // outlives it.
    platform::PromptsScope scope(prompts);
    // No drives are handed in, so this one asks the real system.
    TZipMaster zm;
    zm.SetZipFileName(path);
    EXPECT_EQ(zm.DirEntries().size(), 3u);
    const std::string root = zm.DriveRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), platform::NativeSeparator);
    // A drive's letter may come back in either case on Windows.
    const std::string real = std::filesystem::canonical(path).string();
    EXPECT_TRUE(platform::equalIgnoringCase(real.substr(0, root.size()), root)) << root << " " << real;
    EXPECT_GT(zm.DiskTotalSize(), 0);
    EXPECT_GE(zm.DiskFreeSize(), 0);
    EXPECT_EQ(SystemDrives().DriveType(root), dtFixed);
#ifdef _WIN32
    EXPECT_EQ(SystemDrives().DriveType("\\\\no-such-server\\no-share\\"), dtNoRootDir);
#else
    EXPECT_EQ(SystemDrives().DriveType("/no/such/folder/"), dtNoRootDir);
#endif

    // A relative name is taken against the working directory.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.path() + "/sub");
    zm.SetZipFileName("a.zip");
    // The working directory belongs to the whole process, so it is put back before the checks. The
    // assignment above has already done the listing.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(zm.DirEntries().size(), 3u);
    EXPECT_EQ(zm.DriveRoot(), root);
}

TEST(ZipSystemDrives, AMountMadeBetweenTwoListsIsSeen)
{
#ifdef _WIN32
    GTEST_SKIP() << "mounting a file system is Linux's: a Windows volume is found by the system each time";
#else
    testkit::TempDir dir;
    const std::string point = dir.path() + "/disk";
    std::filesystem::create_directories(point);
    const std::string real = std::filesystem::canonical(point).string();
    // The folder exists but is no mount point yet, so its root is some folder further up.
    const std::string before = SystemDrives().DriveRootOf(real + "/a.zip");
    // Mounting needs rights that a normal user lacks. The test is then skipped, as nothing can be
    // said about the result.
    if (::mount("none", real.c_str(), "tmpfs", 0, nullptr) != 0) GTEST_SKIP() << "cannot mount here (not root)";
    const std::string mounted = SystemDrives().DriveRootOf(real + "/a.zip");
    ::umount(real.c_str());
    // Checked after the unmount, so a failing check cannot leave the file system mounted in the
    // temporary folder.
    EXPECT_EQ(mounted, real + "/");
    EXPECT_NE(before, mounted);
    // The third answer must return to the first, which a mount table remembered from the second
    // call would prevent.
    EXPECT_EQ(SystemDrives().DriveRootOf(real + "/a.zip"), before);
#endif
}

TEST(ZipSystemDrives, MountPointsAreDecoded)
{
#ifdef _WIN32
    GTEST_SKIP() << "no mount table on Windows: the volume comes from GetVolumePathNameW";
#else
    // The mount table writes such characters as a backslash and three octal digits: \040 is 32, a
    // space, \134 is 92, a backslash, and \011 is 9, a tab.
    EXPECT_EQ(DecodeMountField("/media/My\\040Disk"), "/media/My Disk");
    EXPECT_EQ(DecodeMountField("/a\\134b\\011c"), "/a\\b\tc");
    // A backslash without three octal digits after it is ordinary text: 9 is no octal digit, and
    // the next name ends after two.
    EXPECT_EQ(DecodeMountField("/odd\\9"), "/odd\\9");
    EXPECT_EQ(DecodeMountField("/end\\04"), "/end\\04");
#endif
}

TEST(ZipSystemDrives, NoPipeOrDeviceIsOpenedAsAnArchive)
{
    testkit::TempDir dir;
#ifdef _WIN32
    // The names Windows keeps for devices, wherever they stand, are no
    // existing files: nothing is read, nothing is said, as for a name that
    // is not there.
    for (const std::string& name : {std::string("NUL"), dir.file("con.zip"), dir.file("Aux.zip"), dir.file("lpt1")}) {
        platform::ScriptedPrompts prompts;
        platform::PromptsScope scope(prompts);
        TZipMaster zm;
        zm.SetUnattended(true);
        // The check works on the name, in any case and with a folder or an ending around it, as
        // con.zip and Aux.zip show.
        EXPECT_FALSE(TZipMaster::IsExistingFile(name)) << name;
        zm.SetZipFileName(name);
        EXPECT_EQ(zm.LastErrorCode(), 0) << name;
        EXPECT_TRUE(zm.DirEntries().empty()) << name;
        EXPECT_TRUE(prompts.shown.empty()) << name;
    }
#else
    const std::string fifo = dir.path() + "/pipe.zip";
    // Opening a pipe for reading waits until somebody writes to it, and nobody does here. A reader
    // that does not look at the file type first would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    for (const std::string& name : {fifo, std::string("/dev/zero")}) {
        TZipMaster zm;
        zm.SetUnattended(true);
        zm.SetZipFileName(name); // would block or read forever
        // Unlike a missing name, something that exists but is no regular file is a failure, and it
        // clears the name.
        EXPECT_EQ(zm.LastErrorCode(), 11001) << name;
        EXPECT_EQ(zm.ZipFileName(), "") << name;
    }
#endif
}

// ---------------------------------------------------------------- disk sets

namespace {

struct DiskSet {
    std::string disk1; // 0-based disk 1: two central headers after 10 bytes
    std::string disk2; // disk 2, the last: one central header and the End record
};

// A set of three disks whose central directory starts on disk 1 and goes on
// on disk 2. Disk 0 would hold the data; the reader never needs it.
DiskSet diskSet()
{
    ZipLayout s;
    s.entries = {
        {.name = "one.txt", .data = "1"}, {.name = "two.txt", .data = "2"}, {.name = "three.txt", .data = "3"}};
    // Made as one normal archive and then cut up, so the headers themselves are valid.
    const ziptest::Zip zip = makeZip(s);
    const std::string& b = zip.bytes;
    const std::string h1 = b.substr(zip.centralHeaders[0], zip.centralHeaders[1] - zip.centralHeaders[0]);
    const std::string h2 = b.substr(zip.centralHeaders[1], zip.centralHeaders[2] - zip.centralHeaders[1]);
    const std::string h3 = b.substr(zip.centralHeaders[2], zip.endRecordStart - zip.centralHeaders[2]);
    DiskSet set;
    // The filler moves the directory to offset 10, so a reader that starts a disk at 0 fails.
    set.disk1 = std::string(10, 'd') + h1 + h2;
    // Last disk 2, directory from disk 1 at offset 10, three entries in all. The size covers the
    // headers of both disks.
    set.disk2 = h3 + ziptest::endRecord(2, 1, 3, uint32_t(h1.size() + h2.size() + h3.size()), 10, "");
    // endRecord puts its single entry count into both fields. The count for this disk, at byte 8
    // of the record, is corrected to 1, the one header that precedes it.
    ziptest::putLe16(set.disk2, h3.size() + 8, 1); // entries on this disk
    return set;
}

} // namespace

TEST_F(ZipListing, ADiskSetOnAFixedDiskIsReadFromItsNumberedFiles)
{
    const DiskSet set = diskSet();
    // Disks count from 0 in the records and files from 1 in their names, so disk 1 is pack002.zip.
    testkit::writeFile(dir.file("pack002.zip"), set.disk1);
    int events = 0;
    platform::setProcessEventsHook([&] { ++events; });
    listBytes(set.disk2, "pack003.zip");
    platform::setProcessEventsHook(nullptr);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(entryNames(), names({"one.txt", "two.txt", "three.txt"}));
    EXPECT_TRUE(zm.IsMultiDisk());
    EXPECT_EQ(zm.LastDiskNo(), 2);
    EXPECT_EQ(zm.CurrentDiskNo(), 2);
    EXPECT_EQ(zm.InFileName(), dir.file("pack003.zip"));
    // The position belongs to the disk where the directory starts, not to the last one, which is
    // open at the end.
    EXPECT_EQ(zm.CentralDirPos(), 10);
    EXPECT_FALSE(zm.OffsetMismatch());
    EXPECT_EQ(events, 2); // one disk request for each disk opened
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ZipListing, AMissingFileOfADiskSetFailsToOpen)
{
    listBytes(diskSet().disk2, "pack003.zip");
    EXPECT_EQ(messageIds(), std::vector<int>{11001});
    // Names the file that was looked for and not the one given, so the user can see which part is
    // missing.
    EXPECT_EQ(zm.InFileName(), dir.file("pack002.zip"));
    EXPECT_EQ(zm.ZipFileName(), "");
}

TEST_F(ZipListing, ShortNamesOfADiskSetAreNumberedWhole)
{
    const DiskSet set = diskSet();
    testkit::writeFile(dir.file("002.zip"), set.disk1);
    testkit::writeFile(dir.file("003.zip"), set.disk2);
    // The name given is too short to end in three digits, so the numbers replace all of it:
    // 002.zip and 003.zip. The last disk is read again under its number, which is why both files
    // must exist.
    listBytes(set.disk2, "p.zip");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(zm.InFileName(), dir.file("003.zip"));
    EXPECT_EQ(zm.DirEntries().size(), 3u);
}

TEST_F(ZipListing, ARemovableDiskIsAskedForAndItsLabelChecked)
{
    zm.SetUnattended(false); // the event answers, no box is shown
    drives.type = dtRemovable;
    drives.label = "PKBACK# 003";
    const DiskSet set = diskSet();
    // Filled in after the handler is set up and before the listing starts; the handler sees it by
    // reference.
    std::string path;
    std::vector<std::tuple<int, int, std::string>> asked;
    zm.OnGetNextDisk = [&](TZipMaster*, int32_t seqNo, int32_t total, const std::string& drive, bool& abort) {
        asked.emplace_back(seqNo, total, drive);
        // the user changes the disk: another file under the same name
        testkit::writeFile(path, seqNo == 2 ? set.disk1 : set.disk2);
        // The label is what proves that the right disk is in the drive; without the new one the
        // request would be repeated.
        drives.nextLabels = {seqNo == 2 ? "PKBACK# 002" : "PKBACK# 003"};
        abort = false;
    };
    path = dir.file("pack.zip");
    listBytes(set.disk2, "pack.zip");
    EXPECT_EQ(messages, std::vector<ziptest::Message>{});
    EXPECT_EQ(entryNames(), names({"one.txt", "two.txt", "three.txt"}));
    EXPECT_EQ(asked, (std::vector<std::tuple<int, int, std::string>>{{2, 3, "/"}, {3, 3, "/"}}));
    EXPECT_EQ(zm.InFileName(), path); // the same name on every disk
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ZipListing, ARemovableDiskRequestAsksAgainUntilTheRightLabel)
{
    drives.type = dtRemovable;
    drives.label = "PKBACK# 003";
    zm.SetUnattended(false);
    const DiskSet set = diskSet();
    const std::string path = dir.file("pack.zip");
    int shown = 0;
    prompts.onMessage = [&](const platform::ScriptedPrompts::Shown&) {
        // first a wrong disk, then the right one, then the last again
        ++shown;
        // The wrong label alone brings the second request for the same disk; the archive file has
        // not been touched yet.
        if (shown == 1) drives.nextLabels = {"OTHER"};
        if (shown == 2) {
            testkit::writeFile(path, set.disk1);
            drives.nextLabels = {"PKBACK# 002"};
        }
        if (shown == 3) {
            testkit::writeFile(path, set.disk2);
            drives.nextLabels = {"PKBACK# 003"};
        }
    };
    listBytes(set.disk2, "pack.zip");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(zm.DirEntries().size(), 3u);
    // Two boxes for volume 2, the first answered with the wrong disk, and one for volume 3.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, "Please insert disk volume 2 of 3\nin drive: /");
    EXPECT_EQ(prompts.shown[0].buttons, platform::Buttons::OkCancel);
    EXPECT_EQ(prompts.shown[2].text, "Please insert disk volume 3 of 3\nin drive: /");
}

TEST_F(ZipListing, ADiskRequestEndsOnCancelOrWhenUnattended)
{
    struct Case {
        const char* what;
        bool unattended;
        // Gets the component and the prompts, since a request can be ended from either side.
        std::function<void(TZipMaster&, platform::ScriptedPrompts&)> setUp;
        std::vector<int> messages;
        size_t boxes; // prompts and reports shown
    };
    const Case cases[] = {
        {"unattended", true, [](auto&, auto&) {}, {11025}, 0},
        {"cancel in the box", false, [](auto&, auto& p) { p.answers = {platform::Answer::Cancel}; }, {11007}, 1},
        {"abort from the event",
         false,
         [](TZipMaster& z, auto&) {
             z.OnGetNextDisk = [](TZipMaster*, int32_t, int32_t, const std::string&, bool& abort) { abort = true; };
         },
         {11007},
         0},
        {"the box cannot be shown",
         false,
         [](TZipMaster&, auto& p) {
             p.onMessage = [](const platform::ScriptedPrompts::Shown& box) {
                 // Fails for the disk request alone. The box that reports error 11006 has other
                 // buttons and still works, which makes two boxes.
                 if (box.buttons == platform::Buttons::OkCancel) throw std::runtime_error("no display");
             };
         },
         {11006},
         2},
    };
    for (const Case& c : cases) {
        drives.type = dtRemovable;
        drives.label = "PKBACK# 003";
        messages.clear();
        prompts.shown.clear();
        // Handlers from the case before are removed, or an old one would answer this request.
        zm.OnGetNextDisk = nullptr;
        prompts.onMessage = nullptr;
        zm.SetUnattended(c.unattended);
        c.setUp(zm, prompts);
        // The last disk is read first, so each case gets as far as asking for volume 2.
        listBytes(diskSet().disk2, "pack.zip");
        EXPECT_EQ(messageIds(), c.messages) << c.what;
        EXPECT_EQ(prompts.shown.size(), c.boxes) << c.what; // "User canceled" shows no box
        EXPECT_EQ(zm.ZipFileName(), "") << c.what;
    }
}

TEST_F(ZipListing, ADiskWhoseFileCannotBeOpenedIsAskedForAgain)
{
    drives.type = dtRemovable;
    drives.label = "PKBACK# 003";
    zm.SetUnattended(false);
    const std::string path = dir.file("pack.zip");
    int asked = 0;
    zm.OnGetNextDisk = [&](TZipMaster*, int32_t, int32_t, const std::string&, bool& abort) {
        if (++asked == 1) {
            // The label is accepted, so the failure comes from opening the file. It is reported,
            // and the disk is asked for once more instead of ending the run.
            std::filesystem::remove(path); // the right label, but no archive on it
            drives.nextLabels = {"PKBACK# 002"};
        } else {
            abort = true;
        }
    };
    listBytes(diskSet().disk2, "pack.zip");
    EXPECT_EQ(asked, 2);
    // The failed open comes first, then the cancel that ends the second request.
    EXPECT_EQ(messageIds(), (std::vector<int>{11001, 11007}));
    ASSERT_EQ(prompts.shown.size(), 1u); // the failed open; the cancel shows none
    EXPECT_EQ(prompts.shown[0].text, "Input file does not exist");
}

TEST_F(ZipListing, AVolumeOfABackupSetThatIsNotTheLastIsNamed)
{
    // The first volume opens with the mark of a split archive, followed by a local header
    // signature. The middle one has no signature at all, and neither has an End record.
    const std::string firstVolume = std::string("PK\x07\x08PK\x03\x04", 8) + std::string(200, 'z');
    const std::string middleVolume = std::string(300, 'z');
    struct Case {
        const char* what;
        std::string bytes;
        TDriveType type;
        std::string label;
        ziptest::Message message;
    };
    // Two things decide the message: whether the file starts like a first volume, and what the
    // label of a removable disk says. A label counts when "PKBACK# ", with its space, is followed
    // by a number; otherwise a middle volume is just no valid archive.
    const Case cases[] = {
        {"first disk of a set",
         firstVolume,
         dtRemovable,
         "PKBACK# 001",
         {11037, "This is the first disk in a backup set,\nplease insert the last disk of this set"}},
        {"first file of a set on a hard disk",
         firstVolume,
         dtFixed,
         "",
         {11045, "This is the first file in a backup set,\nplease choose the last file of this set"}},
        {"first volume on a disk labelled for another",
         firstVolume,
         dtRemovable,
         "PKBACK# 002",
         {11045, "This is the first file in a backup set,\nplease choose the last file of this set"}},
        {"third disk",
         middleVolume,
         dtRemovable,
         "PKBACK# 003",
         {11038, "This is the 3th disk in a backup set,\nplease insert the last disk of this set"}},
        {"label without a number",
         middleVolume,
         dtRemovable,
         "PKBACK# abc",
         {11036, "This archive is not a valid Zip archive"}},
        {"other label", middleVolume, dtRemovable, "PKBACK#003", {11036, "This archive is not a valid Zip archive"}},
    };
    for (const Case& c : cases) {
        drives.type = c.type;
        // Set for every row, as the label of the row before would change the answer.
        drives.label = c.label;
        messages.clear();
        listBytes(c.bytes);
        EXPECT_EQ(messages, std::vector<ziptest::Message>{c.message}) << c.what;
        EXPECT_EQ(zm.ZipFileName(), "") << c.what;
    }
}
