// packing-windows: two windows of trovelin.exe shown on their own, with the
// program's resources and window services, so that a scenario can drive
// each with keys: the password window, which no run of the program asks for
// (it packs without passwords), and the progress window held still at a
// known state, which a run passes through too fast to read:
//
//   packing-windows password BUTTONS TITLE PROMPT OUT
//                                          the password window, BUTTONS
//                                          letters c (Cancel), a (Cancel
//                                          all), x (Abort) or -; OUT gets
//                                          the answer and the text typed
//   packing-windows progress OUT           the progress window filled as
//                                          a pack fills it; its Cancel writes
//                                          "cancel" and both bars' positions
//                                          to OUT, the batch's end follows;
//                                          it ends when hidden, OUT getting
//                                          the positions then
#include "app/win/PasswordDlg.h"
#include "app/win/Progress.h"
#include "app/win/Prompts.h"

#include "packaging/PackProgress.h"
#include "platform/win/Wide.h"

#include <commctrl.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(platform::widen(path).c_str(), std::ios::binary) << text;
}

int password(const std::vector<std::string>& args)
{
    zipmaster::TPasswordButtons buttons;
    for (char c : args[0]) {
        if (c == 'c') buttons.Include(zipmaster::pwbCancel);
        if (c == 'a') buttons.Include(zipmaster::pwbCancelAll);
        if (c == 'x') buttons.Include(zipmaster::pwbAbort);
    }
    std::string text;
    const int result = runPasswordWindow({buttons, args[1], args[2]}, text);
    writeFile(args[3], std::to_string(result) + "\n" + text + "\n");
    return 0;
}

int progress(const std::string& out)
{
    TProgressForm form;
    const auto bars = [&] {
        const auto position = [&](int bar) { return std::to_string(SendMessageW(form.item(bar), PBM_GETPOS, 0, 0)); };
        return position(TProgressForm::ProgressBar1) + " " + position(TProgressForm::ProgressBar2) + "\n";
    };
    std::string said;
    form.onCancel = [&] {
        said += "cancel " + bars();
        writeFile(out, said);
        form.clear();
    };
    form.show(nullptr);
    form.setFile("main\\maps\\k9combo.bsp");
    form.setBar1(packaging::barPosition(1, 2));
    form.setBar2(packaging::barPosition(3, 2)); // beyond the end: the bar shows full
    form.setPanel0(packaging::totalSizeText(10240));
    form.setPanel1(packaging::fileCountText(3));
    MSG msg;
    while (IsWindowVisible(form.handle()) && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (win::Dialog::isDialogMessage(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    writeFile(out, said + bars());
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    win::installWindowServices();
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i) args.push_back(platform::narrow(__wargv[i]));
    if (args.size() == 5 && args[0] == "password") return password({args.begin() + 1, args.end()});
    if (args.size() == 2 && args[0] == "progress") return progress(args[1]);
    return 2;
}
