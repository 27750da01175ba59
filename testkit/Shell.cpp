/*
 * Runs commands through popen and collects what they print. The runShell that fills output does
 * the work; the other overload and haveProgram both go through it.
 */
#include "Shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace testkit {

std::string shellQuote(std::string_view s)
{
    std::string out = "'";
    // Closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int runShell(const std::string& command, std::string& output)
{
    output.clear();
    // The parentheses make the redirection cover the whole command, so in "a; b" the errors of a
    // are caught too.
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string runShell(const std::string& command, int& exitCode)
{
    std::string output;
    exitCode = runShell(command, output);
    return output;
}

bool haveProgram(const std::string& name)
{
    std::string ignored;
    return runShell("command -v " + shellQuote(name), ignored) == 0;
}

} // namespace testkit
