/*
 * Builds small game files in memory, reads and writes files, and hands out objects that clean up
 * after themselves: a folder, a file size limit, a child process. The builders of maps, archives
 * and models lay down a zero-filled header, append the content and patch offsets and lengths in
 * through putLe32. Names cross the interface as UTF-8 strings and become fs::path only where the
 * file system is called. Files that cannot be read or written end in an exception, while zlibSize
 * answers 0 on failure. The process and limit helpers have a Windows and a POSIX form, chosen at
 * compile time.
 */
#include "Fixtures.h"

#include <zlib.h>

#ifdef _WIN32
#include "platform/win/Wide.h"
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testkit {

namespace fs = std::filesystem;

namespace {

// The path's name as UTF-8, which fs::path::string() gives only where the
// system's narrow names are UTF-8 (not Windows).
std::string utf8(const fs::path& p)
{
    const std::u8string name = p.u8string();
    return std::string(name.begin(), name.end());
}

// The reverse of utf8: a path built from char8_t is read as UTF-8 on each system, while one built
// from char would go by the system's narrow encoding.
fs::path fromUtf8(std::string_view name) { return fs::path(std::u8string(name.begin(), name.end())); }

// Writes v low byte first whatever the host's own order: 160 becomes A0 00 00 00. The four bytes
// must exist already, since indexing does not grow the string.
void putLe32(std::string& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

std::string makeBsp(const BspContent& content)
{
    constexpr size_t header = 160, record = 76;
    std::string bytes(header, '\0');
    std::memcpy(bytes.data(), "IBSP", 4);
    putLe32(bytes, 4, content.version);

    // Directory entry i lies at byte 8 + 8 * i, its offset first and then its length, so entry 0
    // is patched at 8 and 12. The NUL counts in the length: empty entities still give a lump of
    // one byte.
    const size_t entitiesAt = bytes.size();
    bytes += content.entities;
    bytes += '\0';
    putLe32(bytes, 8, uint32_t(entitiesAt));
    putLe32(bytes, 12, uint32_t(bytes.size() - entitiesAt));

    // Entry 5 lies at 8 + 5 * 8 = 48, its length at 52. Without textures the length is 0 and the
    // offset is the end of the file.
    const size_t texinfoAt = bytes.size();
    for (const std::string& name : content.textures) {
        std::string rec(record, '\0');
        // A name of 32 bytes or more fills the field, bytes 40 to 71, with no NUL inside it.
        std::memcpy(rec.data() + 40, name.data(), std::min<size_t>(name.size(), 32));
        bytes += rec;
    }
    putLe32(bytes, 48, uint32_t(texinfoAt));
    putLe32(bytes, 52, uint32_t(bytes.size() - texinfoAt));
    return bytes;
}

std::string makePak(const std::vector<PakFile>& files)
{
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), "PACK", 4);
    std::string directory;
    for (const PakFile& file : files) {
        std::string entry(64, '\0');
        std::memcpy(entry.data(), file.name.data(), std::min<size_t>(file.name.size(), 55));
        // Taken before the data is appended, so it is where that data will start: 12 for the first
        // file, and 12 + 5 = 17 for the second when the first holds 5 bytes.
        putLe32(entry, 56, uint32_t(bytes.size()));
        putLe32(entry, 60, uint32_t(file.data.size()));
        bytes += file.data;
        directory += entry;
    }
    // The directory is still apart from bytes here, so the size so far is the offset at which it
    // will begin.
    putLe32(bytes, 4, uint32_t(bytes.size()));
    putLe32(bytes, 8, uint32_t(directory.size()));
    return bytes + directory;
}

namespace {

// The two model formats differ only in these parameters. Header fields not set here stay 0, so the
// result has a skin table and nothing else. headerSize must reach past byte 23 and past the four
// bytes at skinsOffsetAt.
std::string makeModel(const char* magic, uint32_t version, size_t headerSize, size_t skinsOffsetAt,
                      const std::vector<std::string>& skins)
{
    std::string bytes(headerSize, '\0');
    std::memcpy(bytes.data(), magic, 4);
    putLe32(bytes, 4, version);
    putLe32(bytes, 20, uint32_t(skins.size()));
    putLe32(bytes, skinsOffsetAt, uint32_t(headerSize));
    for (const std::string& skin : skins) {
        std::string name(64, '\0');
        std::memcpy(name.data(), skin.data(), std::min<size_t>(skin.size(), 63));
        bytes += name;
    }
    return bytes;
}

} // namespace

std::string makeMd2(const std::vector<std::string>& skins) { return makeModel("IDP2", 8, 68, 44, skins); }
std::string makeMdx(const std::vector<std::string>& skins) { return makeModel("IDPX", 4, 92, 52, skins); }

std::string makeSp2(const std::vector<std::string>& frames)
{
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), "IDS2", 4);
    putLe32(bytes, 4, 2);
    putLe32(bytes, 8, uint32_t(frames.size()));
    for (const std::string& frame : frames) {
        std::string entry(80, '\0'); // width, height, origin x and y, then the name
        std::memcpy(entry.data() + 16, frame.data(), std::min<size_t>(frame.size(), 63));
        bytes += entry;
    }
    return bytes;
}

