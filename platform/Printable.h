#pragma once
// Text from a stranger's file (a map's names, an archive's entries) made safe
// to print: a terminal takes ESC and other control bytes as commands, so a
// name could retitle the window or clear the screen.
#include <string>
#include <string_view>

namespace platform {

// s with each byte that is not part of valid UTF-8 written as the text \xNN;
// with controls, each control character (below 0x20, and 0x7F) too, except
// those in keep (a message's own line breaks).
std::string escapedText(std::string_view s, bool controls, std::string_view keep = {});

// One line for a terminal: valid UTF-8 as it is, anything else escaped.
inline std::string printable(std::string_view s) { return escapedText(s, true); }

} // namespace platform
