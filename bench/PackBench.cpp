// Packs a map pack with Add and the real compression library, and the same
// files with Info-ZIP's zip -9 and 7z -mx=9, side by side: wall time,
// archive size and peak memory of each (each a program started afresh, its
// peak the high-water mark of its own memory, read as it exits). Sets of
// files: "maps", a generated pack (a compiled map, gradient textures, tones);
// "photos", textures cut from the nature photographs of Debian's
// mate-backgrounds and sounds cut from the speech recordings of alsa-utils;
// "patterns", the real compiled maps of the shared corpus with textures whose
// noise repeats, as hand-made textures' patterns do, and tones with hiss;
// "real", every file of the shared corpus as it is; "large", one texture of
// --megabytes (1,024 unless told; 7z is left out there).
//
// Then the limit the machine allows for ours: the longest time a single
// file takes its encoder, or all the encoders' processor time spread over
// the processors this process may use if that is longer, plus reading every
// file and writing the archive's bytes with fsync.
//
//   bench_pack [--set maps|photos|patterns|real|large] [--files N] [--runs R] [--ours-only] [--level L]
//              [--megabytes M] [--dll DIR] [--keep FILE]
//   bench_pack [--set ...] [--files N] --make DIR    only lays the files out in DIR/kingpin
// --dll times another build of the library; --keep copies our last archive
// there.
#include "zipmaster/ZipMstr.h"
#include "testkit/Fixtures.h"

#include <libdeflate.h>
#include <zlib.h>

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Outcome {
    double seconds;
    double cpuSeconds; // user and system time of every thread
    long peakKiB;
    int64_t bytes;
    bool ok;
};

int64_t fileSize(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// A 256 x 256 true-colour TGA: smooth gradients with a little noise, as
// painted textures are.
std::string texture(std::mt19937& rng)
{
    std::string s(18, '\0');
    s[2] = 2;
    s[12] = 0;
    s[13] = 1;
    s[14] = 0;
    s[15] = 1;
    s[16] = 24;
    const int fx = int(rng() % 7 + 1), fy = int(rng() % 5 + 1), base = int(rng() % 128);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                s += char(base + int(60 * std::sin((x * fx + y * fy + c * 40) / 40.0)) + int(rng() % 12));
    return s;
}

// Mono 16-bit PCM at 22 kHz: a few tones and hiss, about 100 KB.
std::string sound(std::mt19937& rng)
{
    const int samples = 50000;
    std::string s = "RIFF....WAVEfmt ";
    s += std::string("\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xac\0\0\x02\0\x10\0", 20);
    s += "data";
    const uint32_t n = samples * 2;
    s += std::string{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24)};
    const double f1 = 100 + rng() % 900, f2 = 50 + rng() % 300;
    for (int i = 0; i < samples; ++i) {
        const int v = int(8000 * std::sin(i * f1 / 22050.0) + 4000 * std::sin(i * f2 / 22050.0)) + int(rng() % 600);
        s += char(v & 0xFF);
        s += char((v >> 8) & 0xFF);
    }
    return s;
}

std::string wavFile(uint32_t rate, int bits, const std::string& pcm)
{
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    const uint32_t align = uint32_t(bits / 8);
    return "RIFF" + le(uint32_t(36 + pcm.size()), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate * align, 4) + le(align, 2) + le(uint32_t(bits), 2) + "data" + le(uint32_t(pcm.size()), 4) + pcm;
}

// A 256 x 256 true-colour TGA: a smooth gradient plus a noise pattern that
// repeats every 4 KiB, the regular structure of tiled, hand-made textures.
std::string patternTexture(std::mt19937& rng)
{
    std::string s = texture(rng).substr(0, 18);
    std::string pattern(4096, '\0');
    for (char& c : pattern) c = char(rng() % 24);
    const int fx = int(rng() % 5 + 1), fy = int(rng() % 5 + 1), base = int(rng() % 96);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            for (int c = 0; c < 3; ++c)
                s += char(base + (x * fx + y * fy + c * 30) % 128 / 2 + pattern[s.size() % pattern.size()]);
    return s;
}

// Mono 16-bit PCM at 22 kHz, three seconds of one tone with noise.
std::string toneWithNoise(std::mt19937& rng)
{
    std::string pcm;
    const double f = 200 + rng() % 800;
    for (int i = 0; i < 3 * 22050; ++i) {
        const int v = int(6000 * std::sin(i * f * 2 * M_PI / 22050.0)) + int(rng() % 1024) - 512;
        pcm += {char(v & 0xFF), char((v >> 8) & 0xFF)};
    }
    return wavFile(22050, 16, pcm);
}

