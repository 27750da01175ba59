// trovelin.exe: finds the textures, sounds and sky a Kingpin map needs beyond
// the game's own, lists them and packs them; the Windows window program.
#include "app/StartArguments.h"
#include "app/win/Dialog.h"
#include "app/win/Main.h"
#include "app/win/Prompts.h"

#include "platform/Paths.h"
#include "platform/win/Wide.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The command line as UTF-8, the program's name first.
std::vector<std::string> commandLine()
{
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; wide && i < count; ++i) arguments.push_back(platform::narrow(wide[i]));
    LocalFree(wide);
    return arguments;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    win::installWindowServices();

    const std::vector<std::string> arguments = commandLine();
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    const StartArguments start = parseStartArguments(int(argv.size()), argv.data(), platform::currentDirectory());

    const std::unique_ptr<TMainForm> form = startUp();
    if (!form) return 1;
    form->show(showCommand);
    // Once the window is up, so that what adding them says shows over it.
    if (!start.maps.empty()) form->addMaps(start.maps);

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (form->translateAccelerator(msg) || win::Dialog::isDialogMessage(msg)) continue;
        // Tab and the arrow keys move between the main window's controls.
        if (IsDialogMessageW(form->handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}
