#pragma once
// Small files made on the spot for tests, benchmarks and the demo: compiled
// maps in the "IBSP" layout, ".pak" archives, and throw-away folders.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

struct BspContent {
    std::vector<std::string> textures; // one 76-byte record each; names cut at 32 bytes
    std::string entities;              // the entities text; a NUL is appended
    uint32_t version = 38;
};

// The bytes of a compiled map: 160-byte header with the lump directory,
// the entities lump (entry 0) and the texture information lump (entry 5).
std::string makeBsp(const BspContent& content);

// One file of a Quake II ".pak" archive: its stored name and its bytes.
struct PakFile {
    std::string name; // cut at 55 bytes so that its NUL fits
    std::string data;
};

// The bytes of a ".pak" archive: "PACK" header, the files' data, then the
// directory of 64-byte entries at the end, as the game's tools write it.
std::string makePak(const std::vector<PakFile>& files);

// The bytes of a game model with that skin table: ".md2" ("IDP2", version 8,
// 68-byte header, ofs_skins at byte 44) or Kingpin's ".mdx" ("IDPX",
// version 4, 92-byte header, ofs_skins at byte 52); num_skins at byte 20,
// the 64-byte names right after the header. Names are cut at 63 bytes.
std::string makeMd2(const std::vector<std::string>& skins);
std::string makeMdx(const std::vector<std::string>& skins);
// The bytes of a ".sp2" sprite ("IDS2", version 2) with those frame images:
// the frame count at byte 8, then one 80-byte frame each, its name at byte 16.
std::string makeSp2(const std::vector<std::string>& frames);

void writeFile(const std::string& path, std::string_view bytes);
// A true-colour texture of that many bytes, its folders made, written in
// pieces: a gradient with noise, as painted textures are. zlib takes seconds
// over a hundred megabytes of it.
void writeLargeTexture(const std::string& path, size_t bytes);
std::string readFile(const std::string& path);

// The text with each LF replaced by end ("\r\n", "\r"): one file written
// with every line end the map editors use.
std::string withLineEnds(std::string_view lfText, std::string_view end);

// path with each '/' as the system's own separator ('\\' on Windows): what a
// program given or making that path names it as, for comparing.
std::string native(std::string_view path);

// A fresh folder under the system's temporary directory, removed with all it
// holds when the object goes. Its names use the system's own separator
// ('\\' on Windows), relative names given to file() either.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path()/relative, creating the folders on the way.
    std::string file(std::string_view relative) const;

private:
    std::string m_path;
};

// The shared corpus of real maps and archives, or empty when it is absent.
std::string corpusDir();

// The size of zlib's level 9 deflate data for data (memory level 8, as zip
// -9 and most tools write it): the bar level 9 of our library never passes.
size_t zlibNineSize(std::string_view data);
// The same at another level.
size_t zlibSize(std::string_view data, int level);

// While it lives, this process's writes past bytes fail with EFBIG
// (RLIMIT_FSIZE lowered, SIGXFSZ ignored); both are restored afterwards.
// Windows has no such limit: there it does nothing, and a test that needs it
// skips on seeing Supported false.
class WriteLimit {
public:
#ifdef _WIN32
    static constexpr bool Supported = false;
#else
    static constexpr bool Supported = true;
#endif
    explicit WriteLimit(uint64_t bytes);
    ~WriteLimit();
    WriteLimit(const WriteLimit&) = delete;
    WriteLimit& operator=(const WriteLimit&) = delete;

private:
    uint64_t m_old;
    void (*m_handler)(int);
};

// The name a temporary file of a process that was killed while writing
// target would have (platform/TempFiles.h): a process number that no process
// holds, that of a child that has ended (on Windows a cmd.exe that exits at
// once).
std::string leftoverOfGoneProcess(const std::string& target);
// The number of such a process.
long goneProcessId();

// A child process that lives, doing nothing, until the object goes (on
// Windows a cmd.exe made suspended).
class LiveProcess {
public:
    LiveProcess();
    ~LiveProcess();
    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;
    long id() const { return m_id; }

private:
    long m_id = 0;
    void* m_handle = nullptr; // Windows: the process handle
};

} // namespace testkit
