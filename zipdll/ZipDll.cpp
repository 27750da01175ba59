// The compression library: exports GetZipDllVersion and ZipDllExec, reads
// the parameter block the archive component hands over, and writes or
// updates the archive with libzip. Deflate data comes from libdeflate or zlib,
// compressed on worker threads ahead of the writer within a memory budget, a
// large file in steps; libzip takes it as it is. Every callback runs on the
// thread that called ZipDllExec.
#include "ZipDllFiles.h"
#include "ZipDllPrefix.h"
#include "ZipDllPaths.h"
#include "ZIPDLL.h"
#include "platform/TempFiles.h"
#include "platform/Text.h"

#include <libdeflate.h>
#include <zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#define ZIPDLL_EXPORT extern "C" __declspec(dllexport)
#else
#define ZIPDLL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using zipdll::FoundFile;

// Error values of the library's own messages (action 4, Arg1).
constexpr int32_t ErrNotFound = 2;
constexpr int32_t ErrUnreadable = 13;
constexpr int32_t ErrRefused = 22;
constexpr int32_t ErrTooLarge = 27;
constexpr int32_t ErrArchive = 30;

// A file of this size or more needs the Zip64 form of the headers, which
// neither the component's reader nor the self-extractor reads.
constexpr uint64_t TooLargeSize = 0xFFFFFFFFu;

// What the workers may hold in memory at once: each its own state
// (WorkerBytes: its encoders', its thread's, its spare buffer), and ahead of
// the writer the files read and their packed data, a file deflated in one
// call counted with room for its output. A worker takes the next file while
// it fits, so the small files go on while a large one deflates; the file the
// writer waits for is taken whatever it needs.
constexpr uint64_t BudgetBytes = 56u << 20;
constexpr uint64_t WorkerBytes = 768u << 10;
// A worker keeps the buffer it read a file of up to SpareBytes into for its
// next file (counted in WorkerBytes): fresh pages for every file, faulted in
// and taken back from every processor the workers run on, cost 5 % of the
// workers' time on a set of textures.
constexpr size_t SpareBytes = 256u << 10;
// A file larger than StreamBytes is read and packed in steps of StepBytes,
// its packed data handed to the writer as it comes, so that memory does not
// grow with the file: zlib's output in steps is the same as in one call.
constexpr uint64_t StreamBytes = 4u << 20;
constexpr size_t StepBytes = 1u << 20;
// libdeflate's parser has no steps: at level 9 a compiled map up to this size
// is still deflated whole (see HighestLevel); a larger one goes through zlib
// in steps, which is never larger than zlib's level 9.
constexpr uint64_t WholeMapBytes = 24u << 20;
// Workers beyond this gain little on the files a map uses, and each holds
// its encoders' state.
constexpr unsigned MaxWorkers = 16;
// How often a writer waiting for a file still being deflated reports.
constexpr std::chrono::milliseconds TickInterval{50};

// Level 9, the highest asked for, promises that no entry is larger than
// zlib's level 9 makes it (what zip -9 writes), in at most half zip -9's time
// on two cores. zlib's level 9 keeps that promise by definition, and on two
// cores it takes about 0.45 of zip -9's time. libdeflate is smaller on most
// files but not on all: its level 9 loses on a third of photographs, and
// even its near-optimal parser (levels 10 to 12) loses on some patterned
// textures; checking its output against zlib's costs zlib's time on top. A
// compiled map is where the parser wins outright (2 to 9 % below zlib on every
// map we have) and where zlib is slowest (two to five times the parser's
// time); a map too small for that to be sure (below SmallMapBytes, mostly
// headers) is packed by both and the smaller stays. bench/README.md has the
// measurements.
constexpr int HighestLevel = 9;
constexpr int NearOptimalLevel = 10;
constexpr int ZlibLevel = 9;
constexpr size_t SmallMapBytes = 64u << 10;
// The parser's own state (libdeflate 1.14 allocates about 4 MiB for it),
// counted in the budget while a map is deflated.
constexpr uint64_t NearOptimalStateBytes = 5u << 20;

// The buffers of file data and packed data: one of 64 KiB or more comes
// straight from the system and goes back to it when freed (the heap would
// keep what one worker's thread freed for that thread, and with many
// workers that grew well beyond the budget), and resizing leaves the new
// bytes as they are (they are written next: read into, or deflated into),
// so the packed data stays in the room made for an encoder's largest
// output, which costs only what it writes.
template <class T>
struct BufferAllocator {
    using value_type = T;
    static constexpr size_t PagesFrom = 64u << 10;
    BufferAllocator() = default;
    template <class U>
    BufferAllocator(const BufferAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n * sizeof(T) < PagesFrom) return static_cast<T*>(::operator new(n * sizeof(T)));
        if (void* p = zipdll::allocatePages(n * sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n * sizeof(T) < PagesFrom) ::operator delete(p);
        else zipdll::freePages(p, n * sizeof(T));
    }
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const BufferAllocator<U>&) const noexcept
    {
        return true;
    }
};
using Bytes = std::vector<uint8_t, BufferAllocator<uint8_t>>;

// A compiled map of Quake II's engine (Kingpin's) and its descendants.
bool isCompiledMap(const Bytes& raw) { return raw.size() >= 4 && std::memcmp(raw.data(), "IBSP", 4) == 0; }

class Reporter {
public:
    explicit Reporter(const ZipParams* p) : m_p(p) {}

