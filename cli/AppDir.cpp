/*
 * Keeps the --app-dir choice in one process-wide optional, which the option's callback sets during
 * parsing and appDirectory() reads. Until then appDirectory() gives the working directory, so a
 * command must parse its arguments before asking for the folder.
 */
#include "AppDir.h"

#include "maps/StockLists.h"
#include "platform/Paths.h"

#include <filesystem>
#include <optional>

namespace cli {

namespace {

std::optional<std::string>& given()
{
    static std::optional<std::string> dir;
    return dir;
}

} // namespace

std::string appDirectory() { return given() ? *given() : platform::currentDirectory(); }

void addAppDirOption(CLI::App& app)
{
    app.add_option("--app-dir",
                   "the folder of trovelin.ini and the stock lists;\n"
                   "default the working directory")
        ->type_name("DIR")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->each([](const std::string& dir) { given() = dir; });
}

std::string missingStockLists(const std::string& dir)
{
    std::string missing;
    for (const char* name : maps::StockListNames) {
        std::error_code error;
        // exists() runs first and fills error: a name is passed over when it is found or when the
        // lookup itself failed. A file that is merely absent gives false with no error and is
        // listed.
        if (std::filesystem::exists(platform::besideProgram(dir, name), error) || error) continue;
        missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (missing.empty()) return {};
    return "no stock lists in " + dir + " (" + missing +
           " missing), so every file the game ships would count as custom: build them with 'trovelin-cli "
           "stock-lists', or give --app-dir with the folder that holds them";
}

} // namespace cli
