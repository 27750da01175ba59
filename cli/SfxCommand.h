#pragma once
// trovelin-cli sfx: turns an existing ZIP archive into a self-extracting
// program with the installer settings of trovelin.ini, as "Extract to ZIP..."
// does when "Auto Convert to SFX" carries its check mark.
#include "zipmaster/ZipMstr.h"

#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Converts the archive that zm names with the settings of trovelin.ini in
// appDir, reporting on err; for "sfx" and for "pack --sfx" after its Add.
// Exit code 0 with the program's name on out, 1 with the reason on err (for
// a non-zero result its words, packaging/SfxFailure.h, then "; BuildSFX
// failed with code N", and ": " and the system's reason when it caused it).
int convertWithSettings(zipmaster::TZipMaster& zm, const std::string& appDir, std::ostream& out, std::ostream& err);

// args are the words after "sfx": ZIP. Exit code 0 with the program's name on
// out, 1 with the reason on err.
int runSfx(const std::vector<std::string>& args);
int runSfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace cli