    // Returns false once the caller has asked to stop.
    bool report(int32_t action, int32_t arg1, int32_t arg2, const std::string& text = {})
    {
        if (m_cancelled) return false;
        if (!m_p->CallbackProc) return true;
        ZipCallbackRec rec{};
        rec.Caller = m_p->Caller;
        rec.IsZipCall = 1;
        rec.ActionCode = action;
        rec.Arg1 = arg1;
        rec.Arg2 = arg2;
        std::memcpy(rec.Text, text.data(), std::min(text.size(), size_t(ZipCallbackTextSize - 1)));
        if (m_p->CallbackProc(&rec) == -1) m_cancelled = true;
        return !m_cancelled;
    }
    // A message about a line of the list gives its number (from 1) in Arg2,
    // so the caller knows the line without reading it back from the text.
    bool message(int32_t error, const std::string& text, int32_t line = 0)
    {
        return report(zacMessage, error, line, text);
    }

    // Asks for a password for adding name; empty when none was given. After
    // "Cancel all" it asks no more.
    std::string askPassword(const std::string& name)
    {
        if (m_cancelled || m_noMorePasswords || !m_p->CallbackProc) return {};
        ZipCallbackRec rec{};
        rec.Caller = m_p->Caller;
        rec.IsZipCall = 1;
        rec.ActionCode = zacPassword;
        rec.Arg1 = 1;
        rec.Arg2 = 1;
        std::memcpy(rec.Text, name.data(), std::min(name.size(), size_t(ZipCallbackTextSize - 1)));
        if (m_p->CallbackProc(&rec) == -1) m_cancelled = true;
        if (rec.ActionCode == 0) m_noMorePasswords = true;
        if (m_cancelled || rec.Arg1 != 1) return {};
        return std::string(rec.Text, strnlen(rec.Text, ZipCallbackTextSize));
    }
    bool cancelled() const { return m_cancelled; }
    // A report of no bytes whatever was answered before: the caller's window
    // gets its events handled while the library winds down after a cancel.
    void tick()
    {
        const bool cancelled = m_cancelled;
        m_cancelled = false;
        report(zacProgress, 0, 0);
        m_cancelled = m_cancelled || cancelled;
    }

private:
    const ZipParams* m_p;
    bool m_cancelled = false;
    bool m_noMorePasswords = false;
};

int32_t clamp32(uint64_t v) { return v > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(v); }

// A stretch of a file's packed data, and how much of the file it brings the
// written part to (for the progress reports).
struct Piece {
    Bytes bytes;
    uint64_t rawEnd = 0;
};

struct Job {
    FoundFile file;
    bool store = false;
    // Filled by a worker, taken by the writer.
    std::deque<Piece> pieces;
    uint64_t reserved = 0;   // what the worker may still hold of the budget
    uint64_t packedSize = 0; // all pieces so far
    uint32_t crc = 0;
    bool done = false;
    bool failed = false;
    bool released = false; // the writer is done with it
    // The writer's side: the piece being written.
    Piece current;
    size_t pos = 0;
    uint64_t rawBefore = 0; // of the file, written before the current piece
    uint64_t reported = 0;
};

// A worker's encoders, made when first needed, and its choice among them.
class Encoders {
public:
    // Deflating gives up between steps once *abandoned is set.
    Encoders(int level, const std::atomic<bool>& abandoned) : m_level(level), m_abandoned(abandoned) {}
    ~Encoders()
    {
        for (libdeflate_compressor* c : m_byLevel)
            if (c) libdeflate_free_compressor(c);
        if (m_zlibReady) deflateEnd(&m_zlib);
    }
    Encoders(const Encoders&) = delete;
    Encoders& operator=(const Encoders&) = delete;

    // raw as deflate data at the job's level (see HighestLevel); false when
    // there was no memory for it.
    bool deflate(const Bytes& raw, Bytes& out)
    {
        if (m_level != HighestLevel) return withLibdeflate(m_level, raw, out);
        if (!isCompiledMap(raw)) return withZlib(raw, out);
        // The parser's state goes as soon as the map is done: kept by every
        // worker that once packed a map, it would be many times the budget.
        const bool parsed = withLibdeflate(NearOptimalLevel, raw, out);
        if (libdeflate_compressor* c = std::exchange(m_byLevel[NearOptimalLevel], nullptr))
            libdeflate_free_compressor(c);
        if (!parsed) return false;
        if (raw.size() >= SmallMapBytes) return true;
        Bytes other;
        if (!withZlib(raw, other)) return false;
        if (other.size() < out.size()) out.swap(other);
        return true;
    }

    // A file too large to be held whole, deflated by zlib as it is read: the
    // same output as one call's. begin() starts a file; step() takes its next
    // stretch (last: the end of the file) and hands every StepBytes of
    // output, and at the end the rest, to emit, which takes the bytes; false
    // on a failure, after a cancel, or when emit says no.
    bool begin()
    {
        m_out.clear();
        return zlib() != nullptr;
    }
    template <class Emit>
    bool step(const Bytes& in, bool last, const Emit& emit)
    {
        m_zlib.next_in = const_cast<Bytef*>(in.data());
        m_zlib.avail_in = uInt(in.size());
        int rc = Z_OK;
        do {
            if (m_abandoned) return false;
            const size_t used = m_out.size();
            m_out.resize(StepBytes);
            m_zlib.next_out = m_out.data() + used;
            m_zlib.avail_out = uInt(StepBytes - used);
            rc = ::deflate(&m_zlib, last ? Z_FINISH : Z_NO_FLUSH);
            m_out.resize(StepBytes - m_zlib.avail_out);
            if (rc != Z_OK && rc != Z_STREAM_END) return false;
            if (m_out.size() == StepBytes || rc == Z_STREAM_END) {
                if (!emit(std::move(m_out), rc == Z_STREAM_END)) return false;
                m_out = {};
            }
        } while (m_zlib.avail_in > 0 || (last && rc != Z_STREAM_END));
        return true;
    }

private:
    bool withLibdeflate(int level, const Bytes& raw, Bytes& out)
    {
        libdeflate_compressor*& c = m_byLevel[size_t(level)];
        if (!c) c = libdeflate_alloc_compressor(level);
        if (!c) return false;
        out.resize(libdeflate_deflate_compress_bound(c, raw.size()));
        const size_t n = libdeflate_deflate_compress(c, raw.data(), raw.size(), out.data(), out.size());
        out.resize(n);
        return n > 0;
    }

