#pragma once
// The application folder of this run: where trovelin.ini and the stock
// lists are read (and stock-lists writes by default). The working directory
// unless --app-dir names another, so that the tool can be run from anywhere.
#include <CLI/CLI.hpp>

#include <string>

namespace cli {

// The folder --app-dir gave, else the working directory.
std::string appDirectory();

// --app-dir DIR for app's parser: it must be a folder, and sets what
// appDirectory() gives.
void addAppDirOption(CLI::App& app);

// "no stock lists in DIR (skys.txt, ... missing), ..." when one of the
// three is not in dir, naming those and how to build them; empty when all
// are there (or cannot be looked for: reading them then says why).
std::string missingStockLists(const std::string& dir);

} // namespace cli
