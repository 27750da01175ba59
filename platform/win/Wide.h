#pragma once
// Text is UTF-8 inside the program; the wide ("W") Windows calls take UTF-16.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

} // namespace platform
