// trovelin-cli: the program's core without a window, for scripts and tests.
#include "Commands.h"
#include "LsCommand.h"
#include "PackCommand.h"
#include "SfxCommand.h"

#include <exception>
#include <iostream>
#include <map>

namespace {

const char* const Usage =
    "usage: trovelin-cli COMMAND [ARGS...]\n"
    "       trovelin-cli --help | --version\n"
    "\n"
    "Commands:\n"
    "  list   list the custom files that maps use\n"
    "  ls     list the entries of a ZIP archive\n"
    "  pack   pack the custom files of maps into a ZIP archive\n"
    "  sfx    turn a ZIP archive into a self-extracting program\n"
    "  stock-lists  build the stock lists from the game's .pak archives\n"
    "\n"
    "Run 'trovelin-cli COMMAND --help' for a command's options. Results go to\n"
    "stdout, messages to stderr. Exit code: 0 done, 1 failed, 2 done with\n"
    "problems the messages name.\n";

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::cerr << Usage;
        return 1;
    }
    const std::string& command = words[0];
    if (command == "--help" || command == "-h") {
        std::cout << Usage;
        return 0;
    }
    if (command == "--version") {
        std::cout << "trovelin-cli " TROVELIN_VERSION "\n";
        return 0;
    }
    const std::map<std::string, int (*)(const std::vector<std::string>&)> commands = {
        {"list", cli::runList},
        {"ls", cli::runLs},
        {"pack", cli::runPack},
        {"sfx", cli::runSfx},
        {"stock-lists", cli::runStockLists},
    };
    const auto found = commands.find(command);
    if (found == commands.end()) {
        std::cerr << "trovelin-cli: unknown command '" << command << "'\n" << Usage;
        return 1;
    }
    try {
        return found->second({words.begin() + 1, words.end()});
    } catch (const std::exception& e) {
        std::cerr << "trovelin-cli: " << e.what() << '\n';
        return 1;
    }
}
