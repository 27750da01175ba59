#include "ZipDllPrefix.h"
#include "ZipDllFiles.h"

#include "platform/Bytes.h"
#include "platform/TempFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <vector>

namespace zipdll {

namespace {

using platform::le16;
using platform::le32;

struct PrefixFile {
    std::string path;
    int64_t prefix;
    ArchiveLimits limits;
    bool* sizeExceeded = nullptr;
    FILE* in = nullptr;
    FILE* out = nullptr;
    std::string tempName;
    int64_t writtenBack = 0; // the bytes of out handed to the disk so far
    std::function<bool()> stillWanted;
    std::chrono::milliseconds tick{};
    zip_error_t error;
    int64_t size = 0;
};

// The new archive's bytes go to the disk in steps as they are written, up
// to PendingBytes of them on their way at once: the disk takes them while
// the writer goes on (waiting for each step in turn held the writer to the
// pace of the disk's small writes), and the commit's flush has no more than
// that left.
constexpr int64_t WriteBackStep = 4 << 20;
constexpr int64_t PendingBytes = 32 << 20;

zip_int64_t fail(PrefixFile* f, int code, int sys = 0)
{
    zip_error_set(&f->error, code, sys);
    return -1;
}

zip_int64_t statArchive(PrefixFile* f, void* data)
{
    // A missing archive is made new (zip_open's ZIP_CREATE).
    const FileStatus st = statusOf(f->path);
    if (st.kind == FileStatus::Kind::Missing) return fail(f, ZIP_ER_READ, errno);
    auto* zs = static_cast<zip_stat_t*>(data);
    zip_stat_init(zs);
    zs->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    zs->size = zip_uint64_t(st.size);
    zs->mtime = st.mtime;
    f->size = int64_t(st.size);
    return sizeof(zip_stat_t);
}

zip_int64_t openArchive(PrefixFile* f)
{
    f->in = openStream(f->path, "rb");
    return f->in ? 0 : fail(f, ZIP_ER_OPEN, errno);
}

zip_int64_t readArchive(PrefixFile* f, void* data, zip_uint64_t len)
{
    const size_t n = std::fread(data, 1, len, f->in);
    return std::ferror(f->in) ? fail(f, ZIP_ER_READ, errno) : zip_int64_t(n);
}

zip_int64_t closeArchive(PrefixFile* f)
{
    if (f->in) std::fclose(f->in);
    f->in = nullptr;
    return 0;
}

zip_int64_t seekArchive(PrefixFile* f, void* data, zip_uint64_t len)
{
    struct stat st {};
    ::fstat(fileno(f->in), &st);
    const zip_int64_t at =
        zip_source_seek_compute_offset(zip_uint64_t(::ftello(f->in)), zip_uint64_t(st.st_size), data, len, &f->error);
    if (at < 0) return -1;
    return ::fseeko(f->in, at, SEEK_SET) == 0 ? 0 : fail(f, ZIP_ER_SEEK, errno);
}

// The new archive is written beside the old one, so that the rename stays on
// one file system; it starts with the old one's prefix.
zip_int64_t beginWrite(PrefixFile* f)
{
    const int fd = platform::createTempBeside(f->path, f->tempName);
    if (fd < 0) return fail(f, ZIP_ER_TMPOPEN, errno);
    f->out = ::fdopen(fd, "w+b");
    if (!f->out) {
        ::close(fd);
        platform::removeFile(f->tempName);
        return fail(f, ZIP_ER_TMPOPEN, errno);
    }
    FILE* old = openStream(f->path, "rb");
    std::vector<char> buf(1 << 16);
    int64_t left = f->prefix;
    int e = old ? EIO : errno; // a stub that ends early is an I/O error
    while (old && left > 0) {
        const size_t n = std::fread(buf.data(), 1, size_t(std::min<int64_t>(left, int64_t(buf.size()))), old);
        if (n == 0 && std::ferror(old)) e = errno;
        if (n == 0) break;
        if (std::fwrite(buf.data(), 1, n, f->out) != n) {
            e = errno;
            break;
        }
        left -= int64_t(n);
    }
    if (old) std::fclose(old);
    if (left != 0) {
        std::fclose(f->out);
        f->out = nullptr;
        platform::removeFile(f->tempName);
        return fail(f, ZIP_ER_WRITE, e);
    }
    return 0;
}

zip_int64_t writeNew(PrefixFile* f, const void* data, zip_uint64_t len)
{
    const int64_t at = ::ftello(f->out);
    if (at < 0 || uint64_t(at) + len > f->limits.maxSize) {
        *f->sizeExceeded = at >= 0;
        return fail(f, ZIP_ER_WRITE, at < 0 ? errno : EFBIG);
    }
    const size_t n = std::fwrite(data, 1, len, f->out);
    if (n != len) return fail(f, ZIP_ER_WRITE, errno);
    // The commit waits until every byte is on the disk; handing them over as
    // they come keeps that wait short, and the caller's window, which has no
    // events handled during it, live.
    const int64_t end = at + int64_t(len);
    if (end - f->writtenBack >= WriteBackStep && std::fflush(f->out) == 0) {
        writeBack(f->out, f->writtenBack, end, end - PendingBytes);
        f->writtenBack = end;
    }
    return zip_int64_t(n);
}

zip_int64_t seekWrite(PrefixFile* f, void* data, zip_uint64_t len)
{
    const auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, len, &f->error);
    if (!args) return -1;
    return ::fseeko(f->out, args->offset, args->whence) == 0 ? 0 : fail(f, ZIP_ER_SEEK, errno);
}

zip_int64_t commitWrite(PrefixFile* f)
{
    const FileStatus old = statusOf(f->path);
    const bool hadOld = old.kind != FileStatus::Kind::Missing;
    // The last buffered bytes may be the ones the disk has no room for:
    // that is a write error, not a failed rename.
    bool ok = std::fflush(f->out) == 0;
    int e = errno;
    bool wanted = true;
    if (ok) {
        // The disk may take a while: the caller hears from us meanwhile,
        // and may still call the whole run off.
        const int fd = fileno(f->out);
        auto synced = std::async(std::launch::async, [fd] { return platform::syncFile(fd) ? 0 : errno; });
        while (synced.wait_for(f->tick) != std::future_status::ready)
            if (wanted && f->stillWanted) wanted = f->stillWanted();
        e = synced.get();
        ok = e == 0;
    }
    if (!wanted) {
        std::fclose(f->out);
        f->out = nullptr;
        platform::removeFile(f->tempName);
        f->tempName.clear();
        return fail(f, ZIP_ER_CANCELLED);
    }
    if (ok && hadOld) keepMode(fileno(f->out), old);
    if (std::fclose(f->out) != 0 && ok) {
        ok = false;
        e = errno;
    }
    f->out = nullptr;
    // Nothing is read after the commit, and Windows replaces no file that is
    // still open.
    closeArchive(f);
    const bool renamed = ok && platform::renameOver(f->tempName, f->path);
    if (!renamed) {
        if (ok) e = errno;
        platform::removeFile(f->tempName);
        return fail(f, ok ? ZIP_ER_RENAME : ZIP_ER_WRITE, e);
    }
    return 0;
}

zip_int64_t rollbackWrite(PrefixFile* f)
{
    if (f->out) std::fclose(f->out);
    f->out = nullptr;
    if (!f->tempName.empty()) platform::removeFile(f->tempName);
    return 0;
}

zip_int64_t freeSource(PrefixFile* f)
{
    if (f->in) std::fclose(f->in);
    if (f->out) {
        std::fclose(f->out);
        platform::removeFile(f->tempName);
    }
    zip_error_fini(&f->error);
    delete f;
    return 0;
}

zip_int64_t callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* f = static_cast<PrefixFile*>(userdata);
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, ZIP_SOURCE_ACCEPT_EMPTY, -1);
    case ZIP_SOURCE_ACCEPT_EMPTY:
        // An empty file is no archive, as for libzip's own file sources: it
        // is refused, not overwritten.
        return 0;
    case ZIP_SOURCE_STAT:
        return statArchive(f, data);
    case ZIP_SOURCE_OPEN:
        return openArchive(f);
    case ZIP_SOURCE_READ:
        return readArchive(f, data, len);
    case ZIP_SOURCE_CLOSE:
        return closeArchive(f);
    case ZIP_SOURCE_SEEK:
        return seekArchive(f, data, len);
    case ZIP_SOURCE_TELL:
        return ::ftello(f->in);
    case ZIP_SOURCE_BEGIN_WRITE:
        return beginWrite(f);
    case ZIP_SOURCE_WRITE:
        return writeNew(f, data, len);
    case ZIP_SOURCE_SEEK_WRITE:
        return seekWrite(f, data, len);
    case ZIP_SOURCE_TELL_WRITE:
        return ::ftello(f->out);
    case ZIP_SOURCE_COMMIT_WRITE:
        return commitWrite(f);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        return rollbackWrite(f);
    case ZIP_SOURCE_REMOVE:
        // An archive left without entries keeps its stub: a self-extractor
        // with nothing in it is still what was asked for. (The library only
        // ever adds, so a plain archive never ends up empty.)
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, len);
    case ZIP_SOURCE_FREE:
        return freeSource(f);
    default:
        return fail(f, ZIP_ER_OPNOTSUPP);
    }
}

} // namespace

