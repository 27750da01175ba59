#pragma once
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <string>

namespace cli {

// The install folder a command works with: the one given on the command
// line, else [Path] KingpinInstallPath of trovelin.ini in appDir; empty
// when neither names one.
inline std::string installFolder(const std::string& given, const std::string& appDir)
{
    if (!given.empty()) return given;
    return platform::readInstallPath(platform::besideProgram(appDir, "trovelin.ini"));
}

} // namespace cli
