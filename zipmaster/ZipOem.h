#pragma once
// Names and comments written by MS-DOS programs are in the OEM code page 437.
// The conversion goes to the system's encoding through iconv, one byte at a
// time, so that every byte of a stored name stays one character.
#include <string>

namespace zipmaster {

// The encoding names are converted to: the codeset of the user's locale
// (LC_ALL, LC_CTYPE, LANG), with UTF-8 in place of the C locale's ASCII, which
// cannot hold any of the characters in question.
std::string SystemEncoding();

// Replaces the encoding found above (tests; empty restores the system's).
void SetSystemEncoding(const std::string& encoding);

// Byte b (0x80 and up) of code page 437 in the system encoding; "?" when the
// system encoding has no such character.
const std::string& OemCharToSystem(unsigned char b);

} // namespace zipmaster
