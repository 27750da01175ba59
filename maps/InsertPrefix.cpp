#include "InsertPrefix.h"

#include "platform/Text.h"

#include <algorithm>

namespace maps {

namespace {

// Every occurrence, left to right and not overlapping.
std::string removeIgnoringCase(std::string_view text, std::string_view what)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.size() - i >= what.size() && platform::equalIgnoringCase(text.substr(i, what.size()), what)) {
            i += what.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::optional<std::string> insertPrefix(std::string_view dir, std::string_view installPath, char separator)
{
    if (installPath.empty() || dir.find(installPath) == std::string_view::npos) return std::nullopt;
    std::string prefix = removeIgnoringCase(dir, installPath);
    std::replace(prefix.begin(), prefix.end(), separator, '/');
    prefix += '/';
    return prefix;
}

} // namespace maps
