#pragma once
// The program's prompts: Qt message boxes and file dialogs, modal over the
// window that is active.
#include "platform/Prompts.h"

#include <QStringList>

namespace platform::qt {

class QtPrompts : public Prompts {
public:
    Answer message(const std::string& text, const std::string& caption, Icon icon, Buttons buttons) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::vector<std::string> openFiles(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;
};

// "Map Files(*.map,*.bsp)|*.MAP;*.BSP" -> {"Map Files(*.map,*.bsp) (*.[mM][aA][pP] *.[bB][sS][pP])"}.
// The patterns were written for a system that ignores letter case; each
// letter becomes a bracket of both cases so they still match "a.bsp" here.
QStringList toQtNameFilters(const std::string& filter);

} // namespace platform::qt
