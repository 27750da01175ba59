#pragma once
// The files the SFX conversion works on: the stub, the ZIP and the program
// being written. The stub and the ZIP open read-only and only as regular
// files, the output is created for reading and writing.
//
// Small reads and writes go through buffers of their own (the conversion
// moves short runs 8192 bytes at a time, and a system call for each would
// cost more than the data); large ones go straight to the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zipmaster {

class TSfxFile {
public:
    TSfxFile() = default;
    ~TSfxFile() { Close(); }
    TSfxFile(const TSfxFile&) = delete;
    TSfxFile& operator=(const TSfxFile&) = delete;

    bool OpenRead(const std::string& path);
    // Creates the file exclusively (it must not exist yet).
    bool CreateNew(const std::string& path);
    // A fresh file beside path (".NAME.trovelin-PID-XXXXXX", see
    // platform/TempFiles.h), for writing a file that replaces path only once
    // it is complete. Gives its name, empty on failure.
    std::string CreateBeside(const std::string& path);
    bool IsOpen() const { return FFd >= 0; }
    void Close();
    // The system's error number of the first call on this file that failed
    // since it was opened (0: none), kept after Close for the report.
    int Error() const { return FError; }

    // Reads up to n bytes; fewer only at the end or on an error.
    size_t Read(void* buffer, size_t n);
    // Writes n bytes; gives the bytes taken (fewer on an error).
    size_t Write(const void* buffer, size_t n);
    // Writes out what is buffered; false when the system refused some of it.
    bool Flush();
    // The new position, -1 on failure (a failed flush included).
    int64_t Seek(int64_t position);
    int64_t SeekEnd();
    // Copies up to n bytes from source's position to this file's position in
    // the kernel (copy_file_range where both positions lie at the same place
    // within a page, else splice through a pipe of this file's), not through
    // this process's memory (but for what the pipe holds when the output
    // turns out to take no spliced bytes). Gives the bytes copied (0 at the
    // source's end), -1 when the kernel cannot copy between these two files
    // (nothing was copied: read and write must do it), -2 when the file
    // system refused the bytes (full, over a size limit), -3 on another
    // failure. Windows has no such copy: there it always gives -1.
    int64_t CopyInKernel(TSfxFile& source, size_t n);

    static constexpr size_t BufferSize = 64 * 1024;
    static constexpr size_t SplicePipeSize = 1 << 20;

private:
    // Drops the read-ahead, moving the descriptor back to the logical position.
    bool DropReadAhead();

    int FFd = -1;
#ifndef _WIN32
    int64_t SpliceFrom(TSfxFile& source, size_t n);
    // Records a failed copy: -2 when the file system refused the bytes, -3 else.
    int64_t Broke(int error);

    int FPipe[2] = {-1, -1}; // read end, write end
    size_t FPipeSize = 0;
    bool FNoCopyRange = false, FNoSplice = false; // what the kernel refused
#endif
    std::vector<char> FReadBuffer, FWriteBuffer;
    size_t FReadPos = 0, FReadLength = 0; // unread bytes: FReadPos to FReadLength
    size_t FWriteLength = 0;
    bool FWriteFailed = false;
    int FError = 0;
    bool Failed(int error); // records error when it is the first; gives false
};

} // namespace zipmaster
