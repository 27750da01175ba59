#pragma once
// Prompts for tests: records every message box and file dialog, answers from
// queues given in advance, and fails loudly instead of waiting for a person.
#include "Prompts.h"

#include <deque>
#include <functional>
#include <initializer_list>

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
        bool several = false; // openFiles
    };
    // One file dialog's answer: the names chosen, none for Cancel. A name
    // or std::nullopt converts to it, so a one-file answer is queued as
    // ever; {a, b} queues several for openFiles.
    struct FileAnswer {
        std::vector<std::string> names;
        FileAnswer(std::string name) : names{std::move(name)} {}
        FileAnswer(const char* name) : names{name} {}
        FileAnswer(std::nullopt_t) {}
        FileAnswer(std::optional<std::string> name)
        {
            if (name) names.push_back(std::move(*name));
        }
        FileAnswer(std::initializer_list<std::string> several) : names(several) {}
    };

    // Message answers in order; when none is queued the box gets its first
    // button (OK or Yes).
    std::deque<Answer> answers;
    // File dialog answers in order: a full name, or nothing for Cancel;
    // several only for openFiles. A dialog with no queued answer, or a
    // one-file dialog given several, is a test error (std::logic_error).
    std::deque<FileAnswer> files;
    // Called when a message box shows, before it is answered.
    std::function<void(const Shown&)> onMessage;

    std::vector<Shown> shown;
    std::vector<Dialog> dialogs;

    Answer message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    std::vector<std::string> texts() const;

private:
    std::vector<std::string> nextFiles(bool save, bool several, const FileDialogRequest& request);
    std::optional<std::string> nextFile(bool save, const FileDialogRequest& request);
};

} // namespace platform
