#include "ConsolePrompts.h"

#include <iostream>

namespace cli {

platform::Answer ConsolePrompts::message(const std::string& text, const std::string& caption, platform::Icon icon,
                                         platform::Buttons buttons)
{
    std::cerr << caption << ": " << text << '\n';
    if (icon == platform::Icon::Warning || icon == platform::Icon::Error) m_problem = true;
    return buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Ok;
}

std::optional<std::string> ConsolePrompts::openFile(const platform::FileDialogRequest&) { return std::nullopt; }
std::optional<std::string> ConsolePrompts::saveFile(const platform::FileDialogRequest&) { return std::nullopt; }

} // namespace cli
