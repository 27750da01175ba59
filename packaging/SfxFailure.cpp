/*
 * Turns the result code of a failed conversion into one sentence for a front-end to show. The code
 * picks the sentence, and the names in it come from the component, so the component must still
 * hold the state of the run that failed. One helper derives the program's name from the archive's,
 * the other lists where the stub was looked for. Nothing here changes the component or shows a
 * message.
 */
#include "SfxFailure.h"

#include "maps/Utf8Path.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace packaging {

namespace {

// The program the conversion was to write: NAME.exe beside NAME.zip.
std::string programName(const std::string& zip)
{
    // Cuts four characters whatever their case: "Maps.ZIP" gives "Maps.exe". A name without that
    // ending comes back unchanged.
    return platform::endsWithIgnoringCase(zip, ".zip") ? zip.substr(0, zip.size() - 4) + ".exe" : zip;
}

// The places, made absolute; a place named twice in other letter cases
// once, since the stub is looked up without regard to case.
std::string places(const std::vector<std::string>& tried)
{
    std::vector<std::string> shown;
    for (const std::string& place : tried) {
        // Rooted as the system roots a path ("/x"; "C:\\x" or "\\x" on Windows).
        const std::string path =
            maps::utf8Path(place).has_root_path() ? place : platform::joinPath(platform::currentDirectory(), place);
        // The comparison runs on absolute paths, so a relative and a rooted spelling of one place
        // merge too. The spelling met first is the one shown.
        const auto same = [&path](const std::string& s) {
            return platform::asciiUpper(s) == platform::asciiUpper(path);
        };
        if (std::none_of(shown.begin(), shown.end(), same)) shown.push_back(path);
    }
    std::string text;
    for (const std::string& path : shown) text += (text.empty() ? "" : ", ") + path;
    return text;
}

} // namespace

std::string conversionFailureText(const zipmaster::TZipMaster& zm, int result, const std::string& iconFile,
                                  bool messageShown)
{
    namespace R = zipmaster::SfxResult;
    const std::string& zip = zm.ZipFileName();
    const std::string program = programName(zip);
    std::string text;
    switch (result) {
    case R::OutputNotCreated:
        text = "the program " + program +
               " could not be put in place (no new file could be made beside it, or what has its name could not "
               "be moved away)";
        break;
    case R::WriteFailed:
        // Without a reason the archive's directory is blamed, with one the writing itself.
        text = zm.SFXFailureReason().empty() ? "the directory of " + zip + " could not be carried over into " + program
                                             : "writing " + program + " failed";
        break;
    case R::ReadFailed:
        text = "the stub " + zm.SFXPath() + " or the archive " + zip + " could not be read";
        break;
    case R::NotConverted:
        // The most exact cause comes first: the places searched, then a message already reported.
        // The length is named only when neither exists.
        if (!zm.SFXStubsLookedIn().empty())
            text = "the stub ZIPSFX.BIN was not found: looked in " + places(zm.SFXStubsLookedIn());
        else if (messageShown) text = zip + " was not converted";
        else text = program + " did not come out as long as the stub, its header and the archive together";
        break;
    case R::NoIconInStub:
        text = "the stub " + zm.SFXPath() + " holds no 32x32 16-colour icon image for the icon to replace";
        break;
    case R::IconNotWritten:
        text = "the icon could not be written into " + program;
        break;
    case R::IconUnsuitable:
        text = "the icon " + iconFile + " is not a 32x32 16-colour icon (a file of 766 bytes)";
        break;
    // Catches any result without a case of its own, so the text is never empty.
    default:
        text = "the conversion of " + zip + " failed";
        break;
    }
    return text;
}

} // namespace packaging
