// BuildSFX: turns a ZIP archive into a self-extracting Windows program made
// of the stub ZIPSFX.BIN, the header SFXHeader and the archive with every
// offset moved by what now stands in front of it.
//
// The program is written to a fresh file beside its final name and takes that
// name only once it is complete. So a program of the same name that was there
// before stays untouched whatever goes wrong, and goes (to the trash when
// HowToDelete allows undo) only when a good replacement is ready.
#include "ZipSFX.h"
#include "ZipRecords.h"
#include "platform/Bytes.h"

#include "platform/InputFile.h"

#include "ZipMstr.h"
#include "ZipOem.h"
#include "platform/Hooks.h"
#include "platform/Paths.h"
#include "platform/TempFiles.h"
#include "platform/Trash.h"
#include "sfx/sfxheader.h"

#include "ZipArchiveFile.h"

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#ifdef _WIN32
#include "platform/win/Wide.h"

#include <io.h>
#endif

namespace zipmaster {

namespace {

using platform::le16;
using platform::le32;

constexpr size_t CopyChunk = 8192;
// Runs shorter than this go through the buffers; longer ones are copied by
// the kernel, this much at a time.
constexpr size_t KernelCopyMin = 64 * 1024;
constexpr size_t KernelCopySlice = 16u << 20;
constexpr const char* StubName = "ZIPSFX.BIN";

// The icon image a stub must carry to have it replaced: one 32 x 32 image
// with 16 colours, as in the icon file that holds just that image
// (SfxIconFileSize).
constexpr int64_t IconImageSize = 744;
constexpr size_t IconImageInFile = 22;
static_assert(IconImageInFile + IconImageSize == SfxIconFileSize);

void putLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Adds shift to the 32-bit offset at p; false when the result would not fit.
bool shiftOffset(uint8_t* p, uint32_t shift)
{
    const uint64_t moved = uint64_t(le32(p)) + shift;
    if (moved > UINT32_MAX) return false;
    putLe32(p, uint32_t(moved));
    return true;
}

bool exists(const std::string& path)
{
#ifdef _WIN32
    return platform::fileExists(path) || platform::directoryExists(path);
#else
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
#endif
}

// The stub a candidate names, with the case-insensitive fallback that the
// program uses for all its own files; empty when it is no existing file.
std::string stubAt(const std::string& candidate)
{
    if (candidate.empty()) return {};
    const std::string resolved = platform::resolveCaseInsensitive(candidate);
    return TZipMaster::IsExistingFile(resolved) ? resolved : std::string();
}

// The stub's icon image found by walking its resource directory: the file
// position of the first image of type 3 (icon image), ID 1, whose size is
// 744. -1 when the stub is no 32-bit Windows executable of the expected
// layout or holds no such image. Every read is checked against the stub's
// bytes, so a crafted stub gives -1, never a read outside them.
int64_t findIconImage(const std::vector<uint8_t>& stub)
{
    const size_t size = stub.size();
    const auto fits = [size](uint64_t at, uint64_t n) { return at <= size && n <= size - at; };
    if (!fits(0, 64) || stub[0] != 'M' || stub[1] != 'Z') return -1;
    const uint64_t pe = le32(&stub[60]);
    if (!fits(pe, 140) || std::memcmp(&stub[pe], "PE\0\0", 4) != 0) return -1;

    const uint16_t sections = le16(&stub[pe + 6]);
    const uint64_t table = pe + 248; // the standard 224-byte optional header of a 32-bit image
    for (uint16_t i = 0; i < sections; ++i) {
        const uint64_t at = table + 40ull * i;
        if (!fits(at, 40)) return -1;
        char name[9] = {};
        std::memcpy(name, &stub[at], 8);
        if (std::strcmp(name, ".rsrc") != 0) continue;

        const uint64_t virtualAddress = le32(&stub[at + 12]);
        const uint64_t rawSize = le32(&stub[at + 16]);
        const uint64_t rawPosition = le32(&stub[at + 20]);
        const uint64_t directory = le32(&stub[pe + 136]);
        if (directory == 0 || directory < virtualAddress || directory >= virtualAddress + rawSize) return -1;
        const uint64_t root = rawPosition + (directory - virtualAddress);

        // Depth first, entries in their stored order; three levels at most,
        // so a directory that points back at itself ends all the same.
        int64_t found = -1;
        const auto walk = [&](auto& self, uint64_t dir, int level) -> void {
            if (found >= 0 || !fits(dir, 16)) return;
            const unsigned count = unsigned(le16(&stub[dir + 12])) + le16(&stub[dir + 14]);
            for (unsigned k = 0; k < count && found < 0; ++k) {
                const uint64_t entry = dir + 16 + 8ull * k;
                if (!fits(entry, 8)) return;
                const uint32_t name = le32(&stub[entry]);
                const uint32_t target = le32(&stub[entry + 4]);
                if (name & 0x80000000u) continue; // named by a string
                const bool isDirectory = (target & 0x80000000u) != 0;
                const uint64_t offset = root + (target & 0x7FFFFFFFu);
                if (level == 1 && name != 3) continue;
                if (level == 2 && name != 1) continue;
                if (level < 3) {
                    if (isDirectory) self(self, offset, level + 1);
                    continue;
                }
                if (isDirectory || !fits(offset, 16)) continue;
                const uint64_t dataAddress = le32(&stub[offset]);
                if (le32(&stub[offset + 4]) != IconImageSize) continue;
                if (dataAddress < virtualAddress) continue;
                const uint64_t position = dataAddress - virtualAddress + rawPosition;
                if (fits(position, IconImageSize)) found = int64_t(position);
            }
        };
        walk(walk, root, 1);
        return found;
    }
    return -1;
}

class WaitCursor {
public:
    explicit WaitCursor(TZipMaster& zm) : FZm(zm) { FZm.StartWaitCursor(); }
    ~WaitCursor() { FZm.StopWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    TZipMaster& FZm;
};

} // namespace

// ---------------------------------------------------------------- TSfxFile

bool TSfxFile::Failed(int error)
{
    if (FError == 0) FError = error != 0 ? error : EIO;
    return false;
}

bool TSfxFile::OpenRead(const std::string& path)
{
    Close();
    FError = 0;
    FFd = platform::openRegularFile(path);
    return FFd >= 0 || Failed(errno);
}

bool TSfxFile::CreateNew(const std::string& path)
{
    Close();
    FError = 0;
#ifdef _WIN32
    FFd = ::_wopen(platform::widen(path).c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    FFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
    return FFd >= 0 || Failed(errno);
}

std::string TSfxFile::CreateBeside(const std::string& path)
{
    Close();
    FError = 0;
    std::string name;
    FFd = platform::createTempBeside(path, name);
    if (FFd < 0) {
        Failed(errno);
        return {};
    }
    return name;
}

void TSfxFile::Close()
{
    Flush();
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
#ifndef _WIN32
    for (int& end : FPipe) {
        if (end >= 0) ::close(end);
        end = -1;
    }
    FNoCopyRange = FNoSplice = false;
#endif
    FReadPos = FReadLength = FWriteLength = 0;
    FWriteFailed = false;
}

namespace {

ssize_t readSome(int fd, char* buffer, size_t n)
{
    for (;;) {
        const ssize_t r = ::read(fd, buffer, n);
        if (r >= 0 || errno != EINTR) return r;
    }
}

bool writeAll(int fd, const char* buffer, size_t n)
{
    while (n > 0) {
        const ssize_t r = ::write(fd, buffer, n);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) errno = EIO; // nothing taken, and no reason given
        if (r <= 0) return false;
        buffer += r;
        n -= size_t(r);
    }
    return true;
}

} // namespace

bool TSfxFile::DropReadAhead()
{
    const size_t unread = FReadLength - FReadPos;
    FReadPos = FReadLength = 0;
    return unread == 0 || ::lseek(FFd, -off_t(unread), SEEK_CUR) >= 0 || Failed(errno);
}

bool TSfxFile::Flush()
{
    if (FFd < 0 || FWriteLength == 0) return !FWriteFailed;
    if (!writeAll(FFd, FWriteBuffer.data(), FWriteLength)) {
        Failed(errno);
        FWriteFailed = true;
    }
    FWriteLength = 0;
    return !FWriteFailed;
}

size_t TSfxFile::Read(void* buffer, size_t n)
{
    if (FFd < 0 || !Flush()) return 0;
    char* out = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        if (FReadPos == FReadLength) {
            // Large reads go straight to the caller; small ones fill the buffer.
            if (n - got >= BufferSize) {
                const ssize_t r = readSome(FFd, out + got, n - got);
                if (r < 0) Failed(errno);
                if (r <= 0) break;
                got += size_t(r);
                continue;
            }
            FReadBuffer.resize(BufferSize);
            const ssize_t r = readSome(FFd, FReadBuffer.data(), BufferSize);
            if (r < 0) Failed(errno);
            if (r <= 0) break;
            FReadPos = 0;
            FReadLength = size_t(r);
        }
        const size_t take = std::min(n - got, FReadLength - FReadPos);
        std::memcpy(out + got, FReadBuffer.data() + FReadPos, take);
        FReadPos += take;
        got += take;
    }
    return got;
}

size_t TSfxFile::Write(const void* buffer, size_t n)
{
    if (FFd < 0 || FWriteFailed || !DropReadAhead()) return 0;
    const char* in = static_cast<const char*>(buffer);
    // Large writes go straight to the file.
    if (n >= BufferSize) {
        if (!Flush()) return 0;
        if (writeAll(FFd, in, n)) return n;
        Failed(errno);
        FWriteFailed = true;
        return 0;
    }
    FWriteBuffer.resize(BufferSize);
    size_t done = 0;
    while (done < n) {
        if (FWriteLength == BufferSize && !Flush()) return done;
        const size_t take = std::min(n - done, BufferSize - FWriteLength);
        std::memcpy(FWriteBuffer.data() + FWriteLength, in + done, take);
        FWriteLength += take;
        done += take;
    }
    return done;
}

int64_t TSfxFile::Seek(int64_t position)
{
    if (FFd < 0 || position < 0 || !Flush()) return -1;
    FReadPos = FReadLength = 0;
    const off_t at = ::lseek(FFd, off_t(position), SEEK_SET);
    if (at < 0) Failed(errno);
    return int64_t(at);
}

int64_t TSfxFile::SeekEnd()
{
    if (FFd < 0 || !Flush()) return -1;
    FReadPos = FReadLength = 0;
    const off_t at = ::lseek(FFd, 0, SEEK_END);
    if (at < 0) Failed(errno);
    return int64_t(at);
}

#ifdef _WIN32
// No kernel copy between two descriptors: the buffers do it.
int64_t TSfxFile::CopyInKernel(TSfxFile&, size_t) { return -1; }
#else
namespace {

// How the kernel answers a copy it cannot make between these two files.
bool kernelRefused(int error)
{
    switch (error) {
    case EXDEV:
    case ENOSYS:
    case EOPNOTSUPP:
    case EINVAL:
    case EBADF:
    case EPERM:
        return true;
    default:
        return false;
    }
}

const size_t PageSize = size_t(::sysconf(_SC_PAGESIZE));

} // namespace

int64_t TSfxFile::CopyInKernel(TSfxFile& source, size_t n)
{
    if (FFd < 0 || source.FFd < 0 || FWriteFailed) return -3;
    // Both descriptors must stand at their logical positions.
    if (!Flush() || !source.Flush() || !DropReadAhead() || !source.DropReadAhead()) return -3;
    const off_t from = ::lseek(source.FFd, 0, SEEK_CUR), to = ::lseek(FFd, 0, SEEK_CUR);
    if (from < 0 || to < 0) return Broke(errno);
    // Where the bytes keep their place within a page, copy_file_range may
    // share the blocks or let a file server copy. Where they do not (the
    // entries behind a stub and a header of any length), its copy moves
    // 64 KiB at a time through a pipe inside the kernel, and each step ends
    // in an output page that the next step completes: measured on ext4, a
    // quarter slower than where the pages line up. Spliced through a pipe
    // of our own, 1 MiB long, the steps are 16 times fewer and the copy is
    // as fast as a lined-up one.
    if ((from - to) % off_t(PageSize) == 0 && !FNoCopyRange) {
        for (;;) {
            const ssize_t r = ::copy_file_range(source.FFd, nullptr, FFd, nullptr, n, 0);
            if (r >= 0) return r;
            if (errno == EINTR) continue;
            if (!kernelRefused(errno)) return Broke(errno);
            FNoCopyRange = true; // nothing was copied: splice may still do it
            break;
        }
    }
    return FNoSplice ? -1 : SpliceFrom(source, n);
}

int64_t TSfxFile::Broke(int error)
{
    Failed(error);
    if (error != ENOSPC && error != EFBIG && error != EDQUOT) return -3;
    FWriteFailed = true;
    return -2;
}

int64_t TSfxFile::SpliceFrom(TSfxFile& source, size_t n)
{
    if (FPipe[0] < 0) {
        if (::pipe2(FPipe, O_CLOEXEC) != 0) {
            FPipe[0] = FPipe[1] = -1;
            FNoSplice = true; // out of descriptors: read and write still work
            return -1;
        }
        // Where the system allows a user less, the pipe keeps its size.
        ::fcntl(FPipe[1], F_SETPIPE_SZ, int(SplicePipeSize));
        const int size = ::fcntl(FPipe[1], F_GETPIPE_SZ);
        FPipeSize = size > 0 ? size_t(size) : PageSize;
    }
    size_t copied = 0;
    while (copied < n) {
        const ssize_t got = ::splice(source.FFd, nullptr, FPipe[1], nullptr, std::min(n - copied, FPipeSize), 0);
        if (got == 0) break; // the source's end
        if (got < 0) {
            if (errno == EINTR) continue;
            if (!kernelRefused(errno)) {
                source.Failed(errno); // a read that failed
                return -3;
            }
            // The source gives nothing to a pipe: nothing of this run was
            // copied, read and write take over from here.
            FNoSplice = true;
            return copied > 0 ? int64_t(copied) : -1;
        }
        for (size_t left = size_t(got); left > 0;) {
            const ssize_t r = ::splice(FPipe[0], nullptr, FFd, nullptr, left, 0);
            if (r > 0) {
                left -= size_t(r);
                continue;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r == 0 || !kernelRefused(errno)) return Broke(r == 0 ? EIO : errno);
            // The output takes no spliced bytes: what the pipe holds goes out
            // the ordinary way, and read and write take over from here.
            FNoSplice = true;
            std::vector<char> held(left);
            for (size_t at = 0; at < left;) {
                const ssize_t back = readSome(FPipe[0], held.data() + at, left - at);
                if (back <= 0) return Broke(EIO);
                at += size_t(back);
            }
            if (!writeAll(FFd, held.data(), left)) return Broke(errno);
            return int64_t(copied + size_t(got));
        }
        copied += size_t(got);
    }
    return int64_t(copied);
}
#endif

// ---------------------------------------------------------------- routines

int TZipMaster::CopyBytes(TSfxFile& source, TSfxFile& destination, int64_t count)
{
    try {
        const bool toEnd = count < 0;
        int64_t remaining = count;
        // Long runs of bytes that stay as they are (the entries, the stub)
        // are copied by the kernel, in slices so that events keep flowing;
        // where it cannot copy between the two files, through a buffer.
        bool inKernel = toEnd || count >= int64_t(KernelCopyMin);
        std::unique_ptr<uint8_t[]> buffer;
        for (;;) {
            size_t chunk = inKernel ? KernelCopySlice : CopyChunk;
            if (!toEnd && remaining < int64_t(chunk)) chunk = size_t(remaining);
            if (chunk == 0) return SfxResult::Made;
            size_t got = 0;
            if (inKernel) {
                const int64_t r = destination.CopyInKernel(source, chunk);
                if (r == -1) {
                    inKernel = false;
                    continue;
                }
                if (r == -2) return SfxResult::WriteFailed;
                // Any other failure counts as the source's end, as a failed
                // read does below.
                got = r < 0 ? 0 : size_t(r);
            } else {
                // Not zeroed: every byte is read before it is written.
                if (!buffer) buffer.reset(new uint8_t[CopyChunk]);
                got = source.Read(buffer.get(), chunk);
                if (destination.Write(buffer.get(), got) < got) return SfxResult::WriteFailed;
            }
            if (!toEnd) remaining -= int64_t(got);
            platform::processEvents();
            // The end of the source (or a failed read, which the final size
            // check of BuildSFX catches). The kernel may copy less than
            // asked before the end; only nothing at all means the end there.
            if ((!toEnd && remaining == 0) || got == 0 || (!inKernel && got < chunk)) return SfxResult::Made;
        }
    } catch (...) {
        return SfxResult::WriteFailed;
    }
}

int TZipMaster::RewriteCentralDir(TSfxFile& source, TSfxFile& destination, const uint8_t (&endRecord)[22],
                                  uint32_t shift)
{
    try {
        const unsigned total = le16(endRecord + 10);
        // The directory goes through in blocks, each header's offset moved
        // where it lies in the block: a read and a write a block, instead of
        // several calls and copies a header.
        constexpr size_t Block = 256 * 1024;                  // holds the largest header, 46 + 3 × 65,535 bytes
        std::unique_ptr<uint8_t[]> block(new uint8_t[Block]); // not zeroed: only bytes read are looked at
        size_t start = 0, at = 0, end = 0; // [start, at) moved, not yet written; [at, end) not yet looked at
        // Writes what is moved and makes n bytes from at available; false
        // when the output refuses or the source ends first.
        const auto have = [&](size_t n) {
            if (end - at >= n) return true;
            if (destination.Write(block.get() + start, at - start) != at - start) return false;
            std::memmove(block.get(), block.get() + at, end - at);
            end -= at;
            start = at = 0;
            const size_t got = source.Read(block.get() + end, Block - end);
            end += got;
            return end >= n;
        };
        for (unsigned k = 0; k < total; ++k) {
            if (!have(46) || le32(block.get() + at) != CentralSignature) return SfxResult::WriteFailed;
            const uint8_t* h = block.get() + at;
            const size_t length = 46 + size_t(le16(h + 28)) + le16(h + 30) + le16(h + 32);
            if (!have(length) || !shiftOffset(block.get() + at + 42, shift)) return SfxResult::WriteFailed;
            at += length;
            if (k % 1024 == 1023) platform::processEvents();
        }
        // The headers must end where the End record starts: a header whose
        // lengths run into the record would leave a directory no reader
        // finds its way through.
        if (!have(22) || std::memcmp(block.get() + at, endRecord, 22) != 0) return SfxResult::WriteFailed;
        if (!shiftOffset(block.get() + at + 16, shift)) return SfxResult::WriteFailed;
        at += 22;
        // The comment: what the block holds of it, the rest from the file.
        const size_t comment = le16(endRecord + 20), held = std::min(comment, end - at);
        at += held;
        if (destination.Write(block.get() + start, at - start) != at - start) return SfxResult::WriteFailed;
        return CopyBytes(source, destination, int64_t(comment - held)) == SfxResult::Made ? SfxResult::Made
                                                                                          : SfxResult::WriteFailed;
    } catch (...) {
        return SfxResult::WriteFailed;
    }
}

namespace {

// The local headers of an archive, read through a window of their own: they
// mostly follow the directory's order, many to a window, so that checking
// 65,535 of them costs a few hundred reads rather than one each.
class LocalHeaders {
public:
    explicit LocalHeaders(const std::string& path) : FFd(platform::openRegularFile(path)) {}
    ~LocalHeaders()
    {
        if (FFd >= 0) ::close(FFd);
    }
    LocalHeaders(const LocalHeaders&) = delete;
    LocalHeaders& operator=(const LocalHeaders&) = delete;

