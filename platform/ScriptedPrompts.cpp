#include "ScriptedPrompts.h"

#include <stdexcept>

namespace platform {

Answer ScriptedPrompts::message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons)
{
    shown.push_back({text, caption, icon, buttons});
    if (onMessage) onMessage(shown.back());
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<std::string> ScriptedPrompts::openFile(const FileDialogRequest& request)
{
    return nextFile(false, request);
}

std::optional<std::string> ScriptedPrompts::saveFile(const FileDialogRequest& request)
{
    return nextFile(true, request);
}

std::optional<std::string> ScriptedPrompts::nextFile(bool save, const FileDialogRequest& request)
{
    dialogs.push_back({save, request});
    if (files.empty()) throw std::logic_error("unexpected file dialog: " + request.title);
    auto answer = files.front();
    files.pop_front();
    return answer;
}

std::vector<std::string> ScriptedPrompts::texts() const
{
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
}

} // namespace platform
