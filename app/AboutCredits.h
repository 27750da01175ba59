#pragma once
// What the About window says, the same in the Qt window and the Win32 one:
// the program's name and version, the credit line and the two addresses.
// Settings of the window, not behaviour; no Qt here.
namespace about {
inline constexpr const char* Name = "Trovelin";
inline constexpr const char* Version = "Version 1.3";
inline constexpr const char* LeadIn = "by";
inline constexpr const char* AuthorName = "Trovelin team";
inline constexpr const char* Year = "2026";
inline constexpr const char* AuthorMail = "team@trovelin.example.org";
inline constexpr const char* WebPage = "https://trovelin.example.org/";
} // namespace about
