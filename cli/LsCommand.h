#pragma once
// trovelin-cli ls: the central directory of an archive as the archive
// component reads it.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args are the words after "ls": [--json] ARCHIVE. Runs List unattended (the
// caller has installed the prompts) and prints the entries, the prefix size
// and the messages given. Exit code 1 when List failed or the command was
// misused, 0 otherwise.
int runLs(const std::vector<std::string>& args);
int runLs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
