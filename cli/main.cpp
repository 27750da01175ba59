// trovelin-cli: the program's core without a window, for scripts and tests.
#include "AppDir.h"
#include "Commands.h"
#include "LsCommand.h"
#include "PackCommand.h"
#include "SfxCommand.h"
#include "Signals.h"

#include <CLI/CLI.hpp>

#ifdef _WIN32
#include "platform/win/Wide.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#include <algorithm>
#include <exception>
#include <iostream>
#include <string_view>

namespace {

// The type of run also picks the overload: runLs, runSfx and runStockLists have a second form with
// streams, and only the one-argument form fits this pointer.
struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>&);
};

const Command Commands[] = {
    {"list", "list the custom files that maps use", cli::runList},
    {"ls", "list the entries of a ZIP archive", cli::runLs},
    {"pack", "pack the custom files of maps into a ZIP archive", cli::runPack},
    {"readme", "print the release notes of maps", cli::runReadme},
    {"sfx", "turn a ZIP archive into a self-extracting program", cli::runSfx},
    {"stock-lists", "build the stock lists from the game's .pak archives", cli::runStockLists},
    {"verify", "check a release as a player's game loads it", cli::runVerify},
};

#ifdef _WIN32
// The words as UTF-8, as the program keeps all text: main()'s are in the
// ANSI code page, which cannot hold every file name.
std::vector<std::string> utf8Arguments()
{
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> words;
    for (int i = 0; wide && i < count; ++i) words.push_back(platform::narrow(wide[i]));
    ::LocalFree(wide);
    return words;
}
#endif

} // namespace

// Before the command runs, only memory and CLI11's set-up of the constant
// names above can throw; std::terminate is the end for those.
int main(int argc, char** argv) // NOLINT(bugprone-exception-escape)
{
    cli::stopCleanlyOnSignals(); // before any other thread starts
#ifdef _WIN32
    // What is printed is UTF-8, for the console too, and lines end in LF as
    // on every system, so a script reads the same bytes everywhere.
    ::SetConsoleOutputCP(CP_UTF8);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    std::vector<std::string> words = utf8Arguments();
    std::vector<char*> pointers;
    for (std::string& word : words) pointers.push_back(word.data());
    argc = int(pointers.size());
    argv = pointers.data();
#endif
    CLI::App app{"", "trovelin-cli"};
    app.get_formatter()->label("Usage", "usage");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.footer(
        "Run 'trovelin-cli COMMAND --help' for a command's options. Results go to\n"
        "stdout, messages to stderr. Exit code: 0 done, 1 failed, 2 done with\n"
        "problems the messages name, 128 + N stopped by signal N (Ctrl+C: 130).");
    app.set_version_flag("--version", "trovelin-cli " TROVELIN_VERSION);
    app.allow_extras();                     // an unknown command is named below
    app.allow_windows_style_options(false); // "/x" is a path, not an option
    cli::addAppDirOption(app);
    for (const Command& command : Commands) app.add_subcommand(command.name, command.summary)->group("Commands");

    // This parser reads only --app-dir and the command's name; the command
    // parses the words after it itself, so that each one's --help and -- are
    // its own.
    int at = 1;
    while (at < argc && std::string_view(argv[at]).rfind("--app-dir", 0) == 0)
        at += std::string_view(argv[at]) == "--app-dir" ? 2 : 1;
    at = std::min(at, argc);
    std::vector<std::string> first(argv + 1, argv + std::min(argc, at + 1));
    std::reverse(first.begin(), first.end()); // as CLI11 takes them
    const std::string word = at < argc ? argv[at] : "";
    try {
        app.parse(first);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        // The tool's own help, not that of a command named after the error.
        std::cerr << "trovelin-cli: " << e.what() << "\n"
                  << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
        return 1;
    }
    const Command* chosen = nullptr;
    for (const Command& command : Commands)
        if (app.got_subcommand(command.name)) chosen = &command;
    if (!chosen) {
        std::cerr << "trovelin-cli: " << (word.empty() ? "no command given" : "unknown command '" + word + "'") << "\n"
                  << app.help();
        return 1;
    }
    try {
        return chosen->run({argv + at + 1, argv + argc});
    } catch (const std::exception& e) {
        std::cerr << "trovelin-cli: " << e.what() << '\n';
        return 1;
    }
}
