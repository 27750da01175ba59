/*
 * Answers every prompt at once with a fixed reply. Messages and password requests go to stderr and
 * can set m_problem, which nothing here clears again; file dialogs are cancelled silently.
 */
#include "ConsolePrompts.h"

#include "platform/Printable.h"

#include <iostream>

namespace cli {

ConsolePrompts::ConsolePrompts()
{
    // The runner captures this, so the object must stay in place until its destructor takes the
    // runner out.
    zipmaster::SetPasswordDialogRunner(
        [this](const zipmaster::PasswordDialogRequest& request, std::string&) { return password(request); });
}

ConsolePrompts::~ConsolePrompts() { zipmaster::SetPasswordDialogRunner({}); }

int ConsolePrompts::password(const zipmaster::PasswordDialogRequest& request)
{
    std::string prompt = request.prompt;
    while (!prompt.empty() && prompt.back() == ' ') prompt.pop_back();
    std::cerr << request.title << ": " << prompt << ": answered Cancel, trovelin-cli does not prompt\n";
    // A cancelled password counts as a problem even when the job goes on without it.
    m_problem = true;
    return zipmaster::TPasswordDlg::mrCancel;
}

platform::Answer ConsolePrompts::message(const std::string& text, const std::string& caption, platform::Icon icon,
                                         platform::Buttons buttons)
{
    // A map's names reach the warnings: escaped, the message's own line
    // breaks kept.
    std::cerr << caption << ": " << platform::escapedText(text, true, "\n\t") << '\n';
    // Other icons leave the flag as it was, so a later plain message does not hide an earlier
    // warning.
    if (icon == platform::Icon::Warning || icon == platform::Icon::Error) m_problem = true;
    return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
}

std::optional<std::string> ConsolePrompts::openFile(const platform::FileDialogRequest&) { return std::nullopt; }
std::vector<std::string> ConsolePrompts::openFiles(const platform::FileDialogRequest&) { return {}; }
std::optional<std::string> ConsolePrompts::saveFile(const platform::FileDialogRequest&) { return std::nullopt; }

} // namespace cli