    // zlib as zip -9 and most tools write it (memory level 8), at level 9
    // (the levels below it only for files packed in steps), its stream state
    // kept from file to file; ready for a new file, or null when there was
    // no memory for it.
    z_stream* zlib()
    {
        if (!m_zlibReady) {
            const int level = m_level == HighestLevel ? ZlibLevel : m_level;
            if (deflateInit2(&m_zlib, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return nullptr;
            m_zlibReady = true;
        } else if (deflateReset(&m_zlib) != Z_OK) {
            return nullptr;
        }
        return &m_zlib;
    }

    bool withZlib(const Bytes& raw, Bytes& out)
    {
        if (!zlib()) return false;
        out.resize(deflateBound(&m_zlib, raw.size()));
        // zlib counts in 32 bits, and a large file takes seconds: it goes
        // through in steps (the output does not depend on their size), between
        // which a cancelled run stops.
        constexpr size_t Step = 1u << 20;
        m_zlib.next_in = const_cast<Bytef*>(raw.data());
        m_zlib.next_out = out.data();
        size_t inLeft = raw.size(), outLeft = out.size();
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (m_abandoned) return false;
            const uInt in = uInt(std::min(inLeft, Step)), room = uInt(std::min(outLeft, Step));
            m_zlib.avail_in = in;
            m_zlib.avail_out = room;
            rc = ::deflate(&m_zlib, in == inLeft ? Z_FINISH : Z_NO_FLUSH);
            inLeft -= in - m_zlib.avail_in;
            outLeft -= room - m_zlib.avail_out;
        }
        out.resize(out.size() - outLeft);
        return rc == Z_STREAM_END;
    }

    int m_level;
    const std::atomic<bool>& m_abandoned;
    libdeflate_compressor* m_byLevel[NearOptimalLevel + 1] = {};
    z_stream m_zlib{};
    bool m_zlibReady = false;
    Bytes m_out; // output of step() not yet handed on
};

// Reads and compresses the jobs on worker threads ahead of the writer,
// holding within BudgetBytes, their own state included: the largest files
// packed whole first, then the rest in writing order.
class Pipeline {
public:
    // seq: the job indices in the order the writer asks for them.
    Pipeline(std::vector<Job>& jobs, std::vector<size_t> seq, int level)
        : m_jobs(jobs), m_seq(std::move(seq)), m_pos(m_jobs.size()), m_taken(m_seq.size()), m_level(level)
    {
        for (size_t k = 0; k < m_seq.size(); ++k) m_pos[m_seq[k]] = k;
    }
    ~Pipeline() { stop(); }

    void start()
    {
        const size_t n = std::max<size_t>(1, std::min<size_t>({zipdll::usableProcessors(), MaxWorkers, m_seq.size()}));
        m_running = unsigned(n);
        m_budget = BudgetBytes - n * WorkerBytes;
        m_first = largestWhole(n - 1);
        for (size_t i = 0; i < n; ++i)
            m_workers.emplace_back([this] {
                work();
                std::lock_guard lock(m_mutex);
                --m_running;
                m_cv.notify_all();
            });
    }

    // Stops the workers, calling tick every TickInterval until they are gone:
    // one may be in a call that cannot stop midway (libdeflate's).
    void stop(const std::function<void()>& tick = {})
    {
        m_abandoned = true;
        {
            std::unique_lock lock(m_mutex);
            m_stop = true;
            m_cv.notify_all();
            while (tick && !m_cv.wait_for(lock, TickInterval, [&] { return m_running == 0; })) {
                lock.unlock();
                tick();
                lock.lock();
            }
        }
        for (auto& t : m_workers) t.join();
        m_workers.clear();
    }

    enum class Next { Piece, End, Failed, Cancelled };

    // Makes the next piece of job i's packed data its current one, waiting
    // for it and calling stillWanted every TickInterval meanwhile (a large
    // file takes seconds to deflate, and the caller's window wants its events
    // handled): Cancelled as soon as that says no, End after the last piece,
    // Failed when the file could not be read.
    Next next(size_t i, const std::function<bool()>& stillWanted)
    {
        std::unique_lock lock(m_mutex);
        Job& j = m_jobs[i];
        m_wanted = std::max(m_wanted, m_pos[i] + 1);
        m_cv.notify_all();
        while (!m_cv.wait_for(lock, TickInterval, [&] { return !j.pieces.empty() || j.done; })) {
            lock.unlock();
            const bool wanted = stillWanted();
            lock.lock();
            if (!wanted) return Next::Cancelled;
        }
        m_held -= j.current.bytes.size();
        j.rawBefore = j.current.rawEnd;
        j.current = {};
        j.pos = 0;
        m_cv.notify_all(); // the budget has room, and the job's worker may read on
        if (j.pieces.empty()) return j.failed ? Next::Failed : Next::End;
        j.current = std::move(j.pieces.front());
        j.pieces.pop_front();
        return Next::Piece;
    }

