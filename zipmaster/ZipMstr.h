#pragma once
// TZipMaster, the program's non-visual archive component: its published
// properties, enumerations, events and state, the one way every message is
// given (ReportMessage), its exception EZipMaster, the busy cursor, and List,
// the reader of an archive's central directory.
//
// The component was designed as a VCL component; here its properties are a
// getter named like the property and a Set... setter, its events are
// std::function members that get the component first, its string lists are
// vectors of strings. The add operation, the library callback and the SFX
// conversion belong to the class as well, each in a source file of its own.
#include "ZIPDLL.h"
#include "ZipDrive.h"
#include "ZipIcon.h"
#include "ZipMsg.h"
#include "ZipStream.h"
#include "platform/Paths.h"
#include "platform/SharedLibrary.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zipmaster {

// A set of enumeration members, member n in bit n of Bits.
template <class E, class Bits>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members)
    {
        for (E m : members) FBits = Bits(FBits | Bit(m));
    }
    static constexpr TSet FromBits(Bits bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }
    constexpr Bits ToBits() const { return FBits; }
    constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E m)
    {
        FBits = Bits(FBits | Bit(m));
        return *this;
    }
    constexpr TSet& Exclude(E m)
    {
        FBits = Bits(FBits & ~Bit(m));
        return *this;
    }
    friend constexpr bool operator==(TSet a, TSet b) { return a.FBits == b.FBits; }
    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(Bits(a.FBits | b.FBits)); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(Bits(a.FBits & ~b.FBits)); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(Bits(a.FBits & b.FBits)); }

private:
    static constexpr Bits Bit(E m) { return Bits(Bits(1) << unsigned(m)); }
    Bits FBits = 0;
};

enum AddOptsEnum : uint8_t {
    AddDirNames,
    AddRecurseDirs,
    AddMove,
    AddFreshen,
    AddUpdate,
    AddZipTime,
    AddForceDOS,
    AddHiddenFiles,
    AddArchiveOnly,
    AddResetArchive,
    AddEncrypt,
    AddSeparateDirs,
    AddVolume,
    AddDiskSpan,
    AddDiskSpanErase
};
enum AddStoreSuffixEnum : uint8_t {
    assGIF,
    assPNG,
    assZ,
    assZIP,
    assZOO,
    assARC,
    assLZH,
    assARJ,
    assTAZ,
    assTGZ,
    assLHA,
    assRAR,
    assACE,
    assCAB,
    assGZ,
    assGZIP,
    assJAR,
    assEXE
};
enum ExtrOptsEnum : uint8_t { ExtrDirNames, ExtrOverWrite, ExtrFreshen, ExtrUpdate, ExtrTest };
enum SFXOptsEnum : uint8_t {
    SFXAskCmdLine,
    SFXAskFiles,
    SFXAutoRun,
    SFXHideOverWriteBox,
    SFXCheckSize,
    SFXNoSuccessMsg
};
enum OvrOpts : uint8_t { OvrConfirm, OvrAlways, OvrNever };
enum CodePageOpts : uint8_t { cpAuto, cpNone, cpOEM };
enum DeleteOpts : uint8_t { htdFinal, htdAllowUndo };
enum ProgressType : uint8_t {
    ProgressFileBegin,
    ProgressBytes,
    ProgressBatchEnd,
    ProgressFileTotal,
    ProgressSizeTotal
};
enum TPasswordButton : uint8_t { pwbOk, pwbCancel, pwbCancelAll, pwbAbort };
// No operation of this program names their members; they carry the number
// that the library passes.
enum UnZipSkipTypes : int32_t {};
enum TZipDiskStatus : int32_t {};
enum TZipDiskAction : int32_t {};

using AddOpts = TSet<AddOptsEnum, uint16_t>;
using AddStoreExts = TSet<AddStoreSuffixEnum, uint32_t>;
using ExtrOpts = TSet<ExtrOptsEnum, uint8_t>;
using SFXOpts = TSet<SFXOptsEnum, uint8_t>;
using TPasswordButtons = TSet<TPasswordButton, uint8_t>;