    // The n bytes at start, null when the file does not hold them all.
    const uint8_t* At(int64_t start, size_t n)
    {
        if (start < FStart || start + int64_t(n) > FStart + int64_t(FLength)) {
            FWindow.resize(std::max(n, Window));
            const int64_t got = FFd < 0 ? -1 : ReadAt(FFd, FWindow.data(), FWindow.size(), start);
            FStart = start;
            FLength = got < 0 ? 0 : size_t(got);
            if (n > FLength) return nullptr;
        }
        return FWindow.data() + (start - FStart);
    }

private:
    static constexpr size_t Window = 16 * 1024;
    int FFd;
    std::vector<uint8_t> FWindow;
    int64_t FStart = 0;
    size_t FLength = 0;
};

// Whether the directory at dirPos matches the entries before it. Its
// offsets are taken as the readers take them, moved by where the directory
// really lies against where the End record says: each central header must
// name a local header of the same name and method whose data ends before
// the directory, and the headers must end where the End record starts. The
// End record must not point the directory past the end of the program
// (shift bytes in front of this file), which no reader would find.
bool directoryMatchesEntries(const std::string& path, const uint8_t (&endRecord)[22], int64_t dirPos, uint32_t shift)
{
    const int64_t stored = le32(endRecord + 16);
    if (stored > dirPos + shift) return false;
    const int64_t moved = dirPos - stored;
    TSfxFile directory;
    LocalHeaders locals(path);
    bool ok = directory.OpenRead(path) && directory.Seek(dirPos) == dirPos;
    std::vector<uint8_t> texts;
    int64_t at = dirPos;
    for (unsigned k = 0, total = le16(endRecord + 10); ok && k < total; ++k) {
        uint8_t h[46];
        ok = directory.Read(h, sizeof h) == sizeof h && le32(h) == CentralSignature;
        if (!ok) break;
        const size_t name = le16(h + 28), rest = size_t(le16(h + 30)) + le16(h + 32);
        texts.resize(name + rest);
        ok = directory.Read(texts.data(), texts.size()) == texts.size();
        at += int64_t(sizeof h + texts.size());
        const int64_t start = int64_t(le32(h + 42)) + moved;
        const uint8_t* local =
            ok && start >= 0 && start + 30 + int64_t(name) <= dirPos ? locals.At(start, 30 + name) : nullptr;
        ok = local && le32(local) == LocalSignature && le16(local + 8) == le16(h + 10) && le16(local + 26) == name &&
             (name == 0 || std::memcmp(local + 30, texts.data(), name) == 0) &&
             start + 30 + int64_t(name) + le16(local + 28) + int64_t(le32(h + 20)) <= dirPos;
        if (k % 1024 == 1023) platform::processEvents();
    }
    return ok && at == dirPos + int64_t(le32(endRecord + 12));
}

} // namespace

int TZipMaster::ReplaceStubIcon(TSfxFile& destination, int64_t stubSize)
{
    int result = SfxResult::IconNotWritten;
    try {
        if (stubSize < 0) throw std::runtime_error("stub size unknown");
        std::vector<uint8_t> stub(static_cast<size_t>(stubSize));
        if (destination.Seek(0) != 0 || destination.Read(stub.data(), stub.size()) != stub.size())
            throw std::runtime_error("stub not readable");
        const int64_t position = findIconImage(stub);
        if (position < 0) {
            result = SfxResult::NoIconInStub;
        } else if (!FSFXIcon.SuitsSfxStub()) {
            result = SfxResult::IconUnsuitable;
        } else if (destination.Seek(position) == position &&
                   destination.Write(FSFXIcon.Bytes().data() + IconImageInFile, IconImageSize) ==
                       size_t(IconImageSize)) {
            result = SfxResult::Made;
        }
    } catch (...) {
        result = SfxResult::IconNotWritten;
    }
    destination.SeekEnd();
    return result;
}

int TZipMaster::ShellDeleteFile(const std::string& name, DeleteOpts how)
{
    const std::string path = name.find(platform::NativeSeparator) == std::string::npos
                                 ? platform::joinPath(platform::currentDirectory(), name)
                                 : name;
    if (!exists(path)) return -1;
    if (how == htdAllowUndo) return platform::moveToTrash(path);
    return platform::removeFile(path) ? 0 : errno;
}

// ---------------------------------------------------------------- BuildSFX

// What one conversion puts together and finds out on the way.
struct TZipMaster::SfxJob {
    std::vector<uint8_t> header;
    std::string stubPath;
    std::string output;    // the program's final name
    std::string temporary; // the fresh file it is written to; empty when none could be made
    int64_t stubSize = -1, zipSize = -1, outputSize = -1;
    // The first error the system gave, the reason a failure is reported with.
    int systemError = 0;