    void release(size_t i)
    {
        {
            std::lock_guard lock(m_mutex);
            Job& j = m_jobs[i];
            j.released = true;
            m_held -= j.current.bytes.size();
            for (const Piece& piece : j.pieces) m_held -= piece.bytes.size();
            j.current = {};
            j.pieces.clear();
        }
        m_cv.notify_all();
    }

private:
    bool deflates(const Job& j) const { return !j.store && m_level != 0; }

    // Whether job j may be read whole: within StreamBytes, or at level 9 a
    // compiled map within WholeMapBytes (its first bytes decide).
    bool mayBeWhole(const Job& j) const
    {
        return j.file.size <= StreamBytes || (deflates(j) && m_level == HighestLevel && j.file.size <= WholeMapBytes);
    }

    // What job j may hold while it is packed, beyond the pieces it has handed
    // on: the file and room for its packed data when it is packed whole, a
    // step of each when in steps.
    uint64_t holdsAtMost(const Job& j) const
    {
        if (!mayBeWhole(j)) return 2 * StepBytes;
        return deflates(j) ? 2 * j.file.size : j.file.size;
    }

    // Whether job j is packed whole, as far as can be told before it is
    // read: a compiled map is told by its name here.
    bool packedWhole(const Job& j) const
    {
        return mayBeWhole(j) &&
               (j.file.size <= StreamBytes || platform::endsWithIgnoringCase(j.file.entryName, ".bsp"));
    }

    // The positions of the n largest files packed whole, largest first: the
    // longest to deflate, which would leave the others waiting for them at
    // the end had they started in their turn. One worker fewer than there
    // are: one taken out of turn may wait for room in the budget (a map's
    // parser state) until the writer has had the files before it, so one
    // worker is always left for the file the writer waits for. A file packed
    // in steps goes in its turn: its steps would wait for the writer,
    // holding the budget.
    std::vector<size_t> largestWhole(size_t n) const
    {
        std::vector<size_t> whole;
        for (size_t k = 0; k < m_seq.size(); ++k)
            if (packedWhole(m_jobs[m_seq[k]])) whole.push_back(k);
        const auto larger = [this](size_t a, size_t b) {
            return m_jobs[m_seq[a]].file.size > m_jobs[m_seq[b]].file.size;
        };
        n = std::min(n, whole.size());
        std::partial_sort(whole.begin(), whole.begin() + std::ptrdiff_t(n), whole.end(), larger);
        whole.resize(n);
        return whole;
    }

    // The position a worker takes next: the file the writer waits for,
    // whatever it needs; else the next of the largest, or the next in
    // writing order, while the budget has room. NoneLeft once every file is
    // taken, Wait while the budget is full.
    static constexpr size_t NoneLeft = SIZE_MAX, Wait = SIZE_MAX - 1;
    size_t toTake()
    {
        while (m_next < m_seq.size() && m_taken[m_next]) ++m_next;
        if (m_next == m_seq.size()) return NoneLeft;
        if (m_next < m_wanted) return m_next;
        while (m_firstNext < m_first.size() && m_taken[m_first[m_firstNext]]) ++m_firstNext;
        const size_t at = m_firstNext < m_first.size() ? m_first[m_firstNext] : m_next;
        if (m_held == 0 || m_held + holdsAtMost(m_jobs[m_seq[at]]) <= m_budget) return at;
        return Wait;
    }

    void work()
    {
        Encoders encoders(m_level, m_abandoned);
        Bytes spare;
        for (;;) {
            size_t i;
            {
                std::unique_lock lock(m_mutex);
                size_t at = Wait;
                m_cv.wait(lock, [&] { return m_stop || (at = toTake()) != Wait; });
                // A worker with nothing left to take ends, so that the
                // writer's notices wake only those still working.
                if (m_stop || at == NoneLeft) break;
                m_taken[at] = true;
                i = m_seq[at];
                reserve(m_jobs[i], holdsAtMost(m_jobs[i]));
            }
            Job& j = m_jobs[i];
            bool packed = false;
            try {
                const int fd = zipdll::openFound(j.file);
                if (fd >= 0) {
                    packed = pack(fd, j, encoders, spare);
                    zipdll::closeFile(fd);
                }
            } catch (...) {
                packed = false;
            }
            if (!packed) {
                {
                    std::lock_guard lock(m_mutex);
                    j.failed = true;
                    j.done = true;
                    reserve(j, 0);
                }
                m_cv.notify_all();
            }
        }
    }

