/*
 * Converts a ZIP archive into a self-extracting program. runSfx sets up a component from the
 * command line and checks the archive, while convertWithSettings does the conversion on a
 * component that already names its archive, so that pack can call it right after packing. The
 * component carries the state between the steps: its file name is the archive before the
 * conversion and the program after it. Reasons for a failure go to err, the program's name to out.
 */
#include "SfxCommand.h"

#include "AppDir.h"
#include "ArchiveCheck.h"
#include "CommandLine.h"
#include "Signals.h"

#include "packaging/PackRun.h"
#include "packaging/SfxFailure.h"
#include "packaging/SfxSettings.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <iostream>

namespace cli {

namespace {

const char* const SfxAbout =
    "Turns the archive into a self-extracting Windows program of the same name\n"
    "with the extension .exe, with the installer settings of trovelin.ini in the\n"
    "application folder (--app-dir, default the working directory) ([SFX]:\n"
    "Caption, Message, MessageType, CommandLine, OverwriteMode, Icon). The stub\n"
    "ZIPSFX.BIN is looked for where the SFXPath default says, in the working\n"
    "directory, beside the program, in the installed data folder (share/trovelin\n"
    "under the program's prefix) and in /usr/share/trovelin. The archive goes to\n"
    "the trash. Prints the program's name; exit code 1 on failure.\n";

} // namespace

int runSfx(const std::vector<std::string>& args) { return runSfx(args, std::cout, std::cerr); }

int runSfx(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string archive;
    CLI::App app{"", "trovelin-cli sfx"};
    commandParser(app, SfxAbout);
    app.add_option("ZIP", archive, "the archive to convert")->required()->type_name("");
    if (const auto code = parseArguments(app, args, out, err)) return *code;
    const std::string appDir = appDirectory();
    zipmaster::TZipMaster zm;
    packaging::setUpForPacking(zm);
    zm.SetUnattended(true);
    // Set before the check below, which already works in zm, so that messages given while reading
    // are shown too.
    zm.OnMessage = [&err](zipmaster::TZipMaster*, int32_t, const std::string& text) { err << text << "\n"; };
    // The check reads the archive's directory in zm, which the conversion
    // then works from: 65,535 entries are read once, not twice.
    if (const std::string why = notAnArchive(archive, zm); !why.empty()) {
        err << "trovelin-cli sfx: " << archive << ' ' << why << "; nothing converted\n";
        return 1;
    }
    if (!zipmaster::TZipMaster::IsExistingFile(archive)) {
        err << "trovelin-cli sfx: no such file: " << archive << "\n";
        return 1;
    }
    if (zm.ZipFileName().empty()) zm.SetZipFileName(archive); // no plain file: the component decides
    return convertWithSettings(zm, appDir, out, err);
}

int convertWithSettings(zipmaster::TZipMaster& zm, const std::string& appDir, std::ostream& out, std::ostream& err)
{
    // The conversion writes NAME.exe beside NAME.zip (any other name it refuses).
    const std::string& zip = zm.ZipFileName();
    // The last four characters are cut whatever their case: "pak.ZIP" gives "pak.exe".
    if (platform::endsWithIgnoringCase(zip, ".zip")) removeTempsOnStop(zip.substr(0, zip.size() - 4) + ".exe");
    const platform::IniFile ini(platform::besideProgram(appDir, "trovelin.ini"));
    // Whether the component said why, for the words of a failure.
    bool messageShown = false;
    const zipmaster::TMessageEvent show = zm.OnMessage;
    // This handler refers to locals of this function, so each way out below puts the caller's
    // handler back first; left in place, it would be called with dead references by a later use of
    // zm, such as another message after pack's conversion.
    zm.OnMessage = [&](zipmaster::TZipMaster* sender, int32_t code, const std::string& text) {
        messageShown = true;
        if (show) show(sender, code, text);
    };
    int result = 0;
    try {
        // Failure comes in two ways: as an exception, or as a code other than 0, which is dealt
        // with after the caller's handler is back.
        result = packaging::convertToProgram(zm, ini, appDir);
    } catch (const packaging::NoIconFile& e) {
        // The settings' own message does not say which file is no icon.
        zm.OnMessage = show;
        err << "trovelin-cli sfx: the icon " << e.file << " is no icon file: " << e.what() << "; nothing converted\n";
        return 1;
    } catch (const std::exception& e) {
        zm.OnMessage = show;
        err << "trovelin-cli sfx: " << e.what() << "; nothing converted\n";
        return 1;
    }
    zm.OnMessage = show;
    if (result != 0) {
        // The settings are read again only to name the icon file in the words of the failure.
        const std::string icon =
            packaging::conversionIconFile(packaging::readSfxSettings(ini, packaging::SfxReader::Conversion), appDir);
        err << "trovelin-cli sfx: " << packaging::conversionFailureText(zm, result, icon, messageShown)
            << "; BuildSFX failed with code " << result;
        if (!zm.SFXFailureReason().empty()) err << ": " << zm.SFXFailureReason();
        err << "\n";
        return 1;
    }
    // On success the component names the new program, which is also what pack --verify then
    // checks.
    out << zm.ZipFileName() << "\n";
    return 0;
}

} // namespace cli