// A compiled map: lumps of fixed-size records (planes, vertices, faces,
// texture information) about size bytes in all.
std::string bsp(std::mt19937& rng, size_t size)
{
    std::string s = testkit::makeBsp({{"e1u1/wall", "e1u1/floor"}, "\"classname\" \"worldspawn\"\n"});
    while (s.size() < size) {
        float rec[5] = {float(rng() % 4096) - 2048, float(rng() % 4096) - 2048, float(rng() % 64) * 16,
                        float(rng() % 3), float(rng() % 100)};
        s.append(reinterpret_cast<const char*>(rec), sizeof rec);
        const uint32_t face[4] = {uint32_t(rng() % 65536), uint32_t(rng() % 8), 0, uint32_t(rng() % 512)};
        s.append(reinterpret_cast<const char*>(face), sizeof face);
    }
    return s;
}

// The "photos" set is cut from files Debian packages ship (bench/packages.txt).
constexpr const char* PhotoDir = "/usr/share/backgrounds/mate/nature";
constexpr const char* SpeechDir = "/usr/share/sounds/alsa";

std::vector<std::string> filesIn(const std::string& dir, const std::string& suffix)
{
    std::vector<std::string> out;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(dir + "/" + name);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

struct Picture {
    int width = 0, height = 0;
    std::string rgb; // top row first
};

// A JPEG decoded at half its size (as a texture is drawn from a photograph)
// by libjpeg-turbo's djpeg.
Picture decodeJpeg(const std::string& path)
{
    Picture pic;
    FILE* f = ::popen(("djpeg -pnm -scale 1/2 '" + path + "'").c_str(), "r");
    if (!f) return pic;
    int maxval = 0;
    if (std::fscanf(f, "P6 %d %d %d", &pic.width, &pic.height, &maxval) == 3 && maxval == 255 && std::fgetc(f) != EOF) {
        pic.rgb.resize(size_t(pic.width) * pic.height * 3);
        if (std::fread(pic.rgb.data(), 1, pic.rgb.size(), f) != pic.rgb.size()) pic = {};
    }
    ::pclose(f);
    return pic;
}

// An uncompressed true-colour TGA of the square at (x, y), rows bottom-up.
std::string tgaTile(const Picture& pic, int x, int y, int side)
{
    std::string s(18, '\0');
    s[2] = 2;
    s[12] = char(side & 0xFF);
    s[13] = char(side >> 8);
    s[14] = char(side & 0xFF);
    s[15] = char(side >> 8);
    s[16] = 24;
    for (int row = side - 1; row >= 0; --row) {
        const char* p = pic.rgb.data() + (size_t(y + row) * pic.width + x) * 3;
        for (int i = 0; i < side; ++i, p += 3) s += {p[2], p[1], p[0]};
    }
    return s;
}

// count textures cut from the photographs, left to right and top to bottom:
// at most 12 squares a picture, of 256, 128 or 64 pixels (one size a
// picture, in turn); once all are used, again with the next size and an
// offset of half a square.
std::vector<std::string> photoTextures(int count)
{
    std::vector<Picture> pics;
    for (const std::string& path : filesIn(PhotoDir, ".jpg"))
        if (Picture p = decodeJpeg(path); p.width > 0) pics.push_back(std::move(p));
    std::vector<std::string> out;
    static const int sides[] = {256, 256, 128, 256, 64};
    for (int pass = 0; !pics.empty() && int(out.size()) < count && pass < 8; ++pass)
        for (size_t k = 0; k < pics.size(); ++k) {
            const Picture& pic = pics[k];
            const int side = sides[(k + size_t(pass)) % 5], shift = (pass % 2) * side / 2;
            int taken = 0;
            for (int y = shift; y + side <= pic.height && int(out.size()) < count && taken < 12; y += side)
                for (int x = shift; x + side <= pic.width && int(out.size()) < count && taken < 12; x += side, ++taken)
                    out.push_back(tgaTile(pic, x, y, side));
        }
    return out;
}

// count sounds cut from the speech recordings (48 kHz, 16-bit mono): half
// as they are, half at 24 kHz and 8 bits as older game sounds are, 0.5 to
// 2 seconds each.
std::vector<std::string> speechSounds(int count)
{
    std::vector<int16_t> speech;
    for (const std::string& path : filesIn(SpeechDir, ".wav")) {
        const std::string wav = testkit::readFile(path);
        if (wav.size() > 44 && wav.compare(36, 4, "data") == 0)
            for (size_t i = 44; i + 1 < wav.size(); i += 2)
                speech.push_back(int16_t(uint8_t(wav[i]) | (uint8_t(wav[i + 1]) << 8)));
    }
    std::vector<std::string> out;
    for (int k = 0; speech.size() > 96000 && k < count; ++k) {
        const size_t len = 24000 * size_t(1 + k % 4), at = (size_t(k) * 104729) % (speech.size() - len);
        std::string pcm;
        if (k % 2 == 0) {
            for (size_t i = at; i < at + len; ++i) pcm += {char(speech[i] & 0xFF), char(speech[i] >> 8)};
            out.push_back(wavFile(48000, 16, pcm));
        } else {
            for (size_t i = at; i + 1 < at + len; i += 2) pcm += char(((speech[i] + speech[i + 1]) / 2 >> 8) + 128);
            out.push_back(wavFile(24000, 8, pcm));
        }
    }
    return out;
}

// The high-water mark of the process's memory in KiB, -1 when unknown.
long peakOf(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Runs argv in dir, its output to /dev/null. The peak is the program's own:
// the resource usage of a child counts the memory of the process it was
// forked from too, so the child is traced and its high-water mark read when
// it exits, after its last exec.
Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (::chdir(dir.c_str()) == 0 && freopen("/dev/null", "w", stdout)) ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage ru{};
    long peak = -1;
    bool options = false;
    while (::wait4(pid, &status, 0, &ru) == pid && WIFSTOPPED(status)) {
        int signal = WSTOPSIG(status);
        if (!options) {
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_TRACEEXEC);
            options = true;
            signal = 0; // the stop at the first exec
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            peak = peakOf(pid);
            signal = 0;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            signal = 0; // a script that execs its program
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(intptr_t(signal)));
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu =
        double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    return {s, cpu, peak, 0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// The child's side of our packer: Add of the lines of list under root into
// out at level with the library in dll.
int packWithAdd(const std::string& root, const std::string& list, const std::string& out, int level,
                const std::string& dll)
{
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetDLLDirectory(dll);
    zm.SetAddOptions({zipmaster::AddDirNames});
    zm.SetAddCompLevel(level);
    zm.SetRootDir(root);
    zm.SetZipFileName(out);
    std::ifstream in(list);
    int32_t lines = 0;
    for (std::string line; std::getline(in, line); ++lines) zm.FSpecArgs().push_back(line);
    zm.Add();
    return zm.ExecResult() == lines ? 0 : 1;
}

double processorSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// What the library's encoder at level 9 does with one file, timed on this
// thread: a compiled map goes to libdeflate's level 10 (one below 64 KiB to
// zlib as well, the smaller kept), every other file to zlib's level 9.
double encoderSeconds(const std::string& data)
{
    const double start = processorSeconds();
    if (data.size() >= 4 && data.compare(0, 4, "IBSP") == 0) {
        libdeflate_compressor* c = libdeflate_alloc_compressor(10);
        std::vector<uint8_t> out(libdeflate_deflate_compress_bound(c, data.size()));
        libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
        libdeflate_free_compressor(c);
        if (data.size() < (64u << 10)) testkit::zlibNineSize(data);
    } else {
        testkit::zlibNineSize(data);
    }
    return processorSeconds() - start;
}

struct Limit {
    double encoders = 0, longest = 0, reading = 0, writing = 0;
    int processors = 1;
    double seconds() const { return std::max(encoders / processors, longest) + reading + writing; }
};

// The limit for packing the files (relative to root) into an archive of
// archiveBytes, written in dir.
Limit limitFor(const std::string& root, const std::vector<std::string>& relative, int64_t archiveBytes,
               const std::string& dir)
{
    Limit limit;
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0) limit.processors = std::max(1, CPU_COUNT(&cpus));
    const auto start = std::chrono::steady_clock::now();
    std::vector<char> buffer(1u << 20);
    for (const std::string& r : relative) {
        std::ifstream in(root + "/" + r, std::ios::binary);
        while (in.read(buffer.data(), std::streamsize(buffer.size())) || in.gcount() > 0) {}
    }
    limit.reading = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& r : relative) {
        const double s = encoderSeconds(testkit::readFile(root + "/" + r));
        limit.encoders += s;
        limit.longest = std::max(limit.longest, s);
    }
    const std::string out = dir + "/written";
    const auto writeStart = std::chrono::steady_clock::now();
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::fill(buffer.begin(), buffer.end(), 'x');
    for (int64_t left = archiveBytes; fd >= 0 && left > 0;) {
        const ssize_t n = ::write(fd, buffer.data(), size_t(std::min<int64_t>(left, int64_t(buffer.size()))));
        if (n <= 0) break;
        left -= n;
    }
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    limit.writing = std::chrono::duration<double>(std::chrono::steady_clock::now() - writeStart).count();
    ::remove(out.c_str());
    return limit;
}

// How many entries of our archive are larger than zlib's level 9 output of
// their file (-1 when the archive cannot be read).
int entriesLargerThanZlib(const std::string& archive, const std::string& root)
{
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetZipFileName(archive); // reads its directory
    if (zm.DirEntries().empty()) return -1;
    int larger = 0;
    for (const auto& e : zm.DirEntries())
        if (e->PackedSize > testkit::zlibNineSize(testkit::readFile(root + "/" + e->EntryName))) ++larger;
    return larger;
}

// A true-colour texture of about megabytes MB (a gradient with noise, as
// texture() makes), written in stretches.
void writeLargeTexture(const std::string& path, int megabytes)
{
    std::mt19937 rng(1024);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    const std::string tile = texture(rng);
    std::string stretch;
    for (int64_t written = 0; written < int64_t(megabytes) * 1000000; written += int64_t(stretch.size())) {
        stretch = tile.substr(18);
        for (char& c : stretch) c = char(c + int(rng() % 5));
        std::fwrite(stretch.data(), 1, stretch.size(), f);
    }
    std::fclose(f);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && !std::strcmp(argv[1], "--pack-with-add"))
        return packWithAdd(argv[2], argv[3], argv[4], std::atoi(argv[5]), argv[6]);
    int files = 300, runs = 3, level = 9, megabytes = 1024;
    bool oursOnly = false;
    std::string set = "maps", make, dll = ZIPDLL_DIR, keep;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc) files = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--level") && i + 1 < argc) level = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--megabytes") && i + 1 < argc) megabytes = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--set") && i + 1 < argc) set = argv[++i];
        else if (!std::strcmp(argv[i], "--ours-only")) oursOnly = true;
        else if (!std::strcmp(argv[i], "--make") && i + 1 < argc) make = argv[++i];
        else if (!std::strcmp(argv[i], "--dll") && i + 1 < argc) dll = std::filesystem::absolute(argv[++i]).string();
        else if (!std::strcmp(argv[i], "--keep") && i + 1 < argc) keep = argv[++i];
    }
    testkit::TempDir dir;
    const std::string root = (make.empty() ? dir.path() : make) + "/kingpin";
    std::vector<std::string> lines;
    int64_t total = 0;
    auto add = [&](const std::string& rel, const std::string& data) {
        testkit::writeFile(root + rel, data);
        lines.push_back(rel);
        total += int64_t(data.size());
    };
    if (set == "maps") {
        // One large map, two thirds textures, the rest sounds.
        std::mt19937 rng(12345);
        add("/main/maps/pack.bsp", bsp(rng, 11u << 20));
        for (int i = 1; i < files; ++i) {
            if (i % 3 != 0) add("/main/textures/pack/t" + std::to_string(i) + ".tga", texture(rng));
            else add("/main/sound/pack/s" + std::to_string(i) + ".wav", sound(rng));
        }
    } else if (set == "photos") {
        // Two thirds textures, the rest sounds.
        const std::vector<std::string> tex = photoTextures(files - files / 3), snd = speechSounds(files / 3);
        if (int(tex.size() + snd.size()) < files) {
            std::fprintf(stderr, "bench_pack: the photos set needs djpeg, %s/*.jpg and %s/*.wav (bench/packages.txt)\n",
                         PhotoDir, SpeechDir);
            return 2;
        }
        for (size_t i = 0; i < tex.size(); ++i) add("/main/textures/photo/p" + std::to_string(i) + ".tga", tex[i]);
        for (size_t i = 0; i < snd.size(); ++i) add("/main/sound/speech/s" + std::to_string(i) + ".wav", snd[i]);
    } else if (set == "patterns") {
        // Every compiled map of the shared corpus, then two thirds textures,
        // the rest sounds.
        std::mt19937 rng(4096);
        std::vector<std::string> maps;
        if (const std::string corpus = testkit::corpusDir(); !corpus.empty()) maps = filesIn(corpus + "/bsp", ".bsp");
        if (maps.empty()) std::fprintf(stderr, "bench_pack: no shared corpus: the patterns set has no real map\n");
        for (const std::string& m : maps) add("/main/maps/" + m.substr(m.rfind('/') + 1), testkit::readFile(m));
        for (int i = int(maps.size()); i < files; ++i) {
            if (i % 3 != 0) add("/main/textures/tiles/t" + std::to_string(i) + ".tga", patternTexture(rng));
            else add("/main/sound/tones/s" + std::to_string(i) + ".wav", toneWithNoise(rng));
        }
    } else if (set == "real") {
        // Every file of the shared corpus, as mappers made them.
        const std::string corpus = testkit::corpusDir();
        for (const char* folder : {"bsp", "map", "kingpin", "ico"})
            for (const char* suffix : {".bsp", ".map", ".ico"})
                for (const std::string& f :
                     corpus.empty() ? std::vector<std::string>{} : filesIn(corpus + "/" + folder, suffix))
                    add("/main/" + std::string(folder) + "/" + f.substr(f.rfind('/') + 1), testkit::readFile(f));
        if (lines.empty()) {
            std::fprintf(stderr, "bench_pack: no shared corpus: the real set is empty\n");
            return 2;
        }
        files = int(lines.size());
    } else if (set == "large") {
        const std::string rel = "/main/textures/large/huge.tga";
        testkit::writeFile(root + rel, "");
        writeLargeTexture(root + rel, megabytes);
        lines.push_back(rel);
        total = fileSize(root + rel);
        files = 1;
    } else {
        std::fprintf(stderr, "bench_pack: unknown set %s (maps, photos, patterns, real or large)\n", set.c_str());
        return 2;
    }
    if (!make.empty()) return 0;
    std::vector<std::string> relative;
    for (const std::string& l : lines) relative.push_back(l.substr(1));
    std::printf("%s: %d files, %.1f MB; median of %d runs\n", set.c_str(), files, total / 1e6, runs);

    struct Tool {
        std::string name;
        std::function<Outcome(const std::string& out)> run;
    };
    const std::string list = dir.path() + "/list.txt";
    {
        std::ofstream l(list);
        for (const std::string& line : lines) l << line << '\n';
    }
    std::vector<Tool> tools = {
        {"TZipMaster Add (level " + std::to_string(level) + ")",
         [&](const std::string& out) {
             return runCommand(root,
                               {"/proc/self/exe", "--pack-with-add", root, list, out, std::to_string(level), dll});
         }},
        {"zip -9",
         [&](const std::string& out) {
             std::vector<std::string> argv = {"zip", "-q", "-9", out};
             argv.insert(argv.end(), relative.begin(), relative.end());
             return runCommand(root, argv);
         }},
        {"7z a -tzip -mx=9",
         [&](const std::string& out) {
             std::vector<std::string> argv = {"7z", "a", "-bd", "-tzip", "-mx=9", out};
             argv.insert(argv.end(), relative.begin(), relative.end());
             return runCommand(root, argv);
         }},
    };
    if (set == "large") tools.pop_back(); // 7z: many minutes for one file
    // The packers take turns, run by run: this virtual machine has spells of
    // seconds in which a processor runs a third slower, and runs taken one
    // packer after the other put a spell on one packer only.
    std::vector<std::vector<Outcome>> outcomes(tools.size());
    for (int r = 0; r < runs; ++r)
        for (size_t t = 0; t < tools.size(); ++t) {
            if (oursOnly && t > 0) continue;
            const std::string out = dir.path() + (t == 0 ? "/ours.zip" : "/out.zip");
            ::remove(out.c_str());
            Outcome o = tools[t].run(out);
            o.bytes = fileSize(out);
            outcomes[t].push_back(o);
        }
    std::printf("| packer | wall time | processor time | archive | peak memory |\n|---|---|---|---|---|\n");
    for (size_t t = 0; t < tools.size(); ++t) {
        if (outcomes[t].empty()) continue;
        std::sort(outcomes[t].begin(), outcomes[t].end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
        const Outcome& m = outcomes[t][outcomes[t].size() / 2];
        std::printf("| %s | %.3f s | %.2f s | %.2f MB%s | %.1f MB |\n", tools[t].name.c_str(), m.seconds, m.cpuSeconds,
                    m.bytes / 1e6, m.ok ? "" : " (FAILED)", m.peakKiB / 1024.0);
    }
    const std::string ours = dir.path() + "/ours.zip";
    std::error_code error;
    if (!keep.empty()) std::filesystem::copy_file(ours, keep, std::filesystem::copy_options::overwrite_existing, error);
    if (level == 9) {
        const int larger = entriesLargerThanZlib(ours, root);
        std::printf("entries larger than zlib's level 9 makes them: %d of %zu\n", larger, lines.size());
        const Limit limit = limitFor(root, relative, fileSize(ours), dir.path());
        std::printf(
            "limit: %.3f s (encoders %.2f s of processor time on %d processors, longest file %.2f s, "
            "reading %.2f s, writing with fsync %.2f s)\n",
            limit.seconds(), limit.encoders, limit.processors, limit.longest, limit.reading, limit.writing);
    }
    return 0;
}