    void NoteError(int error)
    {
        if (systemError == 0) systemError = error;
    }
};

bool TZipMaster::ConvertSfxStrings(std::string (&strings)[4], std::string& lossy, size_t& headerSize)
{
    // The stub reads the strings in Windows-1252, one byte a character: the
    // limit and the header's length count those bytes, not the UTF-8 ones.
    const std::string names[] = {"SFXCaption", "SFXDefaultDir", "SFXCommandLine", "SFXMessage"};
    const std::string* const texts[] = {&FSFXCaption, &FSFXDefaultDir, &FSFXCommandLine, &FSFXMessage};
    size_t length = 12;
    bool tooLong = false;
    for (size_t i = 0; i < 4; ++i) {
        bool replaced = false;
        strings[i] = Utf8ToWindows1252(*texts[i], replaced);
        if (replaced) lossy += (lossy.empty() ? "" : ", ") + names[i];
        length += strings[i].size();
        tooLong = tooLong || strings[i].size() > 255;
    }
    headerSize = (length + 3) & ~size_t(3);
    if (tooLong) {
        ReportMessage(ZipMsg::SF_StringToLong, "\r\nSFXCaption + SFXDefaultDir + SFXCommandLine + SFXMessage = " +
                                                   std::to_string(headerSize + 1));
        return false;
    }
    return true;
}

std::string TZipMaster::FindSfxStub()
{
    // Where the user put it, the working directory, beside the program, the
    // installed data directory, the system's data directory, and last the
    // library's directory. SFXPath is left naming the last place tried.
    std::vector<std::string> tried = {FSFXPath};
    std::string stubPath = stubAt(FSFXPath);
    const std::string candidates[] = {StubName, platform::joinPath(platform::programDirectory(), StubName),
                                      platform::joinPath(platform::installedDataDirectory(), StubName),
                                      platform::joinPath(platform::systemDataDirectory(), StubName)};
    for (const std::string& candidate : candidates) {
        if (!stubPath.empty()) break;
        FSFXPath = candidate;
        tried.push_back(candidate);
        stubPath = stubAt(candidate);
    }
    if (stubPath.empty()) {
        FSFXPath = FDLLDirectory + platform::NativeSeparator + StubName;
        if (!FDLLDirectory.empty()) {
            tried.push_back(FSFXPath);
            stubPath = stubAt(FSFXPath);
        }
    }
    if (stubPath.empty()) FSFXStubsLookedIn = std::move(tried);
    return stubPath;
}

void TZipMaster::FillSfxHeader(std::vector<uint8_t>& header, const std::string (&strings)[4]) const
{
    const size_t H = header.size();
    std::memcpy(header.data(), SFX_HEADER_SIGNATURE, 3);
    uint8_t flags = 0;
    if (FSFXOptions.Contains(SFXAskCmdLine)) flags |= SFX_FLAG_ASK_CMDLINE;
    if (FSFXOptions.Contains(SFXAskFiles)) flags |= SFX_FLAG_ASK_FILES;
    if (FSFXOptions.Contains(SFXHideOverWriteBox)) flags |= SFX_FLAG_HIDE_OVERWRITE;
    if (FSFXOverWriteMode == OvrAlways) flags |= SFX_FLAG_OVR_ALWAYS;
    if (FSFXOverWriteMode == OvrNever) flags |= SFX_FLAG_OVR_NEVER;
    if (!FSFXOptions.Contains(SFXCheckSize)) flags |= SFX_FLAG_NO_CHECK_SIZE;
    if (FSFXOptions.Contains(SFXAutoRun)) flags |= SFX_FLAG_AUTORUN;
    if (FSFXOptions.Contains(SFXNoSuccessMsg)) flags |= SFX_FLAG_NO_SUCCESS_MSG;
    header[3] = flags;
    header[4] = 0;
    header[5] = 1;
    header[6] = uint8_t(H);
    header[7] = uint8_t(H >> 8);
    size_t at = SFX_HEADER_FIXED;
    for (const std::string& s : strings) {
        header[at++] = uint8_t(s.size());
        std::memcpy(header.data() + at, s.data(), s.size());
        at += s.size();
    }
}

bool TZipMaster::SfxProgramName(std::string& output)
{
    output = FZipFileName;
    // A new self-extractor for Add is written under the archive's own name.
    if (FAutoSfxCreate) return true;
    const size_t slash = FZipFileName.rfind(platform::NativeSeparator);
    const size_t dot = FZipFileName.rfind('.');
    std::string extension;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) extension = FZipFileName.substr(dot);
    for (char& c : extension)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (extension != ".ZIP") {
        ReportMessage(ZipMsg::SF_InputIsNoZip);
        return false;
    }
    output = FZipFileName.substr(0, dot) + ".exe";
    return true;
}