// One entry of an archive's central directory. The first sixteen fields are
// the central file header's bytes 4 to 45, in its order and widths.
struct ZipDirEntry {
    uint8_t VersionMadeBy = 0;
    uint8_t HostSystem = 0;
    uint16_t VersionNeeded = 0;
    uint16_t BitFlags = 0;
    uint16_t Method = 0;
    uint32_t ModDateTime = 0; // DOS time in the low 16 bits, date in the high
    uint32_t Crc32 = 0;
    uint32_t PackedSize = 0;
    uint32_t UnpackedSize = 0;
    uint16_t NameLength = 0;
    uint16_t ExtraLength = 0;
    uint16_t CommentLength = 0;
    uint16_t DiskStart = 0;
    uint16_t InternalAttr = 0;
    uint32_t ExternalAttr = 0;
    uint32_t LocalHeaderOffset = 0;
    std::string EntryName;    // converted, "/" turned into the native separator
    std::string EntryComment; // converted; empty when there is none
    bool IsEncrypted = false;
    std::vector<uint8_t> ExtraBytes; // the extra field; empty when there is none
};

class TZipMaster;
class TSfxFile; // ZipSFX.h

// What BuildSFX gives (and CopyBytes, RewriteCentralDir and ReplaceStubIcon,
// its steps). Callers print and compare the numbers, so they stay as they are.
namespace SfxResult {
constexpr int Made = 0;
// The program could not take its name: no fresh file could be made beside
// it, a program of that name could not be moved away (or a folder has the
// name), or the rename failed.
constexpr int OutputNotCreated = -1;
// Writing the program failed: the output refused bytes, or the archive's
// directory could not be carried over (it runs short of its count, does not
// match the entries before it, or an offset would pass 4 GiB when moved).
constexpr int WriteFailed = -2;
// The stub or the ZIP could not be opened or read.
constexpr int ReadFailed = -3;
// Nothing was converted (no ZIP, a string over 255 characters, no stub, no
// memory, an input that is no ".zip", each with its message), or the program
// written is not as long as stub, header and archive together.
constexpr int NotConverted = -9;
// The stub holds no 32 x 32 16-colour icon image that could be replaced.
constexpr int NoIconInStub = -10;
// The stub could not be read back, or the icon image not written into it.
constexpr int IconNotWritten = -11;
// The icon file is not the size of one 32 x 32 image in 16 colours (766 bytes).
constexpr int IconUnsuitable = -12;
} // namespace SfxResult

using TNotifyEvent = std::function<void(TZipMaster* Sender)>;
using TProgressEvent =
    std::function<void(TZipMaster* Sender, ProgressType ProgrType, const std::string& Filename, int32_t FileSize)>;
using TMessageEvent = std::function<void(TZipMaster* Sender, int32_t ErrCode, const std::string& Message)>;
using TSetNewNameEvent = std::function<void(TZipMaster* Sender, std::string& OldFileName, bool& IsChanged)>;
using TNewNameEvent = std::function<void(TZipMaster* Sender, int32_t SeqNo, const ZipDirEntry& ZipEntry)>;
using TCRC32ErrorEvent = std::function<void(TZipMaster* Sender, const std::string& ForFile, uint32_t FoundCRC,
                                            uint32_t ExpectedCRC, bool& DoExtract)>;
using TPasswordErrorEvent =
    std::function<void(TZipMaster* Sender, bool IsZipAction, std::string& NewPassword, const std::string& ForFile,
                       uint32_t& RepeatCount, TPasswordButton& Action)>;
using TExtractOverwriteEvent = std::function<void(TZipMaster* Sender, const std::string& ForFile, bool IsOlder,
                                                  bool& DoOverwrite, int32_t DirIndex)>;
