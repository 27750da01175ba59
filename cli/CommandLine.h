#pragma once
// The commands' option parsing, on CLI11: each command builds its parser with
// commandParser, which prints the usage line first and the command's prose
// after the options, and parses with parseArguments, which turns --help and
// misuse into the tool's exit codes.
#include "maps/MapIntake.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Configures app, named "trovelin-cli COMMAND", for a command: about is the
// prose --help shows after the options. An option given twice keeps the last
// value, as a script that appends to a command line expects.
void commandParser(CLI::App& app, const std::string& about);

// Parses args (the words after the command's name). Empty when the command
// should run; else its exit code: 0 after --help (on out), 1 after misuse
// (the reason and the usage line on err).
std::optional<int> parseArguments(CLI::App& app, const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

// What the maps' analysis lists, shared by list and pack: --no-textures,
// --no-sounds, --no-sky, --no-bsp, --map, --deep, --follow and the install folder.
void addIntakeOptions(CLI::App& app, maps::IntakeOptions& options, std::string& install);

} // namespace cli
