#pragma once
// The code pages of Windows text, through iconv (on Windows the system's
// MultiByteToWideChar and WideCharToMultiByte). Names and comments written
// by MS-DOS programs are in the OEM code page 437: they go to the system's
// encoding one byte at a time, so that every byte of a stored name stays one
// character. The self-extractor's texts go the other way, to Windows-1252.
#include <string>

namespace zipmaster {

// The encoding names are converted to: the codeset of the user's locale
// (LC_ALL, LC_CTYPE, LANG), with UTF-8 in place of the C locale's ASCII, which
// cannot hold any of the characters in question; UTF-8 on Windows, where the
// program's text is UTF-8 inside.
std::string SystemEncoding();

// Replaces the encoding found above (tests; empty restores the system's).
void SetSystemEncoding(const std::string& encoding);

// Byte b (0x80 and up) of code page 437 in the system encoding; "?" when the
// system encoding has no such character.
const std::string& OemCharToSystem(unsigned char b);

// The self-extractor's header strings are read on Windows in code page 1252
// (Western European), whatever the player's system uses; the program's own
// text is UTF-8. Each character becomes its one Windows-1252 byte; one that
// code page has no place for, and each byte that is not UTF-8, becomes "?",
// and replaced is then set. ASCII passes unchanged.
std::string Utf8ToWindows1252(const std::string& text, bool& replaced);

} // namespace zipmaster
