#pragma once
// The command line of the program: trovelin [--user-folder] [MAP...].
#include <string>
#include <vector>

struct StartArguments {
    bool userFolder = false;       // --user-folder (UserFolder.h)
    std::vector<std::string> maps; // absolute, in the order given
};

// Reads the arguments Qt left (it takes its own options out first). A map
// named relative to startDir, the folder the user started the program in,
// is made absolute: --user-folder changes the working directory before the
// maps are read. Files that are no map (.bsp, .map) are left out, as a drop
// leaves them; so are other options. After "--" every argument is a file.
StartArguments parseStartArguments(int argc, const char* const* argv, const std::string& startDir);