    // Reads the very file that was found and checked from fd and hands its
    // packed data on, reading a small file into the worker's spare buffer
    // and keeping that buffer for the next; false when it could not be read
    // or packed, or nobody wants it any more.
    bool pack(int fd, Job& j, Encoders& encoders, Bytes& spare)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0) return false;
        const uint64_t size = uint64_t(st.st_size);
        const bool deflated = deflates(j);
        if (!deflated && size < j.file.size) return false;
        // A file within StreamBytes is read whole; of a larger one the first
        // step tells a compiled map, which level 9 reads whole after all.
        Bytes raw;
        if (size <= SpareBytes) raw.swap(spare);
        raw.clear();
        if (!readMore(fd, raw, size <= StreamBytes ? size : StepBytes)) return false;
        const bool map = deflated && m_level == HighestLevel && isCompiledMap(raw);
        if (raw.size() < size && map && size <= WholeMapBytes && !readMore(fd, raw, size)) return false;
        if (map && raw.size() == size && !reserveMore(j, NearOptimalStateBytes)) return false;
        uint32_t crc = libdeflate_crc32(0, raw.data(), raw.size());
        if (raw.size() == size) {
            Bytes out;
            if (deflated) {
                if (!encoders.deflate(raw, out)) return false;
                if (raw.capacity() <= SpareBytes) spare.swap(raw);
                Bytes().swap(raw);
            } else {
                out = std::move(raw);
            }
            return deliver(j, std::move(out), j.file.size, crc, true);
        }
        {
            std::lock_guard lock(m_mutex);
            reserve(j, 2 * StepBytes);
        }
        if (deflated && !encoders.begin()) return false;
        for (uint64_t read = raw.size();;) {
            const bool last = read == size;
            const uint64_t rawEnd = last ? j.file.size : std::min(read, j.file.size);
            const auto emit = [&](Bytes&& out, bool end) {
                return deliver(j, std::move(out), end ? j.file.size : rawEnd, crc, end);
            };
            if (deflated ? !encoders.step(raw, last, emit) : !emit(std::move(raw), last)) return false;
            if (last) return true;
            raw.clear();
            if (!readMore(fd, raw, std::min<uint64_t>(size - read, StepBytes))) return false;
            read += raw.size();
            crc = libdeflate_crc32(crc, raw.data(), raw.size());
        }
    }

    // Hands a piece of job j's packed data to the writer (last: the end of it,
    // the whole file's CRC crc); unless last, then waits until the worker may
    // read on: the writer has taken what was there, or the budget has room.
    // False once the run is abandoned or the writer is done with the job.
    bool deliver(Job& j, Bytes&& bytes, uint64_t rawEnd, uint32_t crc, bool last)
    {
        std::unique_lock lock(m_mutex);
        if (m_stop || j.released) return false;
        m_held += bytes.size();
        j.packedSize += bytes.size();
        j.pieces.push_back({std::move(bytes), rawEnd});
        if (last) {
            j.crc = crc;
            j.done = true;
            reserve(j, 0);
        }
        m_cv.notify_all();
        if (!last)
            m_cv.wait(lock, [&] { return m_stop || j.released || j.pieces.empty() || m_held + StepBytes <= m_budget; });
        return !m_stop && !j.released;
    }

    // Adds bytes to what job j may hold, once the budget has room for them
    // or the writer waits for the job (every job before it is taken, so those
    // are done and written meanwhile); false once the run is abandoned.
    bool reserveMore(Job& j, uint64_t bytes)
    {
        std::unique_lock lock(m_mutex);
        const size_t at = m_pos[size_t(&j - m_jobs.data())];
        m_cv.wait(lock, [&] { return m_stop || at < m_wanted || m_held == j.reserved || m_held + bytes <= m_budget; });
        reserve(j, j.reserved + bytes);
        return !m_stop;
    }

    // What job j may hold from now on; under the lock.
    void reserve(Job& j, uint64_t bytes)
    {
        m_held = m_held - j.reserved + bytes;
        j.reserved = bytes;
    }

    // Reads from fd until out holds size bytes; false at an error or an end
    // before that.
    static bool readMore(int fd, Bytes& out, uint64_t size)
    {
        size_t got = out.size();
        out.resize(size_t(size));
        while (got < out.size()) {
            const int64_t n = zipdll::readFile(fd, out.data() + got, out.size() - got);
            if (n <= 0) return false;
            got += size_t(n);
        }
        return true;
    }

    std::vector<Job>& m_jobs;
    std::vector<size_t> m_seq, m_pos;
    std::vector<bool> m_taken;   // by position
    std::vector<size_t> m_first; // the positions taken first (largestWhole)
    int m_level;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::thread> m_workers;
    size_t m_next = 0;      // the first position not taken
    size_t m_firstNext = 0; // in m_first
    size_t m_wanted = 0;    // the positions before it the writer waits for or has had
    unsigned m_running = 0; // workers not yet returned
    uint64_t m_held = 0;    // what the jobs hold and may hold (see holdsAtMost)
    uint64_t m_budget = 0;  // for m_held: what the workers' own state leaves
    bool m_stop = false;
    std::atomic<bool> m_abandoned{false};
};

struct Writer {
    Reporter& reporter;
    std::vector<Job>& jobs;
    Pipeline* pipeline = nullptr;
    bool started = false;
};

struct EntrySource {
    Writer* w;
    size_t index;
    zip_error_t error;
};

// Makes the next piece of the entry's packed data the current one: 1, or 0
// after the last; -1 after a cancel, or after the message when the file could
// not be read.
int nextPiece(EntrySource* s)
{
    Writer& w = *s->w;
    const Job& j = w.jobs[s->index];
    // Reports of no bytes while a file is still being deflated keep the
    // caller's window alive and let it cancel.
    switch (w.pipeline->next(s->index, [&w] { return w.reporter.report(zacProgress, 0, 0); })) {
    case Pipeline::Next::Piece:
        return 1;
    case Pipeline::Next::End:
        return 0;
    case Pipeline::Next::Failed:
        w.reporter.message(ErrUnreadable, "Cannot read: " + j.file.fileSpec, j.file.line);
        zip_error_set(&s->error, ZIP_ER_READ, EIO);
        return -1;
    case Pipeline::Next::Cancelled:
        break;
    }
    zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
    return -1;
}

