#pragma once
// Outside programs run by the benchmarks: our own CLI and the tools it is
// measured against, each a child process.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

struct ChildRun {
    int exitCode = -1;  // -1: it could not be started, or a signal ended it
    double seconds = 0; // from start to exit
    double peakMB = 0;  // its maximum resident set, when asked for
};

// Runs argv (argv[0] looked up in PATH when it has no slash) in cwd, or in
// the benchmark's own folder when cwd is empty, its output into the file out.
// (GNU grep stops at its first match when its output is /dev/null.)
//
// The peak memory is measured by GNU time, which starts the command from a
// process of its own: a child the benchmark itself starts counts what the
// benchmark held as its own until the exec (posix_spawn shares the
// benchmark's memory until then, fork copies it), hundreds of megabytes
// here after the maps were made.
inline ChildRun runChild(const std::vector<std::string>& argv, const std::string& cwd = {},
                         const std::string& out = "/dev/null", bool peakMemory = false)
{
    std::string peakFile;
    std::vector<std::string> command;
    if (peakMemory) {
        char name[] = "/tmp/bench-peak-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        peakFile = name;
        command = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    }
    command.insert(command.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc == 0 && ::waitpid(pid, &status, 0) == pid) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (peakMemory) {
        // The last line: before it, GNU time says a status other than 0.
        std::ifstream in(peakFile);
        std::string line, last;
        while (std::getline(in, line))
            if (!line.empty()) last = line;
        run.peakMB = std::atof(last.c_str()) / 1024.0;
        ::unlink(peakFile.c_str());
    }
    return run;
}

} // namespace bench
