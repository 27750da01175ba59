#pragma once
// The sub-commands of trovelin-cli. Each takes the words after its name and
// returns the exit code: 0 done, 1 failed, 2 done but the user must look at
// what was said on stderr.
#include <ostream>
#include <string>
#include <vector>

namespace verify {
struct Report;
}

namespace cli {

int runList(const std::vector<std::string>& args);

// readme [--install DIR] [list options] MAP...: the maps' release notes.
int runReadme(const std::vector<std::string>& args);

// stock-lists [--from INSTALL] [-o DIR]: the stock lists from the game's .pak
// archives, of the settings' install folder when --from is not given.
int runStockLists(const std::vector<std::string>& args);
int runStockLists(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// verify RELEASE [--install DIR] [--paks NAME,...] [--json]: the release
// checked as a player's game loads it (verify/).
int runVerify(const std::vector<std::string>& args);
int runVerify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The report as verify prints it: a line per finding and note (kind, path,
// map, why, tab-separated), the game's lines, the summary.
void printReport(const verify::Report& report, std::ostream& out);

} // namespace cli
