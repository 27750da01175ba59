/*
 * Runs a command line through the system's shell and collects what it prints, quotes a word so
 * that it survives such a line, and looks for programs. Windows goes through CreateProcessW and a
 * pipe of its own, the other systems through popen. Both read the output to its end before they
 * wait for the process, since a child blocked on a full pipe would never exit.
 */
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
    // A run of backslashes is held back until the character after it is known. In a\"b the run is
    // 1, so 2 * 1 + 1 = 3 backslashes go before the quote; in a\b the single one is copied as it
    // is.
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
    // Both streams into one pipe, which cmd.exe's own "2>&1" does not do for
    // every command; /s takes what is between the outer quotes as it is.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return -1;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring line = widen("cmd.exe /d /s /c \"" + command + "\"");
    const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                          nullptr, &startup, &process);
    ::CloseHandle(writeEnd); // the child holds its own: the pipe ends when it does
    if (!started) {
        ::CloseHandle(readEnd);
        return -1;
    }
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) output.append(buffer, n);
    ::CloseHandle(readEnd);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool exited = ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return exited ? int(code) : -1;
}

bool haveProgram(const std::string& name)
{
    wchar_t found[MAX_PATH];
    // The extension is added only to a name that has none. A result too long for found gives the
    // size needed, which is above 0 as well, so the answer holds either way.
    return ::SearchPathW(nullptr, widen(name).c_str(), L".exe", MAX_PATH, found, nullptr) > 0;
}

#else

std::string shellQuote(std::string_view s)
{
    std::string out = "'";
    // Nothing is special between single quotes, but a single quote cannot stand there: it closes
    // them, adds an escaped quote and opens them again, so it's becomes 'it'\''s'.
    for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

int runShell(const std::string& command, std::string& output)
{
    output.clear();
    // The parentheses make 2>&1 cover a whole list such as a && b, not just its last command.
    FILE* pipe = ::popen(("(" + command + ") 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A shell ended by a signal has no exit code and gives -1.
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool haveProgram(const std::string& name)
{
    std::string ignored;
    // command -v prints where it found the name, which is not wanted here, and exits with 0 only
    // when it found one. It knows the shell's builtins too.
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
