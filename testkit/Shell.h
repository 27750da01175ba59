#pragma once
// Shell commands for the tests and benchmarks: one run as a user would type
// it, a word quoted for it, and whether a program is installed. The shell is
// /bin/sh, and cmd.exe on Windows.
#include <string>
#include <string_view>

namespace testkit {

// s as one word of a POSIX shell, whatever it holds: in single quotes, each
// single quote written as '\''. On Windows one argument as a program's
// command line is split (in double quotes, a quote as \" and the
// backslashes before it doubled).
std::string shellQuote(std::string_view s);

// Runs command with the shell, what it prints on stdout and stderr together
// in output; its exit code, or -1 when it could not start or did not exit.
int runShell(const std::string& command, std::string& output);
// The same, the other way round: what it printed, its exit code in exitCode.
std::string runShell(const std::string& command, int& exitCode);

// Whether name is a program the shell finds (on Windows, on the PATH, with
// or without ".exe").
bool haveProgram(const std::string& name);

} // namespace testkit