using TExtractSkippedEvent =
    std::function<void(TZipMaster* Sender, const std::string& ForFile, UnZipSkipTypes SkipType, int32_t ExtError)>;
using TCopyZipOverwriteEvent = std::function<void(TZipMaster* Sender, const std::string& ForFile, bool& DoOverwrite)>;
using TGetNextDiskEvent = std::function<void(TZipMaster* Sender, int32_t DiskSeqNo, int32_t DiskTotal,
                                             const std::string& Drive, bool& AbortAction)>;
using TStatusDiskEvent = std::function<void(TZipMaster* Sender, int32_t PreviousDisk, const std::string& PreviousFile,
                                            TZipDiskStatus Status, TZipDiskAction& Action)>;
using TFileCommentEvent =
    std::function<void(TZipMaster* Sender, const std::string& ForFile, std::string& FileComment, bool& IsChanged)>;

// The component's error: a message number, its text and whether the report
// shows it in a box.
class EZipMaster : public std::runtime_error {
public:
    static EZipMaster CreateFromId(int id, bool displayFlag);
    static EZipMaster CreateFromIdInt(int id, long long value);
    static EZipMaster CreateFromIdStr(int id, const std::string& value);

    int MessageId() const { return FMessageId; }
    bool DisplayFlag() const { return FDisplayFlag; }
    int HelpContext() const { return FHelpContext; }

private:
    EZipMaster(const std::string& text, int id, bool displayFlag)
        : std::runtime_error(text), FMessageId(id), FDisplayFlag(displayFlag)
    {
    }
    int FMessageId;
    bool FDisplayFlag;
    int FHelpContext = 0;
};

class TZipMaster {
public:
    // owner: the object that owns the component (its window); kept only as
    // the VCL kept it, the component never calls it.
    explicit TZipMaster(void* owner = nullptr);
    ~TZipMaster();
    TZipMaster(const TZipMaster&) = delete;
    TZipMaster& operator=(const TZipMaster&) = delete;

