// What of Paths is the same on every system.
#include "Paths.h"

namespace platform {

std::string joinPath(std::string_view dir, std::string_view name)
{
    std::string out(dir);
    if (out.empty() || !isSeparator(out.back())) out += NativeSeparator;
    out += name;
    return out;
}

bool fileExists(const std::string& path) { return fileSize(path).has_value(); }

} // namespace platform