void writeFile(const std::string& path, std::string_view bytes)
{
    fs::create_directories(fromUtf8(path).parent_path());
    // Binary mode keeps Windows from changing line ends. A failed open leaves the stream in a
    // failed state, so the one test after the write catches that too.
    std::ofstream out(fromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(fromUtf8(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream s;
    // Copies the raw buffer, NULs included. An empty file sets the fail bit of s, which does not
    // matter to str(): the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

#ifdef _WIN32
TempDir::TempDir()
{
    // A name no other folder has: made with CreateDirectoryW, which fails
    // when it is taken.
    const fs::path base = fs::temp_directory_path();
    LARGE_INTEGER counter{};
    ::QueryPerformanceCounter(&counter);
    // The process number keeps running processes apart, the counter the objects within one. Each
    // failed try moves on to the next number, whatever made it fail, so a temporary directory that
    // takes no folders ends in the exception after 1000 tries.
    for (unsigned n = 0; n < 1000; ++n) {
        const fs::path candidate = base / ("trovelin-test-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                           std::to_string((unsigned long long)(counter.QuadPart) + n));
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_path = utf8(candidate.lexically_normal());
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}
#else
TempDir::TempDir()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/trovelin-test-XXXXXX";
    // mkdtemp writes the final name over the six X in pattern and makes the folder in the same
    // step, so no other process can take the name in between.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}
#endif

std::string native(std::string_view path)
{
    std::string out(path);
    for (char& c : out)
        if (c == '/') c = char(fs::path::preferred_separator);
    return out;
}

TempDir::~TempDir()
{
    // A destructor must not throw, so the file system calls here report into this code and nobody
    // reads it: a folder that cannot be removed stays behind silently.
    std::error_code ignored;
    // Tests may leave read-only folders behind; open them up first.
    const fs::path path = fromUtf8(m_path);
    // The step down into a folder happens in increment, after the body has added the owner's
    // permissions to it, so a closed folder can still be walked.
    for (auto it = fs::recursive_directory_iterator(path, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

// Makes the folders but not the file itself. An absolute argument would take the place of m_path,
// as operator/ does with absolute paths.
std::string TempDir::file(std::string_view relative) const
{
    const fs::path p = (fromUtf8(m_path) / fromUtf8(relative)).make_preferred();
    fs::create_directories(p.parent_path());
    return utf8(p);
}

std::string withLineEnds(std::string_view lfText, std::string_view end)
{
    std::string text;
    text.reserve(lfText.size() + lfText.size() / 16);
    for (const char c : lfText) {
        // A CR already in the text is copied like any other character: "a\r\n" with end "\r\n"
        // gives "a\r\r\n", so the input must have bare LFs.
        if (c == '\n') text += end;
        else text += c;
    }
    return text;
}

std::string corpusDir()
{
#ifdef TROVELIN_CORPUS_DIR
    if (fs::is_directory(fromUtf8(TROVELIN_CORPUS_DIR))) return TROVELIN_CORPUS_DIR;
#endif
    return {};
}

#ifdef _WIN32
WriteLimit::WriteLimit(uint64_t) : m_old(0), m_handler(nullptr) {}

WriteLimit::~WriteLimit() = default;
#else
WriteLimit::WriteLimit(uint64_t bytes)
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. The hard one stays, because an unprivileged process could
    // not raise it again afterwards.
    m_old = limit.rlim_cur;
    // By default the signal ends the process, and the write would never return its error; so it is
    // ignored before the limit drops.
    m_handler = ::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The limit goes back up before the handler returns, so no write in between meets the low limit
// with the signal active. Each object restores what it found, so nested ones must end in reverse
// order.
WriteLimit::~WriteLimit()
{
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_old;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, m_handler);
}
#endif

size_t zlibNineSize(std::string_view data) { return zlibSize(data, 9); }

size_t zlibSize(std::string_view data, int level)
{
    z_stream z{};
    // Negative window bits ask for raw deflate data, without zlib's header and checksum, as a ZIP
    // entry holds it.
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
    // deflateBound gives room for the worst case, so a single call with Z_FINISH must reach the
    // end of the stream.
    std::vector<Bytef> out(deflateBound(&z, data.size()));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    deflateEnd(&z);
    return done ? z.total_out : 0;
}

#ifdef _WIN32
namespace {

// The caller owns the process handle and must close it. The thread handle is closed here and must
// not be used.
PROCESS_INFORMATION startCmd(const wchar_t* arguments, DWORD flags)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = std::wstring(L"cmd.exe ") + arguments;
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW | flags, nullptr, nullptr,
                          &startup, &process))
        throw std::runtime_error("cannot start cmd.exe");
    ::CloseHandle(process.hThread);
    return process;
}

} // namespace

long goneProcessId()
{
    // Its number stays free while no handle to it is open: none is left here.
    const PROCESS_INFORMATION process = startCmd(L"/c exit 0", 0);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hProcess);
    return long(process.dwProcessId);
}

LiveProcess::LiveProcess()
{
    // The command would exit at once, but its thread is never resumed, so the process stays until
    // the destructor ends it.
    const PROCESS_INFORMATION process = startCmd(L"/c exit 0", CREATE_SUSPENDED);
    m_handle = process.hProcess;
    m_id = long(process.dwProcessId);
}

LiveProcess::~LiveProcess()
{
    ::TerminateProcess(static_cast<HANDLE>(m_handle), 0);
    ::WaitForSingleObject(static_cast<HANDLE>(m_handle), INFINITE);
    ::CloseHandle(static_cast<HANDLE>(m_handle));
}
#else
long goneProcessId()
{
    // _exit skips the exit handlers and buffered output the child copied from its parent. The wait
    // matters too: an ended child nobody has waited for still holds its number.
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return long(pid);
}

LiveProcess::LiveProcess()
{
    const pid_t pid = ::fork();
    // Should a handled signal make pause return, _exit keeps the child from running on into the
    // parent's code.
    if (pid == 0) {
        ::pause();
        ::_exit(0);
    }
    m_id = long(pid);
}

// SIGKILL cannot be caught, and the wait collects the child, so its number is given up by the time
// the destructor returns.
LiveProcess::~LiveProcess()
{
    ::kill(pid_t(m_id), SIGKILL);
    ::waitpid(pid_t(m_id), nullptr, 0);
}
#endif

// For maps/a.zip and process 4242 this gives maps/.a.zip.trovelin-4242-a1B2c3. Only the name is
// made, not the file.
std::string leftoverOfGoneProcess(const std::string& target)
{
    const fs::path path = fromUtf8(target);
    return utf8(path.parent_path() /
                fromUtf8('.' + utf8(path.filename()) + ".trovelin-" + std::to_string(goneProcessId()) + "-a1B2c3"));
}

void writeLargeTexture(const std::string& path, size_t bytes)
{
    fs::create_directories(fromUtf8(path).parent_path());
    std::ofstream out(fromUtf8(path), std::ios::binary);
    std::string row(3 * 4096, '\0');
    // The start value of a xorshift generator. It must not be 0, from which the steps below would
    // give 0 for ever; being fixed, it gives the same noise in each run.
    uint32_t noise = 2463534242u;
    // Rows are 12288 bytes and the last one is cut to fit: 20000 bytes are one full row and 7712
    // bytes of a second.
    for (size_t done = 0, y = 0; done < bytes; done += row.size(), ++y) {
        for (size_t i = 0; i < row.size(); ++i) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const size_t pixel = i / 3; // three bytes each
            // The wave adds -60 to 60 and the noise 0 to 11, so values stay between 36 and 167. i
            // % 3 shifts the wave for each colour channel, and y shifts it by one pixel a row.
            row[i] = char(96 + int(60 * std::sin(double(pixel + y) / 40.0 + double(i % 3))) + int(noise % 12));
        }
        out.write(row.data(), std::streamsize(std::min(row.size(), bytes - done)));
    }
    if (!out) throw std::runtime_error("cannot write " + path);
}

} // namespace testkit
