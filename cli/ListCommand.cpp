#include "AppDir.h"
#include "CommandLine.h"
#include "Commands.h"
#include "Intake.h"

#include "platform/Printable.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <set>

namespace cli {

namespace {

const char* const ListAbout =
    "Adds the maps in order, as \"Open/Add Map...\" does, and prints the custom\n"
    "files as the window lists them, one a line. The stock lists (skys.txt,\n"
    "sounds.txt, textures.txt) are read from the application folder (--app-dir,\n"
    "default the working directory); without them nothing is listed. --deep,\n"
    "--follow and --check need the install folder.\n"
    "\n"
    "With --json one object instead, for scripts: {\"files\": [{\"path\", \"from\":\n"
    "[{\"map\", \"entity\", \"key\", \"model\"}], \"missing\"}], \"warnings\": [...]}.\n"
    "\"from\" holds what --why says, \"missing\" what --check says (null when no\n"
    "install folder is known), \"warnings\" the lines of stderr. Bytes of a name\n"
    "that are not UTF-8 become U+FFFD.\n"
    "\n"
    "Exit code: 0 done, 2 done with messages on stderr (a map's error, a warning of\n"
    "--deep) or files --check found missing, 1 failure or misuse.\n";

// The list as one JSON object: the entries with their sources and whether
// they are missing (null when that cannot be known), and the notices.
void printJson(const maps::MapIntake& intake, const maps::Notices& notices, const std::set<std::string>* missing)
{
    using Json = nlohmann::ordered_json;
    Json files = Json::array();
    for (const std::string& entry : intake.custom) {
        Json from = Json::array();
        if (const auto* sources = intake.sources.find(entry))
            for (const maps::EntrySource& s : *sources)
                from.push_back({{"map", s.map}, {"entity", s.entity}, {"key", s.key}, {"model", s.model}});
        files.push_back({{"path", entry},
                         {"from", std::move(from)},
                         {"missing", missing ? Json(missing->count(entry) != 0) : Json(nullptr)}});
    }
    Json warnings = Json::array();
    for (const maps::Notice& n : notices) warnings.push_back(noticeLine(n));
    std::cout << Json{{"files", std::move(files)}, {"warnings", std::move(warnings)}}.dump(
                     -1, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
}

} // namespace

int runList(const std::vector<std::string>& args)
{
    maps::IntakeOptions options;
    std::vector<std::string> files;
    std::string install;
    bool why = false, check = false, json = false;
    CLI::App app{"", "trovelin-cli list"};
    commandParser(app, ListAbout);
    app.add_option("MAP", files, "the maps (.bsp or .map)")->required()->type_name("");
    app.add_flag("--why", why,
                 "after each file, a tab and what named it: the maps, and\n"
                 "for sounds and skies the entity key (from maps/a.bsp, key\n"
                 "\"noise\")");
    app.add_flag("--check", check,
                 "after each file missing under the install folder, a tab\n"
                 "and \"missing\"; exit code 2 when any is");
    app.add_flag("--json", json, "print one JSON object instead (see below)");
    addIntakeOptions(app, options, install);
    if (const auto code = parseArguments(app, args, std::cout, std::cerr)) return *code;

    const std::string appDir = appDirectory();
    if (options.deep || options.follow || check) {
        install = installFolder(install, appDir);
        if (install.empty()) {
            std::cerr
                << "trovelin-cli list: --deep, --follow and --check need the install folder: give --install or set "
                   "KingpinInstallPath in trovelin.ini\n";
            return 1;
        }
    }

    if (const std::string missing = missingStockLists(appDir); !missing.empty()) {
        std::cerr << "trovelin-cli list: " << missing << "\n";
        return 1;
    }
    // The intake is kept to the end of the process, which frees it as a
    // whole: freed block by block, the lists of 32,000 textures took a third
    // of the command's time. One list a process; held by a static, it is no
    // leak to a checker.
    static maps::MapIntake* const kept = new maps::MapIntake;
    maps::MapIntake& intake = *kept;
    const maps::Notices notices = addMaps(intake, appDir, install, files, options);
    printNotices(notices, std::cerr);
    std::set<std::string> missing;
    // JSON says what is missing whenever it can know.
    if (json) intake.installPath = install = installFolder(install, appDir);
    if (check || (json && !install.empty()))
        for (std::string& entry : intake.missingOnDisk()) missing.insert(std::move(entry));
    if (json) {
        printJson(intake, notices, install.empty() ? nullptr : &missing);
    } else {
        // Written at once: a write per line cost more than making the lines.
        std::string lines;
        for (const std::string& entry : intake.custom) {
            lines += platform::printable(entry);
            if (why) (lines += '\t') += platform::printable(intake.whyListed(entry));
            if (missing.count(entry)) lines += "\tmissing";
            lines += '\n';
        }
        std::cout << lines;
    }
    std::cout.flush();
    if (!std::cout) return 1;
    return notices.empty() && (!check || missing.empty()) ? 0 : 2;
}

} // namespace cli