    // ---- Published properties, in the order of the type information.
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool v) { FVerbose = v; }
    bool Trace() const { return FTrace; }
    void SetTrace(bool v) { FTrace = v; }
    int32_t AddCompLevel() const { return FAddCompLevel; }
    void SetAddCompLevel(int32_t v) { FAddCompLevel = v; }
    AddOpts AddOptions() const { return FAddOptions; }
    void SetAddOptions(AddOpts v) { FAddOptions = v; }
    const std::string& ExtrBaseDir() const { return FExtrBaseDir; }
    void SetExtrBaseDir(const std::string& v) { FExtrBaseDir = v; }
    ExtrOpts ExtrOptions() const { return FExtrOptions; }
    void SetExtrOptions(ExtrOpts v) { FExtrOptions = v; }
    SFXOpts SFXOptions() const { return FSFXOptions; }
    void SetSFXOptions(SFXOpts v) { FSFXOptions = v; }
    std::vector<std::string>& FSpecArgs() { return FFSpecArgs; }
    const std::vector<std::string>& FSpecArgs() const { return FFSpecArgs; }
    void SetFSpecArgs(const std::vector<std::string>& lines) { FFSpecArgs = lines; }
    bool Unattended() const { return FUnattended; }
    void SetUnattended(bool v) { FUnattended = v; }
    const std::string& ZipFileName() const { return FZipFileName; }
    void SetZipFileName(const std::string& v); // reads the archive's directory (List)
    const std::string& Password() const { return FPassword; }
    void SetPassword(const std::string& v); // keeps the first 255 characters
    const std::string& SFXPath() const { return FSFXPath; }
    void SetSFXPath(const std::string& v) { FSFXPath = v; }
    const std::string& DLLDirectory() const { return FDLLDirectory; }
    void SetDLLDirectory(const std::string& v);
    OvrOpts SFXOverWriteMode() const { return FSFXOverWriteMode; }
    void SetSFXOverWriteMode(OvrOpts v) { FSFXOverWriteMode = v; }
    const std::string& SFXCaption() const { return FSFXCaption; }
    void SetSFXCaption(const std::string& v) { FSFXCaption = v; }
    const std::string& SFXDefaultDir() const { return FSFXDefaultDir; }
    void SetSFXDefaultDir(const std::string& v) { FSFXDefaultDir = v; }
    const std::string& SFXCommandLine() const { return FSFXCommandLine; }
    void SetSFXCommandLine(const std::string& v) { FSFXCommandLine = v; }
    const std::string& SFXMessage() const { return FSFXMessage; }
    void SetSFXMessage(const std::string& v) { FSFXMessage = v; }
    const std::string& TempDir() const { return FTempDir; }
    void SetTempDir(const std::string& v) { FTempDir = v; }
    int32_t KeepFreeOnDisk1() const { return FKeepFreeOnDisk1; }
    void SetKeepFreeOnDisk1(int32_t v) { FKeepFreeOnDisk1 = v; }
    int32_t MaxVolumeSize() const { return FMaxVolumeSize; }
    void SetMaxVolumeSize(int32_t v) { FMaxVolumeSize = v; }
    int32_t MinFreeVolumeSize() const { return FMinFreeVolumeSize; }
    void SetMinFreeVolumeSize(int32_t v) { FMinFreeVolumeSize = v; }
    bool ConfirmErase() const { return FConfirmErase; }
    void SetConfirmErase(bool v) { FConfirmErase = v; }
    CodePageOpts CodePage() const { return FCodePage; }
    void SetCodePage(CodePageOpts v) { FCodePage = v; }
    DeleteOpts HowToDelete() const { return FHowToDelete; }
    void SetHowToDelete(DeleteOpts v) { FHowToDelete = v; }
    std::string VersionInfo() const { return "1.60 N"; }
    void SetVersionInfo(const std::string&) {} // fixed: the value is ignored
    TIcon& SFXIcon() { return FSFXIcon; }
    const TIcon& SFXIcon() const { return FSFXIcon; }
    void SetSFXIcon(const TIcon& v) { FSFXIcon.Assign(v); }
    AddStoreExts AddStoreSuffixes() const { return FAddStoreSuffixes; }
    void SetAddStoreSuffixes(AddStoreExts v) { FAddStoreSuffixes = v; }
    uint32_t PasswordReqCount() const { return FPasswordReqCount; }
    void SetPasswordReqCount(uint32_t v);
    std::vector<std::string>& FSpecArgsExcl() { return FFSpecArgsExcl; }
    const std::vector<std::string>& FSpecArgsExcl() const { return FFSpecArgsExcl; }
    void SetFSpecArgsExcl(const std::vector<std::string>& lines) { FFSpecArgsExcl = lines; }
    bool UseDirOnlyEntries() const { return FUseDirOnlyEntries; }
    void SetUseDirOnlyEntries(bool v) { FUseDirOnlyEntries = v; }
    const std::string& RootDir() const { return FRootDir; }
    void SetRootDir(const std::string& v);

    // Not among the published properties. When set, Add hands each line of
    // FSpecArgs over as the name of exactly one file: no wildcards, folders,
    // recursion or '>', '|', '<' markers; a line with a control character
    // (NUL included, which a C string would cut) is refused with a message
    // of its own. Off by default: Add is as documented.
    bool LiteralSpecs() const { return FLiteralSpecs; }
    void SetLiteralSpecs(bool v) { FLiteralSpecs = v; }
    // Not published either. When set, Add writes the archive afresh: what an
    // existing archive held is dropped, and the old file is replaced only
    // once the new one is complete. Off by default: Add updates, as
    // documented.
    bool FreshArchive() const { return FFreshArchive; }
    void SetFreshArchive(bool v) { FFreshArchive = v; }

    void* Owner() const { return FOwner; }

    // The published properties in type-information order, and those of them
    // that a form's stored data would hold now: all but the ones that hold
    // their declared default.
    static const std::vector<std::string>& PublishedPropertyNames();
    std::vector<std::string> StoredPropertyNames() const;

    // The form designer's editing state (the VCL's csDesigning). Nothing in
    // Trovelin edits the component in a designer, so it is never set there.
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool v) { FDesigning = v; }

    // ---- Events (skipped when not assigned).
    TNotifyEvent OnDirUpdate;
    TProgressEvent OnProgress;
    TMessageEvent OnMessage;
    TSetNewNameEvent OnSetNewName;
    TNewNameEvent OnNewName;
    TCRC32ErrorEvent OnCRC32Error;
    TPasswordErrorEvent OnPasswordError;
    TExtractOverwriteEvent OnExtractOverwrite;
    TExtractSkippedEvent OnExtractSkipped;
    TCopyZipOverwriteEvent OnCopyZipOverwrite;
    TGetNextDiskEvent OnGetNextDisk;
    TStatusDiskEvent OnStatusDisk;
    TFileCommentEvent OnFileComment;

    // ---- Component state.
    std::uintptr_t OwnerWindow() const { return FOwnerWindow; }
    int32_t LastErrorCode() const { return FLastErrorCode; }
    int32_t LastDllError() const { return FLastDllError; }
    const std::string& LastMessage() const { return FLastMessage; }
    // The library's messages of the last Add, in order, each with the line of
    // FSpecArgs it is about (empty for one about the archive or the run).
    struct AddMessage {
        int32_t error;
        std::string text; // as OnMessage got it
        std::string line;
    };
    const std::vector<AddMessage>& AddMessages() const { return FAddMessages; }
    bool CancelRequested() const { return FCancelRequested; }
    // A progress window's Cancel: the library stops at its next report.
    void SetCancelRequested(bool v) { FCancelRequested = v; }
    bool Busy() const { return FBusy; }
    int32_t ExecResult() const { return FExecResult; }
    int32_t ReportedTotalSize() const { return FReportedTotalSize; }
    bool AutoSfxCreate() const { return FAutoSfxCreate; }
    int32_t PasswordDialogResult() const { return FPasswordDialogResult; }
    TZipStream& StreamBuffer() { return *FStreamBuffer; }

    // The archive facts of the last List.
    const std::vector<std::unique_ptr<ZipDirEntry>>& DirEntries() const { return FDirEntries; }
    int DirOnlyCount() const { return FDirOnlyCount; }
    const std::string& ArchiveComment() const { return FArchiveComment; }
    uint32_t PrefixSize() const { return FPrefixSize; }
    bool OffsetMismatch() const { return FOffsetMismatch; }
    bool IsMultiDisk() const { return FIsMultiDisk; }
    int LastDiskNo() const { return FLastDiskNo; }
    int CurrentDiskNo() const { return FCurrentDiskNo; }
    int64_t EndRecordPos() const { return FEndRecordPos; }
    int64_t CentralDirPos() const { return FCentralDirPos; }
    int64_t FileLength() const { return FFileLength; }
    int64_t ArchiveEnd() const { return FArchiveEnd; }
    const std::string& InFileName() const { return FInFileName; }
    const std::string& DriveRoot() const { return FDriveRoot; }
    const std::string& VolumeLabel() const { return FVolumeLabel; }
    uint32_t VolumeSerial() const { return FVolumeSerial; }
    int64_t DiskTotalSize() const { return FDiskTotalSize; }
    int64_t DiskFreeSize() const { return FDiskFreeSize; }

    // The drives that CheckDrive and the disk request ask; null restores the
    // system's. The object must outlive its use.
    void SetDriveSystem(TDriveSystem* drives) { FDrives = drives ? drives : &SystemDrives(); }

    // ---- Messages.
    void ReportMessage(int id, const std::string& extra = {});
    void ReportException(const EZipMaster& e);
    std::string MessageText(int id, const std::string& fallback) const;

    // ---- Busy cursor, nested.
    void StartWaitCursor();
    void StopWaitCursor();
    int WaitCursorDepth() const { return FWaitCursorDepth; }

    void ClearDirEntries();

    // ---- Path helpers; the separator is the system's own.
    static bool IsExistingFile(const std::string& name);
    static std::string AppendSlash(const std::string& path, char separator = platform::NativeSeparator);
    static std::string SlashToBackslash(std::string text, char separator = platform::NativeSeparator);

    // ---- The directory reader.
    void List();
    // Opens InFileName and finds its End record (22 bytes into record). The
    // file stays open for the caller (CloseArchiveFile).
    bool LocateEndRecord(uint8_t (&record)[22], bool raising);
    bool CheckDrive();
    void OpenDisk(int n);
    TDriveType RequestDisk();
    bool CheckDiskName(TDriveType driveType);
    std::string OemToAnsiName(std::string text) const;
    void CloseArchiveFile();

    // ---- The SFX conversion (ZipSFX.cpp): SfxResult::Made on success, another
    // of SfxResult on failure. AutoSfxCreate is set by Add around its call for
    // a new ".exe".
    int BuildSFX();
    void SetAutoSfxCreate(bool v) { FAutoSfxCreate = v; }
    // The system's reason for the last BuildSFX failure ("No space left on
    // device"); empty after a success and after a failure the system did not
    // cause (a precondition, a stub without an icon to replace).
    const std::string& SFXFailureReason() const { return FSFXFailureReason; }
    // Where the last BuildSFX looked for the stub, in order, when it found
    // none there (its result then SfxResult::NotConverted); empty otherwise.
    const std::vector<std::string>& SFXStubsLookedIn() const { return FSFXStubsLookedIn; }
    int CopyBytes(TSfxFile& source, TSfxFile& destination, int64_t count);
    int RewriteCentralDir(TSfxFile& source, TSfxFile& destination, const uint8_t (&endRecord)[22], uint32_t shift);
    int ReplaceStubIcon(TSfxFile& destination, int64_t stubSize);
    static int ShellDeleteFile(const std::string& name, DeleteOpts how);

    // ---- The add operation and the library binding (ZipAdd.cpp).
    void Add();
    // mode 0 adds files; 1 and 2 are the stream variants.
    void ExecAdd(int mode, int32_t arg1 = 0, int32_t arg2 = 0, TZipStream* source = nullptr);
    void LoadZipDll();
    void UnloadZipDll();
    bool ZipDllLoaded() const { return FZipDllHandle != nullptr; }
    int32_t ZipDllVersion();
    // Fills the shared fields of the parameter block and, by v, the newer
    // layout's fields from offset 128 on (all but SpecEntries and EndMarker).
    void BuildZipParams(const std::string& archiveName, int32_t v);
    std::string MakeTempFileName(const std::string& prefix, const std::string& extension);
    // The parameter block while an add operation runs, else null.
    const ZipParams* ParamBlock() const { return FZipParams ? &FZipParams->New : nullptr; }
    // The store-suffix list handed to the library; empty for no suffixes.
    std::string StoreSuffixText() const;

    // ---- The library's callback and the password prompts (ZipCallback.cpp).
    static int32_t ZIPAPI ZipDllCallback(ZipCallbackRec* record);
    std::string AskAddPassword();
    std::string AskExtractPassword();
    // The answer (0 OK, 1 Cancel, 2 Cancel all, 3 Abort) and the entered text.
    int RunPasswordDialog(const std::string& title, const std::string& prompt, TPasswordButtons buttons,
                          std::string& text);

