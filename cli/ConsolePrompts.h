#pragma once
// The command-line tool's prompts: a message box becomes a line on stderr,
// "Caption: text"; nothing ever waits for an answer. It remembers whether the
// user was told of a problem, which turns a finished job's exit code into 2.
#include "platform/Prompts.h"

namespace cli {

class ConsolePrompts : public platform::Prompts {
public:
    // Answers: OK for OK-only and OK/Cancel boxes; No for a yes/no question,
    // so that nothing is replaced or removed without the user asking for it.
    platform::Answer message(const std::string& text, const std::string& caption, platform::Icon icon,
                             platform::Buttons buttons) override;
    // There are no dialogs: every file choice is cancelled.
    std::optional<std::string> openFile(const platform::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const platform::FileDialogRequest& request) override;

    bool problemReported() const { return m_problem; }

private:
    bool m_problem = false;
};

} // namespace cli