zip_int64_t entrySource(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* s = static_cast<EntrySource*>(userdata);
    Writer& w = *s->w;
    Job& j = w.jobs[s->index];
    switch (cmd) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        st->size = j.file.size;
        st->mtime = j.file.mtime;
        st->comp_method = j.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (w.started && j.done && !j.failed) {
            st->valid |= ZIP_STAT_CRC;
            st->crc = j.crc;
            if (!j.store) {
                st->valid |= ZIP_STAT_COMP_SIZE;
                st->comp_size = j.packedSize;
            }
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_OPEN:
        if (!w.started) {
            zip_error_set(&s->error, ZIP_ER_INTERNAL, 0);
            return -1;
        }
        if (nextPiece(s) < 0) return -1;
        j.reported = 0;
        if (!w.reporter.report(zacItem, 0, clamp32(j.file.size), j.file.entryName)) {
            zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // Bytes of the file (not of the packed data) done since the last report.
        const auto progress = [&](uint64_t done) {
            if (done <= j.reported) return true;
            if (!w.reporter.report(zacProgress, 0, clamp32(done - j.reported))) {
                zip_error_set(&s->error, ZIP_ER_CANCELLED, 0);
                return false;
            }
            j.reported = done;
            return true;
        };
        while (j.pos == j.current.bytes.size()) {
            if (!progress(j.current.rawEnd)) return -1;
            if (const int more = nextPiece(s); more <= 0) return more;
        }
        const size_t n = std::min<size_t>(len, j.current.bytes.size() - j.pos);
        std::memcpy(data, j.current.bytes.data() + j.pos, n);
        j.pos += n;
        if (!progress(j.rawBefore + (j.current.rawEnd - j.rawBefore) * j.pos / j.current.bytes.size())) return -1;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        w.pipeline->release(s->index);
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s->error, data, len);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&s->error);
        delete s;
        return 0;
    default:
        zip_error_set(&s->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// What a run that would pass the limits of ArchiveLimits says.
std::string sizeText(uint64_t bytes)
{
    return bytes == 0xFFFFFFFFu ? "4 GB (4294967295 bytes)" : std::to_string(bytes) + " bytes";
}
std::string tooLargeMessage(const zipdll::ArchiveLimits& limits, const std::string& archive)
{
    return "Archive too large: a Zip archive without Zip64 holds at most " + sizeText(limits.maxSize) +
           "; nothing was changed: " + archive;
}
std::string tooManyMessage(const zipdll::ArchiveLimits& limits, uint64_t entries, const std::string& archive)
{
    return "Too many files: a Zip archive without Zip64 holds at most " + std::to_string(limits.maxEntries) +
           " entries, this one would hold " + std::to_string(entries) + "; nothing was changed: " + archive;
}

// The folder the archive is written in, as a full path: a failure there is
// mostly the folder's (read-only, full, gone), and a relative name would not
// say which one.
std::string archiveFolder(const std::string& archive)
{
    // By way of UTF-8 both ways: on Windows a plain string would be read in
    // the ANSI code page.
    const std::filesystem::path given(std::u8string(archive.begin(), archive.end()));
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(given, error);
    if (error) full = given;
    const std::u8string folder = full.lexically_normal().parent_path().u8string();
    return folder.empty() ? std::string(".") : std::string(folder.begin(), folder.end());
}

// The least the archive will take: the stub, every header and name (twice),
// the kept entries' data and the new files that are stored; deflated data
// counts nothing, as its size is not known before it is made.
uint64_t leastArchiveSize(zip_t* za, int64_t prefix, const std::vector<Job>& jobs,
                          const std::vector<std::pair<zip_uint64_t, size_t>>& order)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    std::vector<const Job*> added(size_t(std::max<zip_int64_t>(count, 0)), nullptr);
    for (const auto& [index, job] : order)
        if (index < added.size()) added[index] = &jobs[job];
    uint64_t least = uint64_t(prefix) + 22;
    for (zip_uint64_t i = 0; i < added.size(); ++i) {
        uint64_t nameLength = 0, data = 0;
        if (const Job* j = added[i]) {
            nameLength = j->file.entryName.size();
            if (j->store) data = j->file.size;
        } else {
            zip_stat_t st;
            if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) == 0) {
                if (st.valid & ZIP_STAT_NAME) nameLength = std::strlen(st.name);
                if (st.valid & ZIP_STAT_COMP_SIZE) data = st.comp_size;
            }
        }
        least += 30 + 46 + 2 * nameLength + data;
    }
    return least;
}

bool hasSuffix(const std::string& name, const std::vector<std::string>& suffixes)
{
    for (const std::string& suffix : suffixes)
        if (platform::endsWithIgnoringCase(name, suffix)) return true;
    return false;
}

// Every line of the list to the files it names, reporting what is missing
// or refused; false when the caller asked to stop.
bool findListedFiles(const ZipParams* p, Reporter& reporter, std::vector<FoundFile>& found)
{
    zipdll::FindOptions options;
    options.junkDirNames = p->JunkDirNames != 0;
    options.hiddenFiles = p->HiddenFilesOn != 0;
    for (int32_t i = 0; i < p->ExclCount && p->ExclSpecs; ++i)
        if (p->ExclSpecs[i]) options.exclusions.push_back(p->ExclSpecs[i]);

    std::set<std::string> names;
    zipdll::FolderCache folders;
    for (int32_t i = 0; i < p->SpecCount && p->SpecEntries; ++i) {
        const ZipSpecEntry& e = p->SpecEntries[i];
        if (!e.SpecText) continue;
        options.recurse = e.SpecRecurse != 0;
        options.literal = e.SpecLiteral != 0;
        std::vector<FoundFile> files;
        zipdll::Problem problem;
        if (!zipdll::findFiles(e.SpecRootDir ? e.SpecRootDir : "", e.SpecText, options, folders, files, problem)) {
            using Kind = zipdll::Problem::Kind;
            const int32_t error = problem.kind == Kind::NotFound     ? ErrNotFound
                                  : problem.kind == Kind::Unreadable ? ErrUnreadable
                                                                     : ErrRefused;
            if (!reporter.message(error, problem.text, i + 1)) return false;
            continue;
        }
        for (FoundFile& f : files) {
            f.line = i + 1;
            if (!names.insert(f.entryName).second) continue;
            if (f.size >= TooLargeSize) {
                // Left out before any of it is read. A line that named more
                // files than this one is answered with the entry's name.
                const std::string& named = files.size() == 1 ? f.fileSpec : f.entryName;
                if (!reporter.message(ErrTooLarge, "Too large to pack (4 GB or more): " + named, f.line)) return false;
                continue;
            }
            f.password = e.SpecPassword ? e.SpecPassword : "";
            // The component puts EncryptOn, or the line's own wish, here.
            f.encrypt = e.SpecEncrypt != 0;
            found.push_back(std::move(f));
        }
    }
    return true;
}

