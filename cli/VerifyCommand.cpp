/*
 * Parses the words of the verify command, hands them to verify::verifyRelease and prints the one
 * Report that comes back. The checking itself is done there; the code here chooses the form of the
 * output and the exit code. The report's error is looked at first, and when it is set nothing of
 * the report is printed. Otherwise the same Report goes out as text or as one JSON object, and
 * both carry the same summary. Whether there are findings then decides between exit codes 0 and 2.
 */
#include "Commands.h"

#include "AppDir.h"
#include "CommandLine.h"
#include "Intake.h"

#include "platform/Paths.h"
#include "platform/Printable.h"
#include "verify/Verify.h"

#include <nlohmann/json.hpp>

#include <iostream>

namespace cli {

namespace {

const char* const VerifyAbout =
    "Checks a release (a ZIP or a self-extracting program Trovelin made) as a\n"
    "player's game loads it: the install's main/pak0.pak ... pak9.pak first\n"
    "(--paks picks which a player has; all present by default), then the\n"
    "release's entries under main/ as loose files. Every map of the release\n"
    "(main/maps/*.bsp) is read from the release with the deep scan's rules, and\n"
    "every file it loads is looked for in the release and in the paks.\n"
    "\n"
    "One line per finding, worst first, tab-separated: kind, path, map, why.\n"
    "Kinds: not-a-map (no Kingpin map, BSP version 38, or truncated), missing\n"
    "(neither the release nor the game holds it), case (the release holds it\n"
    "only in another letter case), too-long (a name of 64 bytes or more),\n"
    "shadowed (a pak holds the same name, and the game loads that one),\n"
    "outside (not under main/; text files at the top aside), unused (under\n"
    "main/, no map loads it; text files aside). Then the paks taken, how many\n"
    "files each pak beyond pak0.pak gives, and a summary line.\n"
    "\n"
    "The install folder is --install, else [Path] KingpinInstallPath of\n"
    "trovelin.ini. Exit code 0 no finding, 2 findings, 1 when the release or\n"
    "the game cannot be read.\n"
    "\n"
    "With --against OLD (an older release of the same maps), a map whose bytes\n"
    "differ from OLD's of the same name is the finding changed-map (a server\n"
    "and a player holding the two copies refuse each other: give the new one a\n"
    "new name), and the entries added, removed or changed since OLD follow the\n"
    "findings as notes of those kinds, which leave the exit code as it is.\n";

// ordered_json keeps the keys in the order written here; plain nlohmann::json would sort them by
// name.
nlohmann::ordered_json toJson(const verify::Report& report)
{
    // Starts from array() because a default JSON value is null: a report without findings must
    // print [] there, so a script can loop over it unchecked.
    const auto list = [](const std::vector<verify::Finding>& items) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const verify::Finding& f : items)
            array.push_back({{"kind", verify::kindName(f.kind)}, {"path", f.path}, {"map", f.map}, {"why", f.why}});
        return array;
    };
    // The braces become an object only because every element is a pair that begins with a string.
    // One element of another shape would turn the whole value into an array.
    return {{"game", {{"install", report.install}, {"paks", report.paks}, {"relied_on", report.reliedOn}}},
            {"maps", report.maps},
            {"findings", list(report.findings)},
            {"notes", list(report.notes)},
            {"found_in_release", report.foundInRelease},
            {"found_in_paks", report.foundInPak},
            {"summary", verify::summary(report)}};
}

} // namespace

// rowsText brings its own line ends, while gameLines and the summary come without and get theirs
// here. The order is the one the help text promises: findings and notes, then the paks, then the
// summary.
void printReport(const verify::Report& report, std::ostream& out)
{
    out << verify::rowsText(verify::rows(report));
    for (const std::string& line : verify::gameLines(report)) out << line << '\n';
    out << verify::summary(report) << '\n';
}

int runVerify(const std::vector<std::string>& args) { return runVerify(args, std::cout, std::cerr); }

int runVerify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string release, install, against;
    std::vector<std::string> paks;
    bool json = false;
    CLI::App app{"", "trovelin-cli verify"};
    commandParser(app, VerifyAbout);
    // The empty type name keeps CLI11 from printing its own word for a text value after RELEASE in
    // the help.
    app.add_option("RELEASE", release, "the ZIP archive or self-extracting program")->required()->type_name("");
    app.add_option("--install", install, "the game's install folder (holding main/pak0.pak)")->type_name("DIR");
    // "--paks pak0.pak,pak1.pak" gives two names. Left out, the vector stays empty, which stands
    // for every pak present.
    app.add_option("--paks", paks, "the paks a player has (default: every one present)")
        ->delimiter(',')
        ->type_name("NAME,...");
    app.add_option("--against", against, "an older release of the same maps, to compare with")->type_name("OLD");
    app.add_flag("--json", json, "print one JSON object instead");
    if (const auto code = parseArguments(app, args, out, err)) return *code;

    // An option that was not given arrives as an empty string; for --install the folder then comes
    // from trovelin.ini.
    const verify::Report report = verify::verifyRelease(release, installFolder(install, appDirectory()), paks, against);
    if (!report.error.empty()) {
        err << "trovelin-cli verify: " << platform::escapedText(report.error, true) << '\n';
        return 1;
    }
    // -1 prints everything on one line and false leaves letters beyond ASCII as UTF-8. The replace
    // handler matters for names that are not valid UTF-8: the default one throws, and main() would
    // end with code 1 and no report.
    if (json) out << toJson(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    else printReport(report, out);
    // Notes are not asked about: a release that only has entries added since OLD still ends with
    // 0.
    return report.findings.empty() ? 0 : 2;
}

} // namespace cli
