/*
 * Plays the user from queues filled beforehand: messages take from answers, file dialogs from
 * files. Each request is recorded before its reply is looked up, so even a dialog that throws is
 * on record.
 */
#include "ScriptedPrompts.h"

#include <stdexcept>

namespace platform {

Answer ScriptedPrompts::message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons)
{
    shown.push_back({text, caption, icon, buttons});
    // Runs before the queue is looked at, so the callback can still supply the answer to this very
    // message.
    if (onMessage) onMessage(shown.back());
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // With no answer queued the reply is the agreeing one, and OkCancel gets Ok.
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<std::string> ScriptedPrompts::openFile(const FileDialogRequest& request)
{
    return nextFile(false, request);
}

std::vector<std::string> ScriptedPrompts::openFiles(const FileDialogRequest& request)
{
    return nextFiles(false, true, request);
}

std::optional<std::string> ScriptedPrompts::saveFile(const FileDialogRequest& request)
{
    return nextFile(true, request);
}

std::vector<std::string> ScriptedPrompts::nextFiles(bool save, bool several, const FileDialogRequest& request)
{
    dialogs.push_back({save, request, several});
    // Unlike a message, a dialog has no default reply.
    if (files.empty()) throw std::logic_error("unexpected file dialog: " + request.title);
    std::vector<std::string> names = std::move(files.front().names);
    files.pop_front();
    return names;
}

std::optional<std::string> ScriptedPrompts::nextFile(bool save, const FileDialogRequest& request)
{
    std::vector<std::string> names = nextFiles(save, false, request);
    if (names.size() > 1) throw std::logic_error("several files for a one-file dialog: " + request.title);
    // An entry without names plays the user cancelling.
    if (names.empty()) return std::nullopt;
    return std::move(names.front());
}

std::vector<std::string> ScriptedPrompts::texts() const
{
    std::vector<std::string> out;
    for (const Shown& s : shown) out.push_back(s.text);
    return out;
}

} // namespace platform
