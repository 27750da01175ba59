// How fast List reads a large central directory, next to two other readers of
// the same file: Info-ZIP's `unzip -l` and Python's zipfile.
//
//   bench_list [--entries N] [--runs R]      default: 65535 and 100000, 7 runs
//
// The archive is made here: N stored entries with names as a map pack has
// them, written by a Unix host with the usual time and owner extra fields.
// Each reader runs R times; the median counts. List and zipfile are timed
// inside their process (zipfile without the interpreter's start-up), unzip as
// the whole program, its listing sent to /dev/null.
#include "BestOf.h"
#include "ZipBuilder.h"
#include "zipmaster/ZipMstr.h"
#include "platform/ScriptedPrompts.h"
#include "testkit/Fixtures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Runs a shell command and gives its wall time, or a negative value when it
// failed to run.
double timeCommand(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double t = bench::secondsSince(start);
    return status == 0 ? t : -1.0;
}

std::string readCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

struct Figure {
    std::string reader;
    long long entriesRead = -1;
    double seconds = -1;
};

std::vector<Figure> measure(int entries, int runs, const std::string& path)
{
    ziptest::ZipLayout layout;
    const std::string extra =
        std::string("UT\x05\x00\x03\x41\x42\x43\x44ux\x0b\x00\x01\x04\xe8\x03\x00\x00\x04\xe8\x03\x00\x00", 24);
    for (int i = 0; i < entries; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "main/textures/set_%03d/tex_%06d.wal", i / 1000, i);
        layout.entries.push_back({.name = name, .data = "WALDATA!", .versionMadeBy = 30, .host = 3, .extra = extra});
    }
    // More than 65,535 entries do not fit the End record's 16-bit count: it
    // holds the count modulo 65,536, as a writer without Zip64 records leaves it.
    testkit::writeFile(path, ziptest::makeZip(layout).bytes);

    std::vector<Figure> figures;
    {
        zipmaster::TZipMaster zm;
        zm.SetUnattended(true);
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            const auto start = std::chrono::steady_clock::now();
            zm.SetZipFileName(path); // runs List
            times.push_back(bench::secondsSince(start));
        }
        figures.push_back({"TZipMaster List", (long long)zm.DirEntries().size(), bench::median(times)});
    }
    {
        std::vector<double> times;
        for (int r = 0; r < runs; ++r) {
            const double t = timeCommand("unzip -l '" + path + "' >/dev/null 2>&1");
            if (t < 0) break;
            times.push_back(t);
        }
        long long read = -1;
        const std::string last = readCommand("unzip -l '" + path + "' 2>/dev/null | tail -1");
        long long bytes = 0;
        if (!last.empty()) std::sscanf(last.c_str(), "%lld %lld", &bytes, &read);
        figures.push_back({"unzip -l (whole program)", read, times.empty() ? -1.0 : bench::median(times)});
    }
    {
        const std::string python =
            "python3 -c \"import sys, time, zipfile, statistics\n"
            "ts = []\n"
            "for _ in range(" +
            std::to_string(runs) +
            "):\n"
            "    t = time.perf_counter(); n = len(zipfile.ZipFile(sys.argv[1]).infolist())\n"
            "    ts.append(time.perf_counter() - t)\n"
            "print(statistics.median(ts), n)\" '" +
            path + "' 2>/dev/null";
        const std::string out = readCommand(python);
        double t = -1;
        long long read = -1;
        if (!out.empty()) std::sscanf(out.c_str(), "%lf %lld", &t, &read);
        figures.push_back({"Python zipfile (in process)", read, t});
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes = {65535, 100000};
    int runs = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--entries") sizes = {std::atoi(argv[i + 1])};
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    }

    platform::ScriptedPrompts prompts;
    platform::PromptsScope scope(prompts);
    testkit::TempDir dir;
    std::printf("%-9s %-28s %12s %10s %14s\n", "entries", "reader", "entries read", "median ms", "us per entry");
    for (const int entries : sizes) {
        for (const Figure& f : measure(entries, runs, dir.file("big.zip"))) {
            if (f.seconds < 0) {
                std::printf("%-9d %-28s %12s %10s %14s\n", entries, f.reader.c_str(), "-", "n/a", "-");
                continue;
            }
            std::printf("%-9d %-28s %12lld %10.1f %14.3f\n", entries, f.reader.c_str(), f.entriesRead,
                        f.seconds * 1000.0, f.entriesRead > 0 ? f.seconds * 1e6 / double(f.entriesRead) : 0.0);
        }
    }
    std::printf("median of %d runs each\n", runs);
    return 0;
}
