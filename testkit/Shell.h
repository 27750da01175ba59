#pragma once
// Shell commands for the tests and benchmarks: one run as a user would type
// it, a word quoted for it, and whether a program is installed.
#include <string>
#include <string_view>

namespace testkit {

// s as one word of a POSIX shell, whatever it holds: in single quotes, each
// single quote written as '\''.
std::string shellQuote(std::string_view s);

// Runs command with /bin/sh, what it prints on stdout and stderr together in
// output; its exit code, or -1 when it could not start or did not exit.
int runShell(const std::string& command, std::string& output);
// The same, the other way round: what it printed, its exit code in exitCode.
std::string runShell(const std::string& command, int& exitCode);

// Whether name is a program the shell finds.
bool haveProgram(const std::string& name);

} // namespace testkit
