// Packs a generated map pack with Add and the real compression library, and
// the same files with Info-ZIP's zip -9 and 7z -mx=9, side by side: wall
// time, archive size and peak memory of each (each run in a child process,
// its peak read from the child's resource usage).
//
//   bench_pack [--files N] [--runs R] [--ours-only]
#include "ZipMstr.h"
#include "testkit/Fixtures.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Outcome {
    double seconds;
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

template <class F>
Outcome inChild(F body)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {s, ru.ru_maxrss, 0, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

Outcome runCommand(const std::string& dir, const std::vector<std::string>& argv)
{
    return inChild([&] {
        if (::chdir(dir.c_str()) != 0) return 127;
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (!freopen("/dev/null", "w", stdout)) return 127;
        ::execvp(args[0], args.data());
        return 127;
    });
}

} // namespace

int main(int argc, char** argv)
{
    int files = 300, runs = 3;
    bool oursOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--files") && i + 1 < argc) files = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) runs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--ours-only")) oursOnly = true;
    }
    testkit::TempDir dir;
    const std::string root = dir.path() + "/kingpin";
    std::mt19937 rng(12345);
    std::vector<std::string> lines;
    int64_t total = 0;
    // One large map, two thirds textures, the rest sounds.
    {
        const std::string map = bsp(rng, 11u << 20);
        testkit::writeFile(root + "/main/maps/pack.bsp", map);
        total += int64_t(map.size());
    }
    lines.push_back("/main/maps/pack.bsp");
    for (int i = 1; i < files; ++i) {
        const bool tex = i % 3 != 0;
        const std::string rel = tex ? "/main/textures/pack/t" + std::to_string(i) + ".tga"
                                    : "/main/sound/pack/s" + std::to_string(i) + ".wav";
        const std::string data = tex ? texture(rng) : sound(rng);
        testkit::writeFile(root + rel, data);
        lines.push_back(rel);
        total += int64_t(data.size());
    }
    std::vector<std::string> relative;
    for (const std::string& l : lines) relative.push_back(l.substr(1));
    std::printf("%d files, %.1f MB; median of %d runs\n", files, total / 1e6, runs);

    struct Tool {
        const char* name;
        std::function<Outcome(const std::string& out)> run;
    };
    const std::string dll = ZIPDLL_DIR;
    const std::vector<Tool> tools = {
        {"TZipMaster Add (libdeflate 9)",
         [&](const std::string& out) {
             return inChild([&] {
                 zipmaster::TZipMaster zm;
                 zm.SetUnattended(true);
                 zm.SetDLLDirectory(dll);
                 zm.SetAddOptions({zipmaster::AddDirNames});
                 zm.SetAddCompLevel(9);
                 zm.SetRootDir(root);
                 zm.SetZipFileName(out);
                 zm.FSpecArgs() = lines;
                 zm.Add();
                 return zm.ExecResult() == int32_t(lines.size()) ? 0 : 1;
             });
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
    std::printf("| packer | wall time | archive | peak memory |\n|---|---|---|---|\n");
    for (const Tool& t : tools) {
        if (oursOnly && &t != &tools.front()) continue;
        std::vector<Outcome> outcomes;
        for (int r = 0; r < runs; ++r) {
            const std::string out = dir.path() + "/out.zip";
            ::remove(out.c_str());
            Outcome o = t.run(out);
            o.bytes = fileSize(out);
            outcomes.push_back(o);
        }
        std::sort(outcomes.begin(), outcomes.end(), [](auto& a, auto& b) { return a.seconds < b.seconds; });
        const Outcome& m = outcomes[outcomes.size() / 2];
        std::printf("| %s | %.2f s | %.2f MB%s | %.1f MB |\n", t.name, m.seconds, m.bytes / 1e6, m.ok ? "" : " (FAILED)",
                    m.peakKiB / 1024.0);
    }
    return 0;
}
