#pragma once
// Expected texts that name a file as the program names it on this system:
// the archive component writes its paths with the system's separator.
#include <algorithm>
#include <string>

inline std::string native(std::string text)
{
#ifdef _WIN32
    std::replace(text.begin(), text.end(), '/', '\\');
#endif
    return text;
}
