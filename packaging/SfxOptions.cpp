/*
 * Translates between the texts of the [SFX] settings and the enum choices of the options form, and
 * picks icons for it. sfxChoicesOf and sfxSettingsOf are the two directions, and a text the form
 * does not know comes back as the default it was shown as. A custom icon goes from the file dialog
 * through the component's own suitability check before the caller gets its path and bytes. No
 * state is kept here apart from what the caller's dialog request carries.
 */
#include "SfxOptions.h"

#include "platform/Paths.h"
#include "zipmaster/ZipIcon.h"

namespace packaging {

const char* const SfxCommandHelp =
    "| (vertical bar) is the command / argument separator.\n"
    ">< is the actual extraction directory selected by user. \n"
    "Example: \n"
    "notepad.exe|><Readme.txt\n"
    "This will run notepad to show \"Readme.txt\" in the actual extraction dir.\n"
    "Example: \n"
    "notepad.exe|><\\main\\maps\\k9combo_readme.txt\n"
    "\n"
    "(just make sure all files exists)";

SfxChoices sfxChoicesOf(const SfxSettings& settings)
{
    SfxChoices c;
    c.caption = settings.caption;
    c.message = settings.message;
    c.commandLine = settings.commandLine;
    // "Standard" and unknown texts match neither test and keep the initial Ok. An unknown
    // MessageType is therefore written back as "Standard" when the form is saved.
    if (settings.messageType == "Information") c.style = SfxMessageStyle::OkCancel;
    else if (settings.messageType == "Confirmation") c.style = SfxMessageStyle::YesNo;
    if (settings.overwriteMode == "Always") c.overwrite = SfxOverwrite::Always;
    else if (settings.overwriteMode == "Never") c.overwrite = SfxOverwrite::Never;
    // An empty Icon also lands in the last branch: Custom with no file name.
    if (settings.icon == "sfx") c.icon = SfxIconChoice::Sfx;
    else if (settings.icon != "trovelin") {
        c.icon = SfxIconChoice::Custom;
        c.customIcon = settings.icon;
    }
    return c;
}

SfxSettings sfxSettingsOf(const SfxChoices& c)
{
    // Both arrays are indexed by enum value and must keep the enumerators' order: YesNo is 2 and
    // gives "Confirmation".
    const char* const styles[] = {"Standard", "Information", "Confirmation"};
    const char* const modes[] = {"Confirm", "Always", "Never"};
    // Filled by position, and every field is a string, so a swapped pair would still compile.
    return {c.caption,
            c.message,
            styles[int(c.style)],
            c.commandLine,
            modes[int(c.overwrite)],
            c.icon == SfxIconChoice::Trovelin ? "trovelin"
            : c.icon == SfxIconChoice::Sfx    ? "sfx"
                                              : c.customIcon};
}

std::string stockIconFile(const std::string& appDir, SfxIconChoice choice)
{
    return platform::besideProgram(appDir, choice == SfxIconChoice::Sfx ? "Sfx.ico" : "trovelin.ico");
}

std::optional<std::vector<uint8_t>> loadCustomSfxIcon(const std::string& path)
{
    zipmaster::TIcon icon;
    icon.SetBytes(loadIconFile(path));
    // Taken, it would only fail the conversion later, far from here.
    if (!icon.SuitsSfxStub()) return std::nullopt;
    return icon.Bytes();
}

std::string unsuitableSfxIconText(const std::string& path)
{
    return "The icon " + path +
           " is not 32x32 with 16 colors, the only kind the self-extracting program can show. The icon chosen "
           "before is kept.";
}

std::optional<CustomSfxIcon> chooseCustomSfxIcon(platform::FileDialogRequest& dialog)
{
    // Title and filter are set at every call; the rest of the request stays the caller's.
    dialog.title = SfxIconDialogTitle;
    dialog.filter = SfxIconDialogFilter;
    std::optional<std::string> chosen = platform::prompts().openFile(dialog);
    // Cancelling and an unsuitable file both return none, so the caller simply keeps its former
    // icon.
    if (!chosen) return std::nullopt;
    std::optional<std::vector<uint8_t>> image = loadCustomSfxIcon(*chosen);
    if (!image) {
        platform::prompts().message(unsuitableSfxIconText(*chosen), platform::applicationTitle(),
                                    platform::Icon::Warning, platform::Buttons::Ok);
        return std::nullopt;
    }
    return CustomSfxIcon{std::move(*chosen), std::move(*image)};
}

} // namespace packaging
