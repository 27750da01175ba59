#pragma once
// The Windows edge: text is UTF-8 inside the program, the wide ("W")
// Windows calls take UTF-16; failures are told as errno values inside.
#include <string>
#include <string_view>

namespace platform {

// UTF-8 as UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring widen(std::string_view utf8);
// UTF-16 as UTF-8; a lone surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// The errno value that says what the Windows error code (GetLastError) does,
// for callers written against errno; EIO for the codes without one.
int errnoOf(unsigned long windowsError);

} // namespace platform
