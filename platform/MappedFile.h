#pragma once
// Reading a file without copying the bytes a reader only scans: a read-only
// mapping of it, and the file readers built on that (FileBytes), which fall
// back to ordinary reads where the file cannot be mapped.
//
// A mapped file that shrinks while mapped would kill the process at the
// first touch past its new end (SIGBUS). A process-wide handler, installed
// with the first mapping, puts a page of zeros there instead and marks the
// mapping: the scan goes on over zeros, and intact() tells the reader its
// bytes were not all the file's. A SIGBUS anywhere else goes on to the
// handler that was there before (or kills, as it would have).
#include "InputFile.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // Maps all of the open regular file fd, read-only and shared, for a
    // reading from start to end. The descriptor stays the caller's and must
    // stay open while mapped. An empty file maps as nothing (size 0). False
    // when the system cannot map it, or too many mappings are live at once
    // to be guarded; nothing is mapped then.
    bool map(int fd);
    void unmap();

    const char* data() const { return m_data; }
    uint64_t size() const { return m_size; }
    // The bytes before offset will not be read again: their pages may leave
    // the process's memory (they stay in the system's cache).
    void release(uint64_t offset);
    // Whether a read has run into a page past the end of the file as it is
    // now: from there on it read zeros, not the file. Cheap enough for every
    // line; the bytes looked at before the call count.
    bool faulted() const
    {
        if (!m_faulted) return false;
        std::atomic_signal_fence(std::memory_order_seq_cst);
        return m_faulted->load(std::memory_order_relaxed);
    }
    // Whether everything read so far was the file's: not faulted, and the
    // file not shorter than mapped (cut within its last page, it reads as
    // zeros there without a fault).
    bool intact() const;

private:
    int m_fd = -1;
    char* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_released = 0;
    int m_slot = -1;
    const std::atomic<bool>* m_faulted = nullptr; // in the slot of the live mappings
};

// A file for readers that scan its bytes: straight from a mapping where the
// system can map it, read into a buffer of its own where it cannot. Either
// way a file that shrinks while read ends in close() saying false.
class FileBytes {
public:
    // False when the file cannot be opened: a named pipe, a device or a
    // folder is refused without blocking, as by InputFile.
    bool open(const std::string& path);
    bool mapped() const { return m_mapped; }
    // Size in bytes when opened (the mapping's size when mapped).
    bool size(uint64_t& bytes) const;
    // The n bytes at offset; false on a read failure or a file too short.
    // They stay valid until the next call.
    bool at(uint64_t offset, size_t n, const char*& bytes);
    // The next stretch of the file, from its start on; n is 0 at the end.
    // The stretches before it may be gone.
    bool next(const char*& bytes, size_t& n);
    // Whether the bytes looked at so far may hold zeros that are not the
    // file's (see MappedFile::faulted); a reader stops using them then.
    bool faulted() const { return m_mapped && m_map.faulted(); }
    // False when a read went wrong: the file shrank under the mapping, or
    // the system reports a failure on closing.
    bool close();

private:
    InputFile m_file;
    MappedFile m_map;
    bool m_mapped = false;
    uint64_t m_position = 0; // where next() goes on
    std::vector<char> m_buffer;
};

} // namespace platform
