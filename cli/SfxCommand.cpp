#include "SfxCommand.h"

#include "packaging/PackRun.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <iostream>

namespace cli {

namespace {

const char* const SfxUsage =
    "usage: trovelin-cli sfx ZIP\n"
    "\n"
    "Turns the archive into a self-extracting Windows program of the same name\n"
    "with the extension .exe, with the installer settings of trovelin.ini in the\n"
    "working directory ([SFX]: Caption, Message, MessageType, CommandLine,\n"
    "OverwriteMode, Icon). The stub ZIPSFX.BIN is looked for where the SFXPath\n"
    "default says, in the working directory, beside the program, in the\n"
    "installed data folder (share/trovelin under the program's prefix) and in\n"
    "/usr/share/trovelin. The archive goes to the trash. Prints the program's\n"
    "name; exit code 1 on failure.\n";

} // namespace

int runSfx(const std::vector<std::string>& args) { return runSfx(args, std::cout, std::cerr); }

int runSfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
        err << SfxUsage;
        return 1;
    }
    const std::string appDir = platform::currentDirectory();
    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    zm.SetSFXCaption("Install Kingpin Map");
    zm.OnMessage = [&err](zipmaster::TZipMaster*, int32_t, const std::string& text) { err << text << "\n"; };
    if (!zipmaster::TZipMaster::IsExistingFile(args[0])) {
        err << "trovelin-cli sfx: no such file: " << args[0] << "\n";
        return 1;
    }
    zm.SetZipFileName(args[0]);
    return convertWithSettings(zm, appDir, out, err);
}

int convertWithSettings(zipmaster::TZipMaster& zm, const std::string& appDir, std::ostream& out, std::ostream& err)
{
    int result = 0;
    try {
        result = packaging::convertToProgram(zm, platform::IniFile(platform::besideProgram(appDir, "trovelin.ini")), appDir);
    } catch (const std::exception& e) {
        err << "trovelin-cli sfx: " << e.what() << "\n";
        return 1;
    }
    if (result != 0) {
        err << "trovelin-cli sfx: BuildSFX failed with code " << result;
        if (!zm.SFXFailureReason().empty()) err << ": " << zm.SFXFailureReason();
        err << "\n";
        return 1;
    }
    out << zm.ZipFileName() << "\n";
    return 0;
}

} // namespace cli
