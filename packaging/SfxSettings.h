#pragma once
// The [SFX] settings as the packing command hands them to the archive
// component, and the icon files both the options window and the conversion
// load. Qt-free, so the command-line tool can do exactly the same.
#include "zipmaster/ZipMstr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

namespace packaging {

// The self-extracting program's caption until the settings name another.
inline constexpr const char* DefaultSfxCaption = "Install Kingpin Map";

// The bytes of an icon file. Throws platform::Error "Cannot open file <name>"
// when it cannot be read and "Icon image is not valid" when it is no icon
// file (reserved 0, type 1, at least one image, its directory in the file).
std::vector<uint8_t> loadIconFile(const std::string& path);

// Stores the [SFX] values into the component: Caption (default
// DefaultSfxCaption); Message unless "<none>", with the byte 01 in front for the
// style "Information" and 02 for "Confirmation"; CommandLine unless "<none>";
// OverwriteMode when it is one of the three known; Icon: "sfx" loads none,
// "trovelin" the program's trovelin.ico, anything else that file. What is not
// assigned keeps what an earlier run assigned. An icon that cannot be loaded
// throws (see loadIconFile) after the other values have been assigned.
void assignSfxValues(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir);

} // namespace packaging
