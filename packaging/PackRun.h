#pragma once
// A packing run, as "Extract to ZIP..." and 'trovelin-cli pack' make it: the
// custom list into an archive, then on request the archive into a
// self-extracting program. The window and the command-line tool only present
// what happened; neither packs on its own. Qt-free.
#include "maps/MapIntake.h"
#include "zipmaster/ZipMstr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class IniFile;
}

namespace packaging {

// A message of the library's that says something was not done (a file not
// found, not readable, refused; the archive not written).
struct PackProblem {
    int32_t error = 0; // the library's error value: 2 not found, 22 refused, ...
    std::string text;  // as the component's OnMessage got it
    std::string entry; // the custom list's line it is about, or empty
    std::string why;   // why that line is listed ("from maps/a.bsp, key "noise""), or empty
};

struct PackOutcome {
    int32_t packed = 0; // files written; 0 when the archive was not written
    std::vector<PackProblem> problems;
    // The last message the component gave of its own during the run, not
    // passing on the library's ("Error - no files to zip!", "ZIPDLL.DLL not
    // found!"); it has shown that itself unless it is unattended.
    std::string componentMessage;

    // Whether the archive was written (made, or updated in place); when it
    // was not, an archive there before is as it was.
    bool written() const { return packed > 0; }
};

// Sets zm up for packing as "Extract to ZIP..." and 'trovelin-cli pack' both
// pack: level 9 with folder names, every archive suffix but ".exe" stored
// as it is, no extract options, quiet; and the values a self-extracting
// program gets before the [SFX] settings are assigned (the stub ZipSFX.bin,
// overwrite mode Confirm, the caption DefaultSfxCaption). Whether it may ask
// the user (Unattended) and its event handlers are the caller's.
void setUpForPacking(zipmaster::TZipMaster& zm);

// Packs every line of the custom list, under installPath, into archive (a
// new one, or the one there updated; with replace, written afresh, the old
// one replaced only once the new one is complete) through zm as
// setUpForPacking left it; the callers' event handlers on zm see the run as
// it goes.
// Each line is the name of one file (never a pattern or a folder), and only
// a regular file whose real path lies inside installPath is packed.
PackOutcome packCustomList(zipmaster::TZipMaster& zm, const maps::MapIntake& lists, const std::string& archive,
                           const std::string& installPath, bool replace = false);

// Adds one file that the program made (the release notes), never taken from
// the install folder, to the archive a run has just written: bytes as entry
// ("/main/maps/x.txt"), through zm as that run left it, updating the archive
// (an entry of that name already in it is replaced). The file is written to a
// fresh temporary folder, which goes afterwards. Throws platform::Error when
// that folder cannot be written.
PackOutcome packGeneratedFile(zipmaster::TZipMaster& zm, const std::string& archive, const std::string& entry,
                              const std::string& bytes);

// Why a run wrote no archive, for a message box: the library's messages
// about the archive (its folder and the system's reason), else that none of
// the listed files could be packed; then the files it could not pack, each
// with why it is listed.
std::string notWrittenText(const PackOutcome& outcome, const std::string& archive);

// What a run wrote: "Wrote /out/x.zip: 12 files, 3.4 MB".
std::string writtenText(const std::string& file, size_t files, uint64_t bytes);
// Its last part: "12 files, 3.4 MB", "1 file, 10 bytes".
std::string filesText(size_t files, uint64_t bytes);

// A file's size for people: "1 byte", "1023 bytes", then KB, MB, GB and TB
// (of 1024) with one decimal, "3.4 MB"; a size that rounds to 1024 of one
// unit is given as 1.0 of the next.
std::string sizeText(uint64_t bytes);

// Turns the archive zm names into a program with the [SFX] settings of ini
// (icons looked for in appDir); BuildSFX's result, 0 when the program was
// made. Throws when the settings name an icon that cannot be loaded, before
// anything is converted.
int convertToProgram(zipmaster::TZipMaster& zm, const platform::IniFile& ini, const std::string& appDir);

} // namespace packaging
