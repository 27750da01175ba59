#include "ZipMstr.h"

#include "ZipArchiveFile.h"
#include "platform/Hooks.h"
#include "platform/Prompts.h"

#include <sys/stat.h>

namespace zipmaster {

namespace {

std::string fallbackFor(int id) { return ZipMsg::MissingTextFallback + std::to_string(id); }

} // namespace

// ---------------------------------------------------------------- EZipMaster

EZipMaster EZipMaster::CreateFromId(int id, bool displayFlag)
{
    const char* text = ZipMsg::Text(id);
    // A null and an empty text both lead to the fallback, so the number can still be read from the
    // message.
    return EZipMaster(text && *text ? std::string(text) : fallbackFor(id), id, displayFlag);
}

EZipMaster EZipMaster::CreateFromIdInt(int id, long long value)
{
    const char* text = ZipMsg::Text(id);
    // Format sees only a text that exists. The fallback leaves the value out, and the display flag
    // is always set here.
    return EZipMaster(text && *text ? ZipMsg::Format(text, {value}) : fallbackFor(id), id, true);
}

EZipMaster EZipMaster::CreateFromIdStr(int id, const std::string& value)
{
    const char* text = ZipMsg::Text(id);
    return EZipMaster(text && *text ? ZipMsg::Format(text, {value}) : fallbackFor(id), id, true);
}

// ---------------------------------------------------------------- life

TZipMaster::TZipMaster(void* owner)
    : FOwner(owner), FStreamBuffer(std::make_unique<TZipStream>()), FDrives(&SystemDrives())
{
    // Includes members 0 (assGIF) to 16 (assJAR), giving the bits 0x1FFFF; assEXE, member 17,
    // stays out. The loop relies on assGIF being first and assEXE last in the enumeration.
    for (int m = assGIF; m <= assEXE; ++m)
        if (m != assEXE) FAddStoreSuffixes.Include(AddStoreSuffixEnum(m));
    FOwnerWindow = platform::applicationWindow();
}

// Defined here because the header only declares ArchiveFile, and the unique_ptr FInFile needs the
// complete type to delete it.
TZipMaster::~TZipMaster()
{
    CloseArchiveFile();
    FStreamBuffer.reset();
    FSFXIcon.Clear();
    ClearDirEntries();
    FFSpecArgsExcl.clear();
    FFSpecArgs.clear();
}

// ---------------------------------------------------------------- setters

void TZipMaster::SetZipFileName(const std::string& v)
{
    FZipFileName = v;
    // There is no test for an unchanged name, so assigning the same one again reads the directory
    // again.
    if (!FDesigning) List();
}

void TZipMaster::SetPassword(const std::string& v) { FPassword = v.substr(0, 255); }

void TZipMaster::SetRootDir(const std::string& v)
{
    // An empty value stays empty, so the root can be cleared; "data" is kept as "data" plus the
    // native separator.
    if (v != FRootDir) FRootDir = AppendSlash(v);
}

void TZipMaster::SetDLLDirectory(const std::string& v)
{
    if (v == FDLLDirectory) return;
    std::string value = v;
    // Removes one trailing separator at most: where it is "/", "/opt/zip/" is kept as "/opt/zip".
    if (!value.empty() && value.back() == platform::NativeSeparator) value.pop_back();
    FDLLDirectory = value;
}

void TZipMaster::SetPasswordReqCount(uint32_t v)
{
    // Values above 15 are cut to 15, so 20 gives 15; 0 is accepted.
    if (v != FPasswordReqCount) FPasswordReqCount = v > 15 ? 15 : v;
}

const std::vector<std::string>& TZipMaster::PublishedPropertyNames()
{
    // The names are matched as text in StoredPropertyNames, so a renamed entry must be changed
    // there too.
    static const std::vector<std::string> names = {"Verbose",           "Trace",
                                                   "AddCompLevel",      "AddOptions",
                                                   "ExtrBaseDir",       "ExtrOptions",
                                                   "SFXOptions",        "FSpecArgs",
                                                   "Unattended",        "ZipFileName",
                                                   "Password",          "SFXPath",
                                                   "DLLDirectory",      "SFXOverWriteMode",
                                                   "SFXCaption",        "SFXDefaultDir",
                                                   "SFXCommandLine",    "SFXMessage",
                                                   "TempDir",           "KeepFreeOnDisk1",
                                                   "MaxVolumeSize",     "MinFreeVolumeSize",
                                                   "ConfirmErase",      "CodePage",
                                                   "HowToDelete",       "VersionInfo",
                                                   "SFXIcon",           "AddStoreSuffixes",
                                                   "PasswordReqCount",  "FSpecArgsExcl",
                                                   "UseDirOnlyEntries", "RootDir"};
    return names;
}

std::vector<std::string> TZipMaster::StoredPropertyNames() const
{
    // Only the properties with a declared default can be left out.
    const auto atDefault = [this](const std::string& name) {
        // These values repeat the member initializers in the class; change both together. A new
        // component matches all eight, so 24 of the 32 names are returned.
        if (name == "SFXOptions") return FSFXOptions == SFXOpts{SFXCheckSize};
        if (name == "MaxVolumeSize") return FMaxVolumeSize == 0;
        if (name == "MinFreeVolumeSize") return FMinFreeVolumeSize == 65536;
        if (name == "ConfirmErase") return FConfirmErase;
        if (name == "CodePage") return FCodePage == cpAuto;
        if (name == "HowToDelete") return FHowToDelete == htdAllowUndo;
        if (name == "PasswordReqCount") return FPasswordReqCount == 1;
        if (name == "UseDirOnlyEntries") return !FUseDirOnlyEntries;
        return false;
    };
    std::vector<std::string> out;
    for (const std::string& name : PublishedPropertyNames())
        if (!atDefault(name)) out.push_back(name);
    return out;
}

// ---------------------------------------------------------------- messages

std::string TZipMaster::MessageText(int id, const std::string& fallback) const
{
    const char* text = ZipMsg::Text(id);
    return text && *text ? std::string(text) : fallback;
}

void TZipMaster::ReportMessage(int id, const std::string& extra)
{
    const std::string text = MessageText(id, fallbackFor(id)) + extra;
    // Stored before the box and the event, so a handler can already read both. The handler gets 0
    // as its code; the number is only in FLastErrorCode.
    FLastMessage = text;
    FLastErrorCode = id;
    if (!FUnattended)
        platform::prompts().message(text, platform::applicationTitle(), platform::Icon::None, platform::Buttons::Ok);
    if (OnMessage) OnMessage(this, 0, text);
}

void TZipMaster::ReportException(const EZipMaster& e)
{
    // The exception's own flag can also suppress the box, but the state and the event follow
    // either way.
    if (e.DisplayFlag() && !FUnattended)
        platform::prompts().message(e.what(), platform::applicationTitle(), platform::Icon::None,
                                    platform::Buttons::Ok);
    FLastErrorCode = e.MessageId();
    FLastMessage = e.what();
    if (OnMessage) OnMessage(this, 0, e.what());
}

// ---------------------------------------------------------------- busy cursor

void TZipMaster::StartWaitCursor()
{
    // Only the outermost call switches the cursor: two starts need two stops before it changes
    // back.
    if (FWaitCursorDepth == 0) platform::setBusyCursor(true);
    ++FWaitCursorDepth;
}

void TZipMaster::StopWaitCursor()
{
    // An unmatched stop is ignored. A depth of -1 would make the next start skip switching the
    // cursor on.
    if (FWaitCursorDepth <= 0) return;
    --FWaitCursorDepth;
    if (FWaitCursorDepth == 0) platform::setBusyCursor(false);
}

// ---------------------------------------------------------------- helpers

void TZipMaster::ClearDirEntries()
{
    while (!FDirEntries.empty()) FDirEntries.pop_back(); // last to first
}

bool TZipMaster::IsExistingFile(const std::string& name)
{
    if (name.empty()) return false;
#ifdef _WIN32
    // A device's name ("NUL", "con.zip") is no file, wherever it stands.
    const size_t slash = name.find_last_of("/\\");
    if (platform::isDeviceName(slash == std::string::npos ? name : name.substr(slash + 1))) return false;
    return platform::fileExists(name);
#else
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
#endif
}

std::string TZipMaster::AppendSlash(const std::string& path, char separator)
{
    if (path.empty() || path.back() == separator) return path;
#ifdef _WIN32
    // Windows takes either separator: "C:/" ends in one already, and
    // "C:/\" would name nothing.
    if (path.back() == '/' || path.back() == '\\') return path;
#endif
    return path + separator;
}

std::string TZipMaster::SlashToBackslash(std::string text, char separator)
{
    if (separator != '/')
        for (char& c : text)
            if (c == '/') c = separator;
    return text;
}

} // namespace zipmaster