int TZipMaster::CopySfxStub(TSfxFile& out, SfxJob& job)
{
    TSfxFile stub;
    int result = SfxResult::ReadFailed;
    if (stub.OpenRead(job.stubPath)) {
        result = CopyBytes(stub, out, -1);
        job.stubSize = stub.SeekEnd();
        stub.Close();
    }
    job.NoteError(stub.Error());
    return result;
}

int TZipMaster::CopySfxArchive(TSfxFile& out, SfxJob& job)
{
    const uint32_t shift = uint32_t(job.stubSize + int64_t(job.header.size()));
    if (FAutoSfxCreate) {
        // Add's new self-extractor: an empty archive, which the library then
        // adds to behind the stub.
        uint8_t record[22] = {};
        putLe32(record, EndSignature);
        putLe32(record + 16, shift);
        return out.Write(record, sizeof record) == sizeof record ? SfxResult::Made : SfxResult::WriteFailed;
    }
    int result = SfxResult::Made;
    TSfxFile zip;
    try {
        uint8_t record[22];
        LocateEndRecord(record, true);
        CloseArchiveFile();
        if (!zip.OpenRead(FInFileName) || zip.Seek(0) != 0) throw std::runtime_error("zip not readable");
        if (!directoryMatchesEntries(FInFileName, record, FCentralDirPos, shift)) {
            ReportMessage(ZipMsg::DS_NoValidZip, " (its directory does not match its entries): " + FZipFileName);
            result = SfxResult::WriteFailed;
        } else if (FOffsetMismatch) {
            result = CopyBytes(zip, out, -1);
            job.zipSize = FFileLength;
        } else {
            result = CopyBytes(zip, out, le32(record + 16));
            if (result == SfxResult::Made) result = RewriteCentralDir(zip, out, record, shift);
            job.zipSize = FArchiveEnd;
        }
    } catch (...) {
        result = SfxResult::ReadFailed;
    }
    job.NoteError(zip.Error());
    CloseArchiveFile();
    return result;
}

