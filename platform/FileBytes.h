#pragma once
// A file for readers that scan its bytes, in stretches read into a buffer of
// its own. A file that shrinks while it is read (another program writing it)
// ends in close() saying false, so a reader never takes a cut file for a
// whole one.
//
// Reading through a memory mapping instead would spare the copy into the
// buffer, but on the machines measured it made a sequential scan slower, not
// faster (bench/README.md), and a file cut under a mapping kills the
// process unless a signal handler steps in.
#include "InputFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace platform {

class FileBytes {
public:
    // False when the file cannot be opened: a named pipe, a device or a
    // folder is refused without blocking, as by InputFile.
    bool open(const std::string& path);
    // Size in bytes as the system gives it now.
    bool size(uint64_t& bytes) const { return m_file.size(bytes); }
    // The n bytes at offset; false on a read failure or a file too short.
    // They stay valid until the next call.
    bool at(uint64_t offset, size_t n, const char*& bytes);
    // The next stretch of the file, from its start on; n is 0 at the end.
    // The stretches before it are gone.
    bool next(const char*& bytes, size_t& n);
    // False when a read went wrong: the file is shorter than when it was
    // opened, next() ended before the size it had then, or the system
    // reports a failure on closing.
    bool close();

private:
    InputFile m_file;
    uint64_t m_openedSize = 0;
    uint64_t m_position = 0; // what next() has handed out
    bool m_endedEarly = false;

    // The buffer starts on a page boundary: the system copies a file's
    // cached pages into it much faster there than a few bytes past one,
    // where a plain allocation of this size starts.
    static constexpr std::align_val_t PageAlignment{4096};
    struct PageFree {
        void operator()(char* p) const { ::operator delete[](p, PageAlignment); }
    };
    // At least n bytes of buffer; what it held is not kept.
    char* buffer(size_t n);
    std::unique_ptr<char[], PageFree> m_buffer;
    size_t m_capacity = 0;
};

} // namespace platform