// The archive opened through a source of our own: it keeps a stub, names its
// temporary file, and stops before the Zip64 form. Null after the message.
zip_t* openArchive(const std::string& archive, int64_t prefix, const zipdll::ArchiveLimits& limits, bool* sizeExceeded,
                   bool fresh, Reporter& reporter)
{
    zip_t* za = nullptr;
    zip_error_t ze;
    zip_error_init(&ze);
    const auto stillWanted = [&reporter] { return reporter.report(zacProgress, 0, 0); };
    if (zip_source_t* src =
            zipdll::archiveSource(archive, prefix, limits, sizeExceeded, stillWanted, TickInterval, &ze)) {
        // Fresh, libzip ignores the old entries but still writes the new
        // archive beside the old one and renames it into place.
        za = zip_open_from_source(src, ZIP_CREATE | (fresh ? ZIP_TRUNCATE : 0), &ze);
        if (!za) zip_source_free(src);
    }
    if (!za)
        reporter.message(ErrArchive, "Zip file could not be opened: " + archive + " (" + zip_error_strerror(&ze) + ")");
    zip_error_fini(&ze);
    return za;
}

// The files to be written, each stored or deflated. Update and freshen keep
// what is not newer than the archive's entry.
std::vector<Job> planJobs(zip_t* za, const ZipParams* p, std::vector<FoundFile>& found, int level,
                          const std::vector<std::string>& storeSuffixes)
{
    std::vector<Job> jobs;
    for (FoundFile& f : found) {
        zip_int64_t existing = zip_name_locate(za, f.entryName.c_str(), 0);
        if (p->UpdateOnly || p->FreshenOnly) {
            if (existing < 0 && p->FreshenOnly) continue;
            if (existing >= 0) {
                zip_stat_t st;
                if (zip_stat_index(za, zip_uint64_t(existing), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME) &&
                    f.mtime - (f.mtime & 1) <= st.mtime)
                    continue;
            }
        }
        Job j;
        j.file = std::move(f);
        j.store = level == 0 || hasSuffix(j.file.entryName, storeSuffixes);
        jobs.push_back(std::move(j));
    }
    return jobs;
}

// Files to be encrypted without a password: the caller is asked once; a
// file is never packed in the clear when encryption was asked for. False
// when the caller asked to stop.
bool askPasswords(std::vector<Job>& jobs, Reporter& reporter)
{
    std::string asked;
    bool askedOnce = false;
    for (size_t i = 0; i < jobs.size();) {
        Job& j = jobs[i];
        if (j.file.encrypt && j.file.password.empty()) {
            if (!askedOnce) {
                asked = reporter.askPassword(j.file.entryName);
                askedOnce = true;
                if (reporter.cancelled()) return false;
            }
            if (asked.empty()) {
                reporter.message(ErrRefused, "No password, not packed: " + j.file.fileSpec, j.file.line);
                jobs.erase(jobs.begin() + std::ptrdiff_t(i));
                continue;
            }
            j.file.password = asked;
        }
        ++i;
    }
    return true;
}

