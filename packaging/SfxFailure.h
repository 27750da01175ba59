#pragma once
// A failed conversion in words: what BuildSFX's result means for the
// component and the settings that ran it, for any front-end to show.
#include "zipmaster/ZipMstr.h"

#include <string>

namespace packaging {

// What went wrong, as a sentence without the result code ("the stub
// ZIPSFX.BIN was not found: looked in /a/ZipSFX.bin, /b/ZIPSFX.BIN", "the
// icon /x/big.ico is not a 32x32 16-colour icon ..."); the system's reason,
// when it gave one (SFXFailureReason), is not part of it. iconFile is the
// icon the settings asked for; messageShown whether the component reported a message during
// the conversion, which then tells the cause that the result alone cannot.
std::string conversionFailureText(const zipmaster::TZipMaster& zm, int result, const std::string& iconFile,
                                  bool messageShown);

} // namespace packaging
