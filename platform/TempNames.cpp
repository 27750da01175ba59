/*
 * Supplies the name parts for temporary files and recognises finished names. Making and matching
 * both shorten the target through stemOf, so long names still match.
 */
#include "TempNames.h"

#include "Paths.h"
#include "TempFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

std::string stemOf(const std::string& base)
{
    // The first 10 is the length of TempMarker and must change with it. 227 bytes remain, so a
    // name of 230 bytes loses its last 3.
    const size_t room = 255 - 1 - 10 - 10 - 1 - TempRandomPart;
    return base.size() > room ? base.substr(0, room) : base;
}

void splitPath(const std::string& target, std::string& dir, std::string& base)
{
    const auto slash = std::find_if(target.rbegin(), target.rend(), isSeparator);
    // For "a/bc" the distance is 2, which gives "a/" and "bc".
    const size_t at = size_t(target.rend() - slash); // just past the separator, or 0
    dir = target.substr(0, at);
    base = target.substr(at);
}

bool isTempNameFor(const std::string& name, const std::string& base, long& pid)
{
    const std::string prefix = '.' + stemOf(base) + TempMarker;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
    size_t at = prefix.size();
    const size_t digits = at;
    while (at < name.size() && at - digits < 10 && std::isdigit(static_cast<unsigned char>(name[at]))) ++at;
    if (at == digits || at >= name.size() || name[at] != '-') return false;
    const std::string number = name.substr(digits, at - digits);
    ++at;
    // The random part must fill the rest exactly; trailing text makes it another file's name.
    if (name.size() - at != TempRandomPart) return false;
    for (; at < name.size(); ++at)
        if (!std::isalnum(static_cast<unsigned char>(name[at]))) return false;
    pid = std::strtol(number.c_str(), nullptr, 10);
    return pid > 0;
}

} // namespace platform