// Every job as an entry of the archive, its data to come from the workers
// through entrySource; order pairs each entry's index with its job. False
// after the message when libzip refused one.
bool addEntries(zip_t* za, Writer& writer, std::vector<std::pair<zip_uint64_t, size_t>>& order)
{
    std::vector<Job>& jobs = writer.jobs;
    for (size_t i = 0; i < jobs.size(); ++i) {
        auto* s = new EntrySource{&writer, i, {}};
        zip_error_init(&s->error);
        zip_source_t* src = zip_source_function(za, entrySource, s);
        if (!src) {
            delete s;
            writer.reporter.message(ErrArchive, "Out of memory");
            return false;
        }
        zip_int64_t idx = zip_file_add(za, jobs[i].file.entryName.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (idx < 0) {
            writer.reporter.message(ErrArchive,
                                    std::string("Cannot add ") + jobs[i].file.entryName + ": " + zip_strerror(za));
            zip_source_free(src);
            return false;
        }
        zip_set_file_compression(za, zip_uint64_t(idx), jobs[i].store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        zip_file_set_mtime(za, zip_uint64_t(idx), jobs[i].file.mtime, 0);
        zip_file_set_external_attributes(za, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, (0100644u) << 16);
        if (jobs[i].file.encrypt)
            zip_file_set_encryption(za, zip_uint64_t(idx), ZIP_EM_AES_256, jobs[i].file.password.c_str());
        order.emplace_back(zip_uint64_t(idx), i);
    }
    return true;
}

// An archive that cannot stay within the limits is refused before anything
// is read or written; false after the message.
bool withinLimits(zip_t* za, int64_t prefix, const std::vector<Job>& jobs,
                  const std::vector<std::pair<zip_uint64_t, size_t>>& order, const zipdll::ArchiveLimits& limits,
                  const std::string& archive, Reporter& reporter)
{
    const uint64_t entries = uint64_t(std::max<zip_int64_t>(zip_get_num_entries(za, 0), 0));
    if (entries > limits.maxEntries || leastArchiveSize(za, prefix, jobs, order) > limits.maxSize) {
        reporter.message(ErrTooLarge, entries > limits.maxEntries ? tooManyMessage(limits, entries, archive)
                                                                  : tooLargeMessage(limits, archive));
        return false;
    }
    return true;
}

// Has libzip write the archive while the workers read and deflate the files
// ahead of it; false after the message (none after a cancel) when it failed.
// The archive is closed or discarded either way. sizeExceeded is the flag the
// archive's source sets while libzip writes.
bool writeArchive(zip_t* za, Writer& writer, std::vector<std::pair<zip_uint64_t, size_t>>& order, int level,
                  const zipdll::ArchiveLimits& limits, const bool& sizeExceeded, const std::string& archive)
{
    // libzip writes the entries in index order (a replaced entry keeps its
    // place); the workers must work in that order.
    std::sort(order.begin(), order.end());
    std::vector<size_t> seq;
    for (auto& o : order) seq.push_back(o.second);
    Pipeline pipeline(writer.jobs, std::move(seq), level);
    writer.pipeline = &pipeline;
    writer.started = true;
    pipeline.start();

    // libzip writes a new file beside the archive and renames it into place
    // only when everything was written; on failure the old one stays.
    int closed = zip_close(za);
    pipeline.stop([&writer] { writer.reporter.tick(); });
    if (closed != 0) {
        if (sizeExceeded) writer.reporter.message(ErrTooLarge, tooLargeMessage(limits, archive));
        else if (!writer.reporter.cancelled())
            writer.reporter.message(ErrArchive, "Could not write the archive in " + archiveFolder(archive) + ": " +
                                                    zip_strerror(za));
        zip_discard(za);
        return false;
    }
    return true;
}

// What follows a written archive: its time, the packed files moved into it.
void finishArchive(const ZipParams* p, const std::string& archive, const std::vector<Job>& jobs, Reporter& reporter)
{
    time_t newest = 0;
    for (const Job& j : jobs) newest = std::max(newest, j.file.mtime);
    if (p->ZipTimeOn) zipdll::setModificationTime(archive, newest);
    if (p->MoveFiles)
        for (const Job& j : jobs)
            if (!platform::removeFile(j.file.path))
                reporter.message(ErrUnreadable, "Could not remove after packing: " + j.file.fileSpec, j.file.line);
}

int32_t execute(ZipParams* p)
{
    Reporter reporter(p);
    if (!p->ArchiveName || !*p->ArchiveName) {
        reporter.message(ErrArchive, "No archive name given");
        return 0;
    }
    // An archive that is a link is updated where the link points.
    const std::string archive = platform::replacedFileOf(p->ArchiveName);
    // A device's name (Windows' "NUL", "con.zip") is no file to write an
    // archive to.
    if (zipdll::namesDevice(archive.substr(archive.find_last_of("/\\") + 1))) {
        reporter.message(ErrArchive, "Zip file could not be opened: " + archive + " (the name of a device)");
        return 0;
    }
    // The new archive would replace a read-only one by a rename, which only
    // asks the folder; the user who made it read-only meant it to stay.
    if (zipdll::isReadOnly(archive)) {
        reporter.message(ErrArchive, "Archive is read-only; nothing was changed: " + archive);
        return 0;
    }
    // What an earlier run that was killed while writing this archive left.
    platform::removeStaleTempsBeside(archive);
    // A self-extractor's stub in front of the archive is kept.
    const int64_t prefix = zipdll::archivePrefixSize(archive);
    if (prefix < 0) {
        reporter.message(ErrArchive, "This archive is not a valid Zip archive: " + archive);
        return 0;
    }

    const std::vector<std::string> storeSuffixes = zipdll::splitSuffixes(p->StoreSuffixText);
    int level = std::clamp(p->CompressionLevel, 0, 9);

    std::vector<FoundFile> found;
    if (!findListedFiles(p, reporter, found)) return 0;

    const zipdll::ArchiveLimits limits = zipdll::archiveLimits();
    bool sizeExceeded = false;
    zip_t* za = openArchive(archive, prefix, limits, &sizeExceeded, p->FreshArchive != 0, reporter);
    if (!za) return 0;

    std::vector<Job> jobs = planJobs(za, p, found, level, storeSuffixes);
    if (!askPasswords(jobs, reporter)) {
        zip_discard(za);
        return 0;
    }

    uint64_t total = 0;
    for (const Job& j : jobs) total += j.file.size;
    if (!reporter.report(zacTotalFiles, 0, clamp32(jobs.size())) || !reporter.report(zacTotalSize, 0, clamp32(total))) {
        zip_discard(za);
        return 0;
    }
    if (jobs.empty()) {
        zip_discard(za);
        reporter.report(zacEndOfBatch, 0, 0);
        return 0;
    }

    Writer writer{reporter, jobs};
    std::vector<std::pair<zip_uint64_t, size_t>> order;
    if (!addEntries(za, writer, order) || !withinLimits(za, prefix, jobs, order, limits, archive, reporter)) {
        zip_discard(za);
        return 0;
    }
    if (!writeArchive(za, writer, order, level, limits, sizeExceeded, archive)) return 0;

    finishArchive(p, archive, jobs, reporter);
    reporter.report(zacEndOfBatch, 0, 0);
    return clamp32(jobs.size());
}

} // namespace

ZIPDLL_EXPORT int32_t ZIPAPI GetZipDllVersion() { return 160; }

ZIPDLL_EXPORT int32_t ZIPAPI ZipDllExec(ZipParams* params)
{
    // Nothing may cross this boundary but the result.
    try {
        return params ? execute(params) : 0;
    } catch (...) {
        return 0;
    }
}
