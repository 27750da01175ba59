#pragma once
// Archives with something in front of them (a self-extractor's stub): where
// the archive begins, and the libzip source through which every archive is
// written: it keeps those bytes, names its temporary file as the program's
// own temporary files are named, and stops the writing before the archive
// passes what a Zip archive holds without the Zip64 form.
#include <zip.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace zipdll {

// The bytes in front of the archive's first local header (of its central
// directory when it holds no entries); 0 for a plain archive or a missing
// file, -1 when the file is no archive that can be read this way.
int64_t archivePrefixSize(const std::string& path);

// Nothing the library writes may need the Zip64 form, which neither the
// component's directory reader nor the self-extractor reads: the whole file,
// stub included, stays within maxSize bytes (so every offset and size fits
// in 32 bits), and the archive holds at most maxEntries entries (65,535 is
// the most libzip writes without Zip64 records).
struct ArchiveLimits {
    uint64_t maxSize = 0xFFFFFFFFu;
    uint64_t maxEntries = 0xFFFFu;
};

// The limits in force: the ones above, except in the build made for the
// tests, where ZIPDLL_TEST_MAX_SIZE and ZIPDLL_TEST_MAX_ENTRIES lower them.
ArchiveLimits archiveLimits();

// A source for zip_open_from_source over path (which need not exist), whose
// writing goes to a new file beside it (platform/TempFiles.h) that starts
// with the first prefix bytes of path and is renamed into place only on
// commit. Offsets are positions in the whole file. A write past
// limits.maxSize fails, setting *sizeExceeded. While the commit waits for
// the disk, stillWanted is called every tick milliseconds; once it says no,
// the commit fails as cancelled and the old file stays.
zip_source_t* archiveSource(const std::string& path, int64_t prefix, const ArchiveLimits& limits, bool* sizeExceeded,
                            std::function<bool()> stillWanted, std::chrono::milliseconds tick, zip_error_t* error);

} // namespace zipdll
