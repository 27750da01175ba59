#pragma once
// A file opened for reading only, with the few reads the readers need. Every
// call says whether it worked; nothing throws.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Opens a regular file for reading and returns its descriptor, or -1. A named
// pipe, a device or a folder is refused without ever blocking on it.
int openRegularFile(const std::string& path);

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool open(const std::string& path);
    bool isOpen() const { return m_fd >= 0; }
    // Size in bytes, or false when the system cannot say (or it is no file).
    bool size(uint64_t& bytes) const;
    // Reads up to n bytes at the current position; got is 0 at the end.
    bool read(void* buffer, size_t n, size_t& got);
    // Reads exactly n bytes at offset; false on a failure or a short file.
    bool readAt(uint64_t offset, void* buffer, size_t n);
    bool close();

private:
    int m_fd = -1;
};

} // namespace platform
