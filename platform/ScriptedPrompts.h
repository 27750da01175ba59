#pragma once
// Prompts for tests: records every message box and file dialog, answers from
// queues given in advance, and fails loudly instead of waiting for a person.
#include "Prompts.h"

#include <deque>
#include <functional>

namespace platform {

class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        std::string text, caption;
        Icon icon;
        Buttons buttons;
    };
    struct Dialog {
        bool save;
        FileDialogRequest request;
    };

    // Message answers in order; when none is queued the box gets its first
    // button (OK or Yes).
    std::deque<Answer> answers;
    // File dialog answers in order: a full name, or nothing for Cancel. A
    // dialog with no queued answer is a test error (std::logic_error).
    std::deque<std::optional<std::string>> files;
    // Called when a message box shows, before it is answered.
    std::function<void(const Shown&)> onMessage;

    std::vector<Shown> shown;
    std::vector<Dialog> dialogs;

    Answer message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    std::vector<std::string> texts() const;

private:
    std::optional<std::string> nextFile(bool save, const FileDialogRequest& request);
};

} // namespace platform
