// The add operation: binding the compression library, describing the whole
// job in one parameter block, one call of ZipDllExec, and what follows.
#include "ZipMstr.h"

#include "platform/Printable.h"

#include "platform/Paths.h"
#include "platform/SharedLibrary.h"
#include "platform/TempFiles.h"

#include <unistd.h>
#ifdef _WIN32
#include "platform/win/Wide.h"

#include <windows.h>
#endif

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace zipmaster {

namespace {

constexpr int32_t True32 = -1;

int32_t Flag(bool b) { return b ? True32 : 0; }

std::string UpperExtension(const std::string& name)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext;
}

// The library's error value for a line it refuses.
constexpr int32_t ErrRefused = 22;

bool IsControlCharacter(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControlCharacter(const std::string& line) { return std::any_of(line.begin(), line.end(), IsControlCharacter); }

const char* const StoreSuffixNames[] = {"gif", "png", "z",   "zip", "zoo", "arc", "lzh",  "arj", "taz",
                                        "tgz", "lha", "rar", "ace", "cab", "gz",  "gzip", "jar", "exe"};

// The library for the length of one operation: loaded when the component
// has not loaded it yet, and then unloaded again when the operation is done
// (or by Unload, earlier), so that a binding made before stays as it was.
class ZipDllForOperation {
public:
    explicit ZipDllForOperation(TZipMaster& zm) : FZm(zm), FLoadedHere(!zm.ZipDllLoaded())
    {
        if (FLoadedHere) FZm.LoadZipDll();
    }
    ~ZipDllForOperation() { Unload(); }
    ZipDllForOperation(const ZipDllForOperation&) = delete;
    ZipDllForOperation& operator=(const ZipDllForOperation&) = delete;

    void Unload()
    {
        if (FLoadedHere) FZm.UnloadZipDll();
        FLoadedHere = false;
    }

private:
    TZipMaster& FZm;
    bool FLoadedHere;
};

// A new self-extractor holds only its stub until the library has written to
// it. When nothing was written (a full disk, no file found, no library) it
// goes again: a failed new archive is never left behind.
struct StubOnly {
    std::string path;
    const int32_t& result;
    ~StubOnly()
    {
        if (!path.empty() && result <= 0) platform::removeFile(path);
    }
};

} // namespace

std::string TZipMaster::StoreSuffixText() const
{
    std::string text;
    for (int m = assGIF; m <= assEXE; ++m)
        if (FAddStoreSuffixes.Contains(AddStoreSuffixEnum(m))) text += std::string(".") + StoreSuffixNames[m] + ":";
    if (!text.empty()) text.pop_back();
    return text;
}

const char* TZipMaster::ParamText(const std::string& text)
{
    FParamTexts.push_back(text);
    return FParamTexts.back().c_str();
}

// ---------------------------------------------------------------- binding

void TZipMaster::LoadZipDll()
{
    // The library named in DLLDirectory, else the one beside the program,
    // else an installed program's own (its RUNPATH names that folder too,
    // but a dlopen made through an interposed one, as under AddressSanitizer,
    // is not searched with it), else whatever the system's search order finds.
    // (On Windows the program's folder is the installed one as well, and
    // first in the system's search order.)
    std::string path;
    const std::string inDirectory = FDLLDirectory + platform::NativeSeparator + ZipDllFileName;
    const std::string besideProgram = platform::joinPath(platform::programDirectory(), ZipDllFileName);
    const std::string installed = platform::joinPath(platform::installedLibraryDirectory(), ZipDllFileName);
    if (!FDLLDirectory.empty() && IsExistingFile(inDirectory)) path = inDirectory;
    else if (!platform::programDirectory().empty() && IsExistingFile(besideProgram)) path = besideProgram;
    else if (!platform::programDirectory().empty() && IsExistingFile(installed)) path = installed;
    else path = ZipDllFileName;
    try {
        FZipDllHandle = platform::SharedLibrary::open(path);
        if (!FZipDllHandle) {
            ReportMessage(10604);
            return;
        }
        if (FTrace) ReportMessage(10601);
        FZipDllExec = reinterpret_cast<ZipDllExecFunc>(FZipDllHandle->symbol("ZipDllExec"));
        FGetZipDllVersion = reinterpret_cast<GetZipDllVersionFunc>(FZipDllHandle->symbol("GetZipDllVersion"));
        if (!FZipDllExec) ReportMessage(10602);
        if (!FGetZipDllVersion) ReportMessage(10603);
    } catch (...) {
        // A failing message handler must not leave the binding half made.
    }
}

void TZipMaster::UnloadZipDll()
{
    FZipDllHandle.reset();
    FZipDllExec = nullptr;
    FGetZipDllVersion = nullptr;
}

int32_t TZipMaster::ZipDllVersion()
{
    ZipDllForOperation library(*this);
    if (!FZipDllHandle) return 0;
    // A missing entry point is never called.
    return FGetZipDllVersion ? FGetZipDllVersion() : 0;
}

// ---------------------------------------------------------------- temporary name

std::string TZipMaster::MakeTempFileName(const std::string& prefix, const std::string& extension)
{
    const std::string pre = prefix.empty() ? "zip" : prefix;
    const std::string ext = extension.empty() ? ".zip" : extension;
    std::string dir;
    if (!FTempDir.empty()) {
        FTempDir = AppendSlash(FTempDir);
        dir = FTempDir;
    } else {
#ifdef _WIN32
        // The system's temporary folder, as GetTempPathA gave it.
        wchar_t temp[MAX_PATH + 1];
        const DWORD n = ::GetTempPathW(MAX_PATH + 1, temp);
        dir = AppendSlash(n > 0 && n <= MAX_PATH ? platform::narrow(std::wstring_view(temp, n)) : std::string("."));
#else
        const char* env = std::getenv("TMPDIR");
        dir = AppendSlash(env && *env ? env : "/tmp");
#endif
    }
    // An exclusively created file makes the name unique; it is removed again
    // and only its name, with the asked extension, is given.
    std::string pattern = dir + pre + "XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0) return {};
    ::close(fd);
    const std::string created = buf.data();
    platform::removeFile(created);
    return created + ext;
}

// ---------------------------------------------------------------- the block

void TZipMaster::BuildZipParams(const std::string& archiveName, int32_t v)
{
    if (!FZipParams) return;
    auto fillCommon = [&](auto& p) {
        p.WindowHandle = FUnattended ? 0 : FOwnerWindow;
        p.Caller = this;
        p.CallerVersion = ZipDllCallerVersion;
        p.CallbackProc = &TZipMaster::ZipDllCallback;
        p.TraceOn = Flag(FTrace);
        p.PasswordText = FPassword.empty() ? nullptr : ParamText(FPassword.substr(0, 81));
        p.StoreSuffixText = FAddStoreSuffixes.Empty() ? nullptr : ParamText(StoreSuffixText());
        p.EncryptOn = Flag(FAddOptions.Contains(AddEncrypt));
        p.HiddenFilesOn = Flag(FAddOptions.Contains(AddHiddenFiles));
        p.VolumeLabelOn = Flag(FAddOptions.Contains(AddVolume));
        p.NoSeparateDirs = Flag(!FAddOptions.Contains(AddSeparateDirs));
        p.VerboseOn = Flag(FVerbose || FTrace);
        p.Reserved56 = True32;
        p.CompressionLevel = FAddCompLevel;
        p.JunkDirNames = Flag(!FAddOptions.Contains(AddDirNames));
        p.RecurseDirs = FAddOptions.Contains(AddRecurseDirs) ? 0xFFFF : 0;
        p.Reserved80 = True32;
        p.ForceDosNames = Flag(FAddOptions.Contains(AddForceDOS));
        p.MoveFiles = Flag(FAddOptions.Contains(AddMove));
        p.UpdateOnly = Flag(FAddOptions.Contains(AddUpdate));
        p.FreshenOnly = Flag(FAddOptions.Contains(AddFreshen) && !FAddOptions.Contains(AddUpdate));
        p.ZipTimeOn = Flag(FAddOptions.Contains(AddZipTime));
        p.SpecCount = int32_t(FFSpecArgs.size());
        p.ArchiveName = ParamText(archiveName);
    };
    if (v < 151) {
        fillCommon(FZipParams->Old);
        return;
    }
    ZipParams& p = FZipParams->New;
    fillCommon(p);
    p.TempDirText = FTempDir.empty() ? nullptr : ParamText(FTempDir);
    if (v >= 160) {
        p.CommentText = FArchiveComment.empty() ? nullptr : ParamText(FArchiveComment);
        p.ArchiveOnly = FAddOptions.Contains(AddArchiveOnly) ? 1 : 0;
        p.ResetArchive = FAddOptions.Contains(AddResetArchive) ? 1 : 0;
        if (!FFSpecArgsExcl.empty()) {
            FExclSpecs.clear();
            for (const std::string& line : FFSpecArgsExcl) FExclSpecs.push_back(ParamText(line));
            p.ExclCount = int32_t(FExclSpecs.size());
            p.ExclSpecs = FExclSpecs.data();
        }
        p.AllowUndo = Flag(FHowToDelete == htdAllowUndo);
        p.CodePageMode = FCodePage == cpOEM ? 2 : 0;
        p.FreshArchive = FFreshArchive ? 1 : 0;
    }
}

void TZipMaster::FillSpecEntry(ZipSpecEntry& entry, const std::string& line)
{
    const ZipParams& p = FZipParams->New;
    if (!FRootDir.empty()) entry.SpecRootDir = ParamText(FRootDir);
    if (FLiteralSpecs) {
        // The whole line is the file's name: a map's names carry no markers.
        entry.SpecLiteral = 1;
        entry.SpecEncrypt = p.EncryptOn;
        if (p.PasswordText) entry.SpecPassword = ParamText(p.PasswordText);
        entry.SpecText = ParamText(line);
        return;
    }
    size_t start = 0, n = line.size();
    entry.SpecRecurse = p.RecurseDirs;
    if (!line.empty() && line[0] == '>') {
        entry.SpecRecurse = 0xFFFF;
        start = 1;
    } else if (!line.empty() && line[0] == '|') {
        entry.SpecRecurse = 0;
        start = 1;
    }
    entry.SpecEncrypt = p.EncryptOn;
    if (p.PasswordText) entry.SpecPassword = ParamText(p.PasswordText);
    const size_t lt = line.find('<');
    if (lt != std::string::npos) {
        entry.SpecEncrypt = 65535;
        entry.SpecPassword = nullptr;
        if (lt + 1 == line.size()) {
            entry.SpecEncrypt = 0;
        } else {
            entry.SpecPassword = ParamText(line.substr(lt + 1));
            n = lt;
        }
    }
    entry.SpecText = ParamText(start <= n ? line.substr(start, n - start) : std::string());
}

void TZipMaster::FreeParamBlock()
{
    FZipParams.reset();
    FSpecEntries.clear();
    FExclSpecs.clear();
    FParamTexts.clear();
}

// ---------------------------------------------------------------- Add

void TZipMaster::Add() { ExecAdd(0); }

// One add operation as ExecAdd was asked for it.
struct TZipMaster::AddJob {
    int mode;
    int32_t arg1, arg2;
    TZipStream* source;
    std::string archiveName; // what the library writes: the archive, or a temporary one for a spanned set
    bool spanning = false;
    int32_t version = 0; // the library's
};

bool TZipMaster::CheckAddJob(AddJob& job)
{
    if (job.mode != 2 && FFSpecArgs.empty()) {
        ReportMessage(10301);
        return false;
    }
    if (job.mode == 0 && FZipFileName.empty()) {
        ReportMessage(10102);
        return false;
    }
    if (FUnattended && FAddOptions.Contains(AddEncrypt) && FPassword.empty()) {
        ReportMessage(10302);
        return false;
    }
    job.archiveName = FZipFileName;
    job.spanning = job.mode == 2 ? FAddOptions.Contains(AddDiskSpanErase)
                                 : FAddOptions.Contains(AddDiskSpan) || FAddOptions.Contains(AddDiskSpanErase);
    if (job.spanning) {
        if (FAddOptions.Contains(AddFreshen) || FAddOptions.Contains(AddUpdate)) {
            ReportMessage(10303);
            return false;
        }
        if (UpperExtension(FZipFileName) == ".EXE") {
            ReportMessage(11041);
            return false;
        }
        job.archiveName = MakeTempFileName("zip", ".zip");
        if (FVerbose && OnMessage) OnMessage(this, 0, "Temporary zipfile: " + job.archiveName);
    }
    return true;
}

bool TZipMaster::CreateSfxStubFirst()
{
    try {
        FAutoSfxCreate = true;
        int r = SfxResult::Made;
        try {
            r = BuildSFX();
        } catch (...) {
            FAutoSfxCreate = false;
            throw;
        }
        FAutoSfxCreate = false;
        if (r != SfxResult::Made) throw EZipMaster::CreateFromIdInt(10304, r);
        return true;
    } catch (const EZipMaster& e) {
        ReportException(e);
        return false;
    }
}

void TZipMaster::FillSpecLines(const AddJob& job)
{
    if (job.version < 151) {
        ZipParamsOld& old = FZipParams->Old;
        // The older block has room for so many lines; the rest are not handed over.
        const size_t count = std::min(FFSpecArgs.size(), size_t(ZipParamsOldSpecSlots));
        for (size_t i = 0; i < count; ++i) old.SpecTexts[i] = ParamText(FFSpecArgs[i]);
        old.EndMarker = ZipParamsEndMarker;
        old.SpecCount = int32_t(count);
        return;
    }
    ZipParams& p = FZipParams->New;
    FSpecEntries.assign(FFSpecArgs.size(), ZipSpecEntry{});
    for (ZipSpecEntry& e : FSpecEntries) std::memset(static_cast<void*>(&e), 0, sizeof e);
    for (size_t i = 0; i < FFSpecArgs.size(); ++i) {
        if (FLiteralSpecs && HasControlCharacter(FFSpecArgs[i])) {
            // Not handed over (no text: the library skips the line), so that
            // the other lines keep their numbers.
            ZipCallbackRec refusal{};
            refusal.Arg1 = ErrRefused;
            refusal.Arg2 = int32_t(i + 1);
            CallbackMessage(refusal, "Control character in the name, refused: " + platform::printable(FFSpecArgs[i]));
            continue;
        }
        FillSpecEntry(FSpecEntries[i], FFSpecArgs[i]);
    }
    p.SpecEntries = FSpecEntries.empty() ? nullptr : FSpecEntries.data();
    p.EndMarker = ZipParamsEndMarker;
    p.SpecCount = int32_t(FFSpecArgs.size());
    if (job.mode == 1) {
        p.StreamInFlag = True32;
        p.StreamInMemory = FStreamBuffer->Memory();
        p.StreamInSize = int32_t(FStreamBuffer->Size());
        p.StreamArg1 = job.arg1;
        p.StreamArg2 = job.arg2;
    } else if (job.mode == 2 && job.source) {
        p.StreamOutFlag = True32;
        p.StreamOutMemory = FStreamBuffer->Memory();
        p.StreamOutSize = int32_t(job.source->Size() + 6);
        p.StreamInFlag = True32;
        p.StreamInMemory = job.source->Memory();
        p.StreamInSize = int32_t(job.source->Size());
    }
}

std::exception_ptr TZipMaster::CallZipDll(const AddJob& job)
{
    std::exception_ptr escaped;
    FCallbackException = nullptr;
    try {
        FZipParams = std::make_unique<ZipParamsBlock>();
        std::memset(static_cast<void*>(FZipParams.get()), 0, sizeof(ZipParamsBlock));
        BuildZipParams(job.archiveName, job.version);
        FillSpecLines(job);
        FExecResult = FZipDllExec(&FZipParams->New);
        if (FCallbackException) {
            // The handler's exception came before the library returned.
            FExecResult = 0;
            std::exception_ptr e = FCallbackException;
            FCallbackException = nullptr;
            std::rethrow_exception(e);
        }
        if (job.mode == 2 && FExecResult == 1) FStreamBuffer->SetSize(FZipParams->New.StreamOutSize);
        if (job.mode != 2 && FExecResult > 0 && job.spanning) {
            // The multi-disk writer is not part of this program (it never
            // sets the spanning options); the temporary archive is dropped.
            FExecResult = 0;
            platform::removeFile(job.archiveName);
        }
    } catch (...) {
        // What a message handler throws here goes on once the operation has
        // been wound up.
        try {
            ReportMessage(10101);
        } catch (...) {
            escaped = std::current_exception();
        }
    }
    return escaped;
}

bool TZipMaster::RunZipDll(AddJob& job, std::exception_ptr& escaped)
{
    ZipDllForOperation library(*this);
    // A missing entry point is never called.
    if (!FZipDllHandle || !FZipDllExec || !FGetZipDllVersion) return false;

    FBusy = true;
    FCancelRequested = false;
    job.version = ZipDllVersion();
    if (job.mode != 0 && job.version < 160) {
        library.Unload();
        ReportMessage(10305);
        FBusy = false;
        return false;
    }

    escaped = CallZipDll(job);
    FFSpecArgs.clear();
    FFSpecArgsExcl.clear();
    FreeParamBlock();
    return true;
}

void TZipMaster::ExecAdd(int mode, int32_t arg1, int32_t arg2, TZipStream* source)
{
    FExecResult = 0;
    FAddMessages.clear();
    AddJob job{mode, arg1, arg2, source, {}, false, 0};
    if (!CheckAddJob(job)) return;
    if (FBusy) return;

    StubOnly stubOnly{{}, FExecResult};
    if (mode != 2 && UpperExtension(FZipFileName) == ".EXE" && FPrefixSize == 0 && !IsExistingFile(FZipFileName)) {
        // A new self-extractor gets its stub first; the library then adds to it.
        if (!CreateSfxStubFirst()) return;
        stubOnly.path = FZipFileName;
    }

    std::exception_ptr escaped;
    if (!RunZipDll(job, escaped)) return;
    FCancelRequested = false;
    FBusy = false;
    if (escaped) std::rethrow_exception(escaped);
    if (FExecResult > 0) List();
}

} // namespace zipmaster