private:
    class ArchiveFile;

    union ZipParamsBlock {
        ZipParams New;
        ZipParamsOld Old;
    };
    const char* ParamText(const std::string& text);
    void FillSpecEntry(ZipSpecEntry& entry, const std::string& line);
    void FreeParamBlock();

    // The steps of ExecAdd (ZipAdd.cpp).
    struct AddJob;
    // The checks before anything is done, each failing one with its
    // message; the archive the library writes.
    bool CheckAddJob(AddJob& job);
    // BuildSFX for a new ".exe" target; false after the message when it failed.
    bool CreateSfxStubFirst();
    // The block's lines (and streams) in the layout of the library's version.
    void FillSpecLines(const AddJob& job);
    // The block and the call; an exception a message handler threw while a
    // failure was reported, to go on once the operation is wound up.
    std::exception_ptr CallZipDll(const AddJob& job);
    // Loads the library for the call when it is not loaded and unloads it
    // again before returning; false when the library was not called.
    bool RunZipDll(AddJob& job, std::exception_ptr& escaped);

    int32_t HandleCallback(ZipCallbackRec& record);
    // What HandleCallback does for an action; item is the record's text as a name.
    void CallbackMessage(const ZipCallbackRec& record, const std::string& item);
    void CallbackNewName(ZipCallbackRec& record, const std::string& item);
    void CallbackPassword(ZipCallbackRec& record, const std::string& item);
    void CallbackCRCError(ZipCallbackRec& record, const std::string& item);
    void CallbackOverwrite(ZipCallbackRec& record, const std::string& item);
    void CallbackSkipped(const ZipCallbackRec& record, const std::string& item);
    void CallbackComment(ZipCallbackRec& record, const std::string& item);
    void CallbackStream(ZipCallbackRec& record);

    // spare: entries whose memory the new ones may take.
    void ReadCentralDirectory(const uint8_t (&eoc)[22], std::vector<std::unique_ptr<ZipDirEntry>>& spare);
    bool ReadFully(void* buffer, size_t n);

    // The steps of ReadCentralDirectory and LocateEndRecord (ZipList.cpp).
    // Finds the directory's disk and position and the archive's prefix, and
    // goes there.
    void SeekCentralDirectory(const uint8_t (&eoc)[22]);
    // The name, extra field and comment that follow a header.
    void ReadEntryTexts(ZipDirEntry& entry);
    // Lists the entry as the k-th (or keeps its memory in spare when it names
    // only a folder); the prefix shrinks to its local header's offset.
    void KeepEntry(std::unique_ptr<ZipDirEntry> entry, int k, std::vector<std::unique_ptr<ZipDirEntry>>& spare);
    // What the open file still holds from the current position.
    int64_t RemainingInFile() const;
    // The fast path, then the search of the file's last bytes; false when no
    // record was found (or, without raising, the file could not be read).
    bool FindEndRecord(uint8_t (&record)[22], int64_t size, bool raising);
    void TakeEndRecord(uint8_t (&record)[22], const uint8_t* window, int64_t W, int64_t p, int64_t size);

    // The steps of BuildSFX (ZipSFX.cpp).
    struct SfxJob;
    // The four strings in Windows-1252, which of them lost letters, the
    // header's size; false (after the message) when one is too long.
    bool ConvertSfxStrings(std::string (&strings)[4], std::string& lossy, size_t& headerSize);
    // The stub's path, empty when there is none.
    std::string FindSfxStub();
    void FillSfxHeader(std::vector<uint8_t>& header, const std::string (&strings)[4]) const;
    // The program's name; false (after the message) when the input is no ZIP.
    bool SfxProgramName(std::string& output);
    int WriteSfxProgram(SfxJob& job);
    int CopySfxStub(TSfxFile& out, SfxJob& job);
    int CopySfxArchive(TSfxFile& out, SfxJob& job);
    int PutSfxInPlace(SfxJob& job);

    // published
    bool FVerbose = false;
    bool FTrace = false;
    int32_t FAddCompLevel = 9;
    AddOpts FAddOptions;
    std::string FExtrBaseDir;
    ExtrOpts FExtrOptions;
    SFXOpts FSFXOptions{SFXCheckSize};
    std::vector<std::string> FFSpecArgs;
    bool FUnattended = false;
    std::string FZipFileName;
    std::string FPassword;
    std::string FSFXPath = "ZipSFX.bin";
    std::string FDLLDirectory;
    OvrOpts FSFXOverWriteMode = OvrConfirm;
    std::string FSFXCaption = "Self-extracting Archive";
    std::string FSFXDefaultDir;
    std::string FSFXCommandLine;
    std::string FSFXMessage;
    std::string FTempDir;
    int32_t FKeepFreeOnDisk1 = 0;
    int32_t FMaxVolumeSize = 0;
    int32_t FMinFreeVolumeSize = 65536;
    bool FConfirmErase = true;
    CodePageOpts FCodePage = cpAuto;
    DeleteOpts FHowToDelete = htdAllowUndo;
    TIcon FSFXIcon;
    AddStoreExts FAddStoreSuffixes;
    uint32_t FPasswordReqCount = 1;
    std::vector<std::string> FFSpecArgsExcl;
    bool FUseDirOnlyEntries = false;
    std::string FRootDir;
    bool FLiteralSpecs = false;
    bool FFreshArchive = false;

    bool FDesigning = false;
    void* FOwner = nullptr;

    // state
    std::uintptr_t FOwnerWindow = 0;
    int32_t FLastErrorCode = 0;
    int32_t FLastDllError = 0;
    std::string FLastMessage;
    std::vector<AddMessage> FAddMessages;
    bool FCancelRequested = false;
    bool FBusy = false;
    int32_t FExecResult = 0;
    int32_t FReportedTotalSize = 0;
    bool FAutoSfxCreate = false;
    std::string FSFXFailureReason;
    std::vector<std::string> FSFXStubsLookedIn;
    int32_t FPasswordDialogResult = 0;
    std::unique_ptr<TZipStream> FStreamBuffer;
    int FWaitCursorDepth = 0;

    // archive facts
    std::vector<std::unique_ptr<ZipDirEntry>> FDirEntries;
    int FDirOnlyCount = 0;
    std::string FArchiveComment;
    uint32_t FPrefixSize = 0;
    bool FOffsetMismatch = false;
    bool FIsMultiDisk = false;
    int FLastDiskNo = 0;
    int FCurrentDiskNo = 0;
    int64_t FEndRecordPos = 0;
    int64_t FCentralDirPos = 0;
    int64_t FFileLength = 0;
    int64_t FArchiveEnd = 0;
    std::string FInFileName;
    std::string FDriveRoot;
    std::string FVolumeLabel;
    uint32_t FVolumeSerial = 0;
    int64_t FDiskTotalSize = 0;
    int64_t FDiskFreeSize = 0;
    uint8_t FCurrentVersionMadeBy = 0; // of the entry being read, for OemToAnsiName
    uint8_t FCurrentHostSystem = 0;

    std::unique_ptr<ArchiveFile> FInFile;

    // the library binding and the parameter block of one add operation
    std::unique_ptr<platform::SharedLibrary> FZipDllHandle;
    GetZipDllVersionFunc FGetZipDllVersion = nullptr;
    ZipDllExecFunc FZipDllExec = nullptr;
    std::unique_ptr<ZipParamsBlock> FZipParams;
    std::deque<std::string> FParamTexts; // a deque keeps each text where it is
    std::vector<ZipSpecEntry> FSpecEntries;
    std::vector<const char*> FExclSpecs;
    // An exception an event handler threw inside the callback, carried out
    // of the library's call to Add's handler.
    std::exception_ptr FCallbackException;
    TDriveSystem* FDrives;
};

} // namespace zipmaster
