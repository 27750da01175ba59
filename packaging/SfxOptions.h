#pragma once
// What "SFX Options" shows and stores, apart from its widgets: the choices
// its radio buttons stand for, read from and written as the [SFX] settings,
// the stock icons it previews, the icon it takes under "Other" and its
// texts. Both windows (Qt and Win32) are drawn around these.
#include "packaging/SfxSettings.h"
#include "platform/Prompts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace packaging {

enum class SfxMessageStyle { Ok, OkCancel, YesNo }; // Standard, Information, Confirmation
enum class SfxOverwrite { Confirm, Always, Never }; // as the settings name them
enum class SfxIconChoice { Trovelin, Sfx, Custom }; // trovelin, sfx, a file

// The form's fields and choices. customIcon: the file under "Other".
struct SfxChoices {
    std::string caption, message;
    SfxMessageStyle style = SfxMessageStyle::Ok;
    std::string commandLine;
    SfxOverwrite overwrite = SfxOverwrite::Confirm;
    SfxIconChoice icon = SfxIconChoice::Trovelin;
    std::string customIcon;
};

// The choices the settings stand for; a style or mode the form does not know
// shows as its first button (OK, Confirm), an Icon other than "trovelin" and
// "sfx" is the file under "Other".
SfxChoices sfxChoicesOf(const SfxSettings& settings);
// The six settings OK writes for the choices.
SfxSettings sfxSettingsOf(const SfxChoices& choices);

// The icon the preview shows for a stock choice: trovelin.ico or Sfx.ico in
// appDir (found whatever its case).
std::string stockIconFile(const std::string& appDir, SfxIconChoice choice);

// An icon file picked under "Other": its bytes as the self-extracting program
// will show them, or none when that program cannot (not 32 × 32 in 16
// colours). Throws as loadIconFile.
std::optional<std::vector<uint8_t>> loadCustomSfxIcon(const std::string& path);
// The warning for such a file, which is not taken.
std::string unsuitableSfxIconText(const std::string& path);

// "..." under "Other": the file dialog (dialog keeps the folder between
// showings), then the icon checked as loadCustomSfxIcon does; an unsuitable
// one is refused with its warning. The file taken and its image, or none.
struct CustomSfxIcon {
    std::string path;
    std::vector<uint8_t> image;
};
std::optional<CustomSfxIcon> chooseCustomSfxIcon(platform::FileDialogRequest& dialog);

// What OK says when "Other" is chosen and no icon is.
inline constexpr const char* NoCustomIconText = "Please select a custom icon.";
// The help under the command line.
extern const char* const SfxCommandHelp;
// The file dialog of "...".
inline constexpr const char* SfxIconDialogTitle = "Select An Icon";
inline constexpr const char* SfxIconDialogFilter = "Icon files (*.ico)|*.ICO";

} // namespace packaging
