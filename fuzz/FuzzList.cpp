// libFuzzer target: List (with LocateEndRecord) on whatever bytes come. The
// bytes are written to a file, since List reads a file; a few bits of the
// input's size choose the settings that change List's way through a file.
// Besides the sanitizers, it checks the outcome List promises: a failed run
// empties ZipFileName and leaves PrefixSize 0, a successful one keeps the name.
#include "FuzzSupport.h"
#include "zipmaster/ZipMstr.h"

#include <cstdint>
#include <string>

namespace {

// A fixed disk, or now and then a removable one labelled as a disk of a set.
class Drives : public zipmaster::TDriveSystem {
public:
    zipmaster::TDriveType type = zipmaster::dtFixed;
    std::string label;
    std::string DriveRootOf(const std::string&) override { return "/"; }
    bool DriveDefined(const std::string&) override { return true; }
    zipmaster::TDriveType DriveType(const std::string&) override { return type; }
    bool VolumeInformation(const std::string&, std::string& l, uint32_t& serial, int&) override
    {
        l = label;
        serial = 1;
        return true;
    }
    bool DiskSpace(const std::string&, int64_t& f, int64_t& t) override
    {
        f = t = 1 << 20;
        return true;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::prompts(); // every box is answered Cancel
    static Drives drives;

    const std::string archive = fuzz::writeInput("archive.zip", data, size);
    drives.type = size % 5 == 4 ? zipmaster::dtRemovable : zipmaster::dtFixed;
    drives.label = size % 3 == 2 ? "PKBACK# 00" + std::to_string(size % 10) : "";

    zipmaster::TZipMaster zm;
    zm.SetDriveSystem(&drives);
    zm.SetUnattended(size % 7 != 6); // attended: the disk prompt is answered Cancel
    zm.SetUseDirOnlyEntries(size % 2 == 1);
    zm.SetCodePage(zipmaster::CodePageOpts(size % 3));
    zm.SetZipFileName(archive); // runs List

    if (zm.ZipFileName().empty()) {
        if (zm.PrefixSize() != 0) __builtin_trap();
        if (zm.LastErrorCode() == 0) __builtin_trap();
    } else {
        if (zm.ZipFileName() != archive) __builtin_trap();
        for (const auto& e : zm.DirEntries())
            if (e->ExtraBytes.size() != e->ExtraLength || (e->CommentLength == 0 && !e->EntryComment.empty()))
                __builtin_trap();
    }

    // The search on its own, as the SFX conversion uses it.
    uint8_t record[22];
    zm.LocateEndRecord(record, false);
    zm.CloseArchiveFile();
    return 0;
}