int64_t archivePrefixSize(const std::string& path)
{
    FILE* in = openStream(path, "rb");
    if (!in) return 0;
    std::fseek(in, 0, SEEK_END);
    const int64_t size = ::ftello(in);
    const int64_t tail = std::min<int64_t>(size, 65535 + 22);
    std::vector<unsigned char> buf(static_cast<size_t>(tail));
    ::fseeko(in, size - tail, SEEK_SET);
    if (std::fread(buf.data(), 1, buf.size(), in) != buf.size()) {
        std::fclose(in);
        return -1;
    }
    int64_t eocd = -1;
    for (int64_t i = tail - 22; i >= 0; --i)
        if (std::memcmp(&buf[size_t(i)], "PK\5\6", 4) == 0) {
            eocd = i;
            break;
        }
    if (eocd < 0) {
        std::fclose(in);
        return size == 0 ? 0 : -1;
    }
    const unsigned char* e = &buf[size_t(eocd)];
    const uint16_t entries = le16(e + 10);
    const uint32_t cdSize = le32(e + 12), cdOffset = le32(e + 16);
    int64_t prefix = cdOffset;
    std::vector<unsigned char> cd(cdSize);
    if (entries > 0 && ::fseeko(in, cdOffset, SEEK_SET) == 0 && std::fread(cd.data(), 1, cd.size(), in) == cd.size()) {
        size_t at = 0;
        for (uint16_t k = 0; k < entries && at + 46 <= cd.size(); ++k) {
            if (std::memcmp(&cd[at], "PK\1\2", 4) != 0) break;
            prefix = std::min<int64_t>(prefix, le32(&cd[at + 42]));
            at += 46 + le16(&cd[at + 28]) + le16(&cd[at + 30]) + le16(&cd[at + 32]);
        }
    }
    std::fclose(in);
    return prefix;
}

ArchiveLimits archiveLimits()
{
    ArchiveLimits limits;
#ifdef ZIPDLL_TEST_LIMITS
    // Only the tests' build of the library reads these: the program reads no
    // environment of its own.
    if (const char* size = std::getenv("ZIPDLL_TEST_MAX_SIZE")) limits.maxSize = std::strtoull(size, nullptr, 10);
    if (const char* entries = std::getenv("ZIPDLL_TEST_MAX_ENTRIES"))
        limits.maxEntries = std::strtoull(entries, nullptr, 10);
#endif
    return limits;
}

zip_source_t* archiveSource(const std::string& path, int64_t prefix, const ArchiveLimits& limits, bool* sizeExceeded,
                            std::function<bool()> stillWanted, std::chrono::milliseconds tick, zip_error_t* error)
{
    auto* f = new PrefixFile;
    f->path = path;
    f->prefix = prefix;
    f->limits = limits;
    f->sizeExceeded = sizeExceeded;
    f->stillWanted = std::move(stillWanted);
    f->tick = tick;
    zip_error_init(&f->error);
    zip_source_t* src = zip_source_function_create(callback, f, error);
    if (!src) {
        zip_error_fini(&f->error);
        delete f;
    }
    return src;
}

} // namespace zipdll
