#pragma once
// The core keeps text and file names as bytes; Qt wants QString. These are
// the only crossings between the two.
#include <QString>

#include <string>
#include <string_view>

namespace platform::qt {

// Text for display: UTF-8 where it is valid, otherwise one character per
// byte, so a name from an old map still shows instead of turning into '?'.
QString toQString(std::string_view bytes);

// File names, in the system's file name encoding, both ways.
QString fromNativePath(const std::string& path);
std::string toNativePath(const QString& path);

} // namespace platform::qt
