#pragma once
// The archive file that List and the SFX conversion read: opened for reading
// only, positioned, read in order. Only regular files open, so that a named
// pipe or a device picked as an archive cannot block or feed endless bytes.
//
// Reads go through one read-ahead window of fixed size: a central directory
// is a run of small records (46 bytes, a name, an extra field), and asking the
// system for each of them costs more than all the rest of List. The window
// holds at most ReadAhead bytes, whatever the archive says, and no more than
// the file had when it was opened: most archives are far smaller.
#include "ZipMstr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zipmaster {

// Up to n bytes of the file fd at offset: the bytes read, 0 at the end, -1
// on an error. pread where there is one; on Windows a seek and a read, which
// only a reader with a descriptor of its own may use.
int64_t ReadAt(int fd, void* buffer, size_t n, int64_t offset);

class TZipMaster::ArchiveFile {
public:
    ArchiveFile() = default;
    ~ArchiveFile() { Close(); }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return FFd >= 0; }
    void Close();
    // The size when the file was opened.
    int64_t Size() const { return FSize; }
    int64_t Position() const { return FPosition; }
    // A position before the start fails; one past the end succeeds and the
    // next read gets nothing, as the system's seek does.
    bool Seek(int64_t position);
    // Reads up to n bytes from the position; gives the bytes read (fewer only
    // at the end of the file or on an error).
    size_t Read(void* buffer, size_t n);

    static constexpr size_t ReadAhead = 64 * 1024;

private:
    int FFd = -1;
    int64_t FSize = -1;
    int64_t FPosition = 0;
    std::unique_ptr<char[]> FWindow; // the file's bytes from FWindowStart on
    size_t FWindowCapacity = 0;
    int64_t FWindowStart = 0;
    size_t FWindowLength = 0;
};

} // namespace zipmaster
