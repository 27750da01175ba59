#pragma once
// The command-line tool's prompts: a message box becomes a line on stderr,
// "Caption: text"; nothing ever waits for an answer. It remembers whether the
// user was told of a problem, which turns a finished job's exit code into 2.
// While it stands it is also the archive component's password dialog, which
// answers Cancel and says so: nobody is there to type.
#include "platform/Prompts.h"
#include "zipmaster/ZipPasswordDlg.h"

namespace cli {

class ConsolePrompts : public platform::Prompts {
public:
    ConsolePrompts();
    ~ConsolePrompts() override;
    ConsolePrompts(const ConsolePrompts&) = delete;
    ConsolePrompts& operator=(const ConsolePrompts&) = delete;

    // Answers: OK for OK-only and OK/Cancel boxes; No for a yes/no question,
    // so that nothing is replaced or removed without the user asking for it.
    platform::Answer message(const std::string& text, const std::string& caption, platform::Icon icon,
                             platform::Buttons buttons) override;
    // There are no dialogs: every file choice is cancelled.
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const platform::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override;

    // "Title: prompt: answered Cancel, ..." on stderr; the modal result of Cancel.
    int password(const zipmaster::PasswordDialogRequest& request);

    bool problemReported() const { return m_problem; }

private:
    bool m_problem = false;
};

} // namespace cli
