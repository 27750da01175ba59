// prompts-probe WHAT ARG...: the window services of Prompts.h as the window
// program has them, one at a time, the answer on stdout, for the scenarios
// to drive (prompts.sh):
//
//   message CAPTION TEXT ICON BUTTONS     the answer: Ok, Cancel, Yes or No
//   open|open-several|save TITLE FILTER DEFAULT_EXT INITIAL_DIR FILE_NAME
//                                         each chosen name a line; none when cancelled
//   pump                                  a modeless dialog while busy, pumped
//                                         by processEvents until its Cancel; then
//                                         the cursor the pointer had over it
#include "app/win/Dialog.h"
#include "app/win/Prompts.h"
#include "platform/Hooks.h"
#include "platform/Prompts.h"
#include "platform/win/Wide.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <map>
#include <string>

namespace {

class Probe : public win::Dialog {
public:
    Probe() : Dialog(L"Probe") {}
    bool cancelled = false;
    bool pointerSeen = false;

protected:
    bool onCommand(int id, int) override
    {
        if (id != IDCANCEL) return false;
        cancelled = true;
        return true;
    }
    INT_PTR onMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message == WM_MOUSEMOVE) pointerSeen = true;
        return FALSE;
    }
};

const char* answerName(platform::Answer answer)
{
    switch (answer) {
    case platform::Answer::Ok:
        return "Ok";
    case platform::Answer::Cancel:
        return "Cancel";
    case platform::Answer::Yes:
        return "Yes";
    case platform::Answer::No:
        return "No";
    }
    return "?";
}

int pump()
{
    Probe probe;
    probe.show(nullptr);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    platform::setBusyCursor(true);
    bool waitShown = false;
    while (!probe.cancelled) {
        platform::processEvents();
        // Once the pointer moved over the window, which set its own cursor.
        if (probe.pointerSeen && !waitShown) waitShown = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
        Sleep(10);
    }
    platform::setBusyCursor(false);
    std::printf("cancelled\nbusy: %s\nafter: %s\n", waitShown ? "wait" : "other",
                GetCursor() == arrow ? "arrow" : "other");
    probe.destroy();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY); // lines end in \n alone, as the shell reads them
    win::installWindowServices();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(platform::narrow(argv[i]));
    if (args.size() == 1 && args[0] == "pump") return pump();
    if (args.size() == 5 && args[0] == "message") {
        const std::map<std::string, platform::Icon> icons{{"None", platform::Icon::None},
                                                          {"Information", platform::Icon::Information},
                                                          {"Warning", platform::Icon::Warning},
                                                          {"Error", platform::Icon::Error},
                                                          {"Question", platform::Icon::Question}};
        const std::map<std::string, platform::Buttons> buttons{{"Ok", platform::Buttons::Ok},
                                                               {"OkCancel", platform::Buttons::OkCancel},
                                                               {"YesNo", platform::Buttons::YesNo}};
        std::printf("%s\n",
                    answerName(platform::prompts().message(args[2], args[1], icons.at(args[3]), buttons.at(args[4]))));
        return 0;
    }
    if (args.size() == 6) {
        const platform::FileDialogRequest request{args[1], args[2], args[3], args[4], args[5]};
        std::vector<std::string> names;
        if (args[0] == "open-several") names = platform::prompts().openFiles(request);
        else if (auto name =
                     args[0] == "open" ? platform::prompts().openFile(request) : platform::prompts().saveFile(request))
            names.push_back(*name);
        for (const std::string& name : names) std::printf("%s\n", name.c_str());
        return 0;
    }
    std::fprintf(stderr, "usage: prompts-probe message|open|open-several|save|pump ARG...\n");
    return 2;
}
