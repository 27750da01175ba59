#include "SfxCommand.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace cli {

namespace {

const char* const SfxUsage =
    "usage: trovelin-cli sfx ZIP\n"
    "\n"
    "Turns the archive into a self-extracting Windows program of the same name\n"
    "with the extension .exe, with the installer settings of trovelin.ini in the\n"
    "working directory ([SFX]: Caption, Message, MessageType, CommandLine,\n"
    "OverwriteMode, Icon). The stub ZIPSFX.BIN is looked for where the SFXPath\n"
    "default says, in the working directory and beside the program. The archive\n"
    "goes to the trash. Prints the program's name; exit code 1 on failure.\n";

zipmaster::TIcon loadIcon(const std::string& path)
{
    std::ifstream in(platform::resolveCaseInsensitive(path), std::ios::binary);
    if (!in) throw std::runtime_error("Cannot open file " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An icon file: reserved 0, type 1, at least one image, and its directory inside the file.
    const bool valid = bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0 &&
                       (bytes[4] | bytes[5] << 8) > 0 && bytes.size() >= 6u + 16u * size_t(bytes[4] | bytes[5] << 8);
    if (!valid) throw std::runtime_error("Icon image is not valid");
    zipmaster::TIcon icon;
    icon.SetBytes(std::move(bytes));
    return icon;
}

} // namespace

void assignSfxValues(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir)
{
    zm.SetSFXCaption(ini.readString("SFX", "Caption", "Install Kingpin Map"));
    const std::string message = ini.readString("SFX", "Message", "<none>");
    if (message != "<none>") {
        const std::string type = ini.readString("SFX", "MessageType", "Standard");
        const std::string prefix = type == "Information" ? "\x01" : type == "Confirmation" ? "\x02" : "";
        zm.SetSFXMessage(prefix + message);
    }
    const std::string command = ini.readString("SFX", "CommandLine", "<none>");
    if (command != "<none>") zm.SetSFXCommandLine(command);
    const std::string mode = ini.readString("SFX", "OverwriteMode", "Confirm");
    if (mode == "Confirm") zm.SetSFXOverWriteMode(zipmaster::OvrConfirm);
    else if (mode == "Always") zm.SetSFXOverWriteMode(zipmaster::OvrAlways);
    else if (mode == "Never") zm.SetSFXOverWriteMode(zipmaster::OvrNever);
    const std::string icon = ini.readString("SFX", "Icon", "sfx");
    if (icon == "trovelin") zm.SetSFXIcon(loadIcon(platform::joinPath(appDir, "trovelin.ico")));
    else if (icon != "sfx") zm.SetSFXIcon(loadIcon(icon));
}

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
    try {
        assignSfxValues(zm, platform::IniFile(platform::besideProgram(appDir, "trovelin.ini")), appDir);
    } catch (const std::exception& e) {
        err << "trovelin-cli sfx: " << e.what() << "\n";
        return 1;
    }
    const int result = zm.BuildSFX();
    if (result != 0) {
        err << "trovelin-cli sfx: BuildSFX failed with code " << result << "\n";
        return 1;
    }
    out << zm.ZipFileName() << "\n";
    return 0;
}

} // namespace cli
