#pragma once
#include <string>
#include <vector>

namespace cli {

// trovelin-cli pack -o ARCHIVE [--install DIR] [list options] MAP... [--insert FILE...]
int runPack(const std::vector<std::string>& args);

} // namespace cli