int TZipMaster::WriteSfxProgram(SfxJob& job)
{
    int result = SfxResult::OutputNotCreated;
    TSfxFile out;
    // What a conversion killed while writing this program left beside it.
    platform::removeStaleTempsBeside(job.output);
    job.temporary = out.CreateBeside(job.output);
    if (!job.temporary.empty()) {
        result = CopySfxStub(out, job);
        if (result == SfxResult::Made && !FSFXIcon.Empty()) result = ReplaceStubIcon(out, job.stubSize);
        if (result == SfxResult::Made && out.Write(job.header.data(), job.header.size()) != job.header.size())
            result = SfxResult::WriteFailed;
        if (result == SfxResult::Made) result = CopySfxArchive(out, job);
        if (result == SfxResult::Made && !out.Flush()) result = SfxResult::WriteFailed;
        job.outputSize = out.SeekEnd();
        out.Close();
    }
    job.NoteError(out.Error());
    return result;
}

int TZipMaster::PutSfxInPlace(SfxJob& job)
{
    // Only now does a program of the output's name give way.
    // A folder of that name is not replaced: the rename below fails on it.
    int deleted = 0;
    if (IsExistingFile(job.output) && (deleted = ShellDeleteFile(job.output, FHowToDelete)) != 0 &&
        exists(job.output)) {
        job.NoteError(deleted > 0 ? deleted : 0);
        return SfxResult::OutputNotCreated;
    }
    if (!platform::renameOver(job.temporary, job.output)) {
        job.NoteError(errno);
        return SfxResult::OutputNotCreated;
    }
    return SfxResult::Made;
}

