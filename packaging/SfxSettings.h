#pragma once
// The [SFX] settings as the packing command hands them to the archive
// component, and the icon files both the options window and the conversion
// load. Qt-free, so the command-line tool can do exactly the same.
#include "platform/Error.h"
#include "zipmaster/ZipMstr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class IniFile;
}

namespace packaging {

// The self-extracting program's caption until the settings name another.
inline constexpr const char* DefaultSfxCaption = "Install Kingpin Map";

// The six [SFX] settings as the settings file holds them, each its text.
struct SfxSettings {
    std::string caption, message, messageType, commandLine, overwriteMode, icon;
};

// Who reads [SFX], for the one setting whose default depends on it. Without
// an Icon key the options window shows the program's own icon as chosen
// ("trovelin", what its OK then stores), while the conversion loads no icon
// at all ("sfx"): a program made before anyone opened "SFX Options" keeps the
// stub's own icon. Both are the documented behaviour of the two; neither
// takes the other's default.
enum class SfxReader { OptionsWindow, Conversion };

// The [SFX] settings of ini, each missing one its default: Caption
// DefaultSfxCaption, Message "<none>", MessageType "Standard", CommandLine
// "<none>", OverwriteMode "Confirm", Icon as reader says.
SfxSettings readSfxSettings(const platform::IniFile& ini, SfxReader reader);

// Writes all six, in the order Caption, Message, MessageType, CommandLine,
// OverwriteMode, Icon, each as it stands. Throws as IniFile::writeString.
void writeSfxSettings(platform::IniFile& ini, const SfxSettings& settings);

// A file read as an icon that holds none: what() is the program's own text,
// file the name, for a front-end that says which file it was.
class NoIconFile : public platform::Error {
public:
    explicit NoIconFile(std::string path) : platform::Error("Icon image is not valid"), file(std::move(path)) {}
    std::string file;
};

// The bytes of an icon file. Throws platform::Error "Cannot open file <name>"
// when it cannot be read and NoIconFile ("Icon image is not valid") when it
// is no icon file (reserved 0, type 1, at least one image, its directory in
// the file).
std::vector<uint8_t> loadIconFile(const std::string& path);

// The icon file the conversion loads for these settings: empty for "sfx"
// (none), trovelin.ico in appDir for "trovelin", else the file the setting
// names.
std::string conversionIconFile(const SfxSettings& settings, const std::string& appDir);

// Stores the [SFX] values into the component: Caption (default
// DefaultSfxCaption); Message unless "<none>", with the byte 01 in front for the
// style "Information" and 02 for "Confirmation"; CommandLine unless "<none>";
// OverwriteMode when it is one of the three known; Icon: "sfx" loads none,
// "trovelin" the program's trovelin.ico, anything else that file. What is not
// assigned keeps what an earlier run assigned. An icon that cannot be loaded
// throws (see loadIconFile) after the other values have been assigned.
void assignSfxValues(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir);

} // namespace packaging
