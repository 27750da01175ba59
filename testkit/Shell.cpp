#include "Shell.h"

#ifdef _WIN32
#include "platform/win/Wide.h"
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <string>

namespace testkit {

#ifdef _WIN32

using platform::widen;

std::string shellQuote(std::string_view s)
{
    std::string out = "\"";
    size_t backslashes = 0;
    for (const char c : s) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count only before a quote: there each one is doubled.
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\'); // before the closing quote
    return out + "\"";
}

int runShell(const std::string& command, std::string& output)
{
    output.clear();
    // In parentheses, cmd.exe takes the command as it is, whatever quotes it
    // starts or ends with.
    FILE* pipe = ::_wpopen(widen("(" + command + ") 2>&1").c_str(), L"rb");
    if (!pipe) return -1;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    return ::_pclose(pipe);
}

bool haveProgram(const std::string& name)
{
    wchar_t found[MAX_PATH];
    return ::SearchPathW(nullptr, widen(name).c_str(), L".exe", MAX_PATH, found, nullptr) > 0;
}

#else

std::string shellQuote(std::string_view s)
{
    std::string out = "'";
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int runShell(const std::string& command, std::string& output)
{
    output.clear();
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveProgram(const std::string& name)
{
    std::string ignored;
    return runShell("command -v " + shellQuote(name), ignored) == 0;
}

#endif

std::string runShell(const std::string& command, int& exitCode)
{
    std::string output;
    exitCode = runShell(command, output);
    return output;
}

} // namespace testkit