int TZipMaster::BuildSFX()
{
    FSFXFailureReason.clear();
    FSFXStubsLookedIn.clear();
    if (!IsExistingFile(FZipFileName) && !FAutoSfxCreate) {
        ReportMessage(ZipMsg::GE_NoZipSpecified);
        return SfxResult::NotConverted;
    }

    std::string strings[4], lossy;
    size_t H = 0;
    if (!ConvertSfxStrings(strings, lossy, H)) return SfxResult::NotConverted;
    SfxJob job;
    job.stubPath = FindSfxStub();
    if (job.stubPath.empty()) {
        ReportMessage(ZipMsg::SF_NoZipSFXBin);
        return SfxResult::NotConverted;
    }
    try {
        job.header.assign(H, 0);
    } catch (const std::bad_alloc&) {
        ReportMessage(ZipMsg::GE_NoMem);
        return SfxResult::NotConverted;
    }

    WaitCursor cursor(*this);
    FillSfxHeader(job.header, strings);
    if (!SfxProgramName(job.output)) return SfxResult::NotConverted;

    int result = WriteSfxProgram(job);
    if (result == SfxResult::Made && !FAutoSfxCreate &&
        (job.stubSize == -1 || job.zipSize == -1 || job.outputSize == -1 ||
         job.outputSize != job.stubSize + job.zipSize + int64_t(H)))
        result = SfxResult::NotConverted;
    if (result == SfxResult::Made) result = PutSfxInPlace(job);

    if (result != SfxResult::Made) {
        if (!job.temporary.empty()) platform::removeFile(job.temporary);
        if (job.systemError != 0) FSFXFailureReason = std::strerror(job.systemError);
    } else if (!FAutoSfxCreate) {
        ShellDeleteFile(FZipFileName, FHowToDelete);
        SetZipFileName(job.output);
    }
    // Said only of a program that was made, and never as a message box: it
    // is no failure, and a caller counting messages must not take it for one.
    if (result == SfxResult::Made && !lossy.empty() && OnMessage)
        OnMessage(this, 0, "Warning - " + lossy + ": characters that Windows-1252 cannot hold became \"?\"");
    return result;
}

} // namespace zipmaster
