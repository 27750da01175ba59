/*
 * Carries the [SFX] settings between the settings file and the archive component, and loads the
 * icon files they name. Reading gives six texts with defaults for missing keys, writing puts them
 * back unchanged, and assignSfxValues translates them into the component's properties before a
 * conversion. Icon loading comes last there, because it is the step that depends on another file
 * and may throw.
 */
#include "SfxSettings.h"

#include "maps/Utf8Path.h"
#include "platform/Error.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <fstream>
#include <iterator>

namespace packaging {

std::vector<uint8_t> loadIconFile(const std::string& path)
{
    // The file is found whatever the case of its name, but errors quote the path as it was given.
    std::ifstream in(maps::utf8Path(platform::resolveCaseInsensitive(path)), std::ios::binary);
    // A folder opens as a stream on some systems but reads nothing: it is no file.
    if (!in || platform::directoryExists(path)) throw platform::Error("Cannot open file " + path);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw platform::Error("Cannot open file " + path);
    // The image count is the little-endian number in bytes 4 and 5: 02 01 means 258. A file under
    // 6 bytes has no complete header and counts as 0.
    const size_t images = bytes.size() >= 6 ? size_t(bytes[4] | bytes[5] << 8) : 0;
    // Each image has a 16-byte directory entry after the 6-byte header, so one image needs at
    // least 22 bytes and three need 54. The images themselves are not examined here.
    const bool valid = bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0 &&
                       images > 0 && bytes.size() >= 6 + 16 * images;
    if (!valid) throw NoIconFile(path);
    return bytes;
}

SfxSettings readSfxSettings(const platform::IniFile& ini, SfxReader reader)
{
    return {ini.readString("SFX", "Caption", DefaultSfxCaption),
            ini.readString("SFX", "Message", "<none>"),
            ini.readString("SFX", "MessageType", "Standard"),
            ini.readString("SFX", "CommandLine", "<none>"),
            ini.readString("SFX", "OverwriteMode", "Confirm"),
            ini.readString("SFX", "Icon", reader == SfxReader::OptionsWindow ? "trovelin" : "sfx")};
}

void writeSfxSettings(platform::IniFile& ini, const SfxSettings& settings)
{
    // An exception from one write ends the function, and the keys after it are not written.
    ini.writeString("SFX", "Caption", settings.caption);
    ini.writeString("SFX", "Message", settings.message);
    ini.writeString("SFX", "MessageType", settings.messageType);
    ini.writeString("SFX", "CommandLine", settings.commandLine);
    ini.writeString("SFX", "OverwriteMode", settings.overwriteMode);
    ini.writeString("SFX", "Icon", settings.icon);
}

std::string conversionIconFile(const SfxSettings& settings, const std::string& appDir)
{
    if (settings.icon == "sfx") return {};
    return settings.icon == "trovelin" ? platform::besideProgram(appDir, "trovelin.ico") : settings.icon;
}

void assignSfxValues(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir)
{
    const SfxSettings settings = readSfxSettings(ini, SfxReader::Conversion);
    zm.SetSFXCaption(settings.caption);
    if (settings.message != "<none>") {
        const std::string& type = settings.messageType;
        // The self-extractor reads the style from the message's first byte.
        const std::string prefix = type == "Information" ? "\x01" : type == "Confirmation" ? "\x02" : "";
        // The message "Hi" under "Confirmation" is passed as the bytes 02 48 69; under "Standard"
        // it is passed unchanged.
        zm.SetSFXMessage(prefix + settings.message);
    }
    if (settings.commandLine != "<none>") zm.SetSFXCommandLine(settings.commandLine);
    const std::string& mode = settings.overwriteMode;
    if (mode == "Confirm") zm.SetSFXOverWriteMode(zipmaster::OvrConfirm);
    else if (mode == "Always") zm.SetSFXOverWriteMode(zipmaster::OvrAlways);
    else if (mode == "Never") zm.SetSFXOverWriteMode(zipmaster::OvrNever);
    // Has to precede the load, since conversionIconFile returns an empty name for this choice.
    if (settings.icon == "sfx") return;
    zipmaster::TIcon loaded;
    loaded.SetBytes(loadIconFile(conversionIconFile(settings, appDir)));
    zm.SetSFXIcon(loaded);
}

} // namespace packaging
