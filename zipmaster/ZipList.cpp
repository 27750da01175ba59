// List: reads the central directory of the archive named by ZipFileName into
// DirEntries, with the End record search, the drive check and the disk
// request of multi-disk sets.
//
// The archive may be broken or crafted. Every read says how many bytes it
// got, every length is checked against what the file still holds before
// anything is allocated for it, and every loop is bounded by a count from a
// 16-bit field, so a bad file ends in a message, never in a hang or a read
// outside it.
#include "ZipArchiveFile.h"
#include "platform/Bytes.h"
#include "ZipMstr.h"

#include "platform/InputFile.h"
#include "ZipOem.h"
#include "ZipRecords.h"
#include "platform/Hooks.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

namespace zipmaster {

namespace {

using platform::le16;
using platform::le32;

constexpr int64_t EndRecordSize = 22;
constexpr int64_t CentralHeaderSize = 46;
constexpr int64_t MaxEndSearch = EndRecordSize + 65535; // the record and the longest comment

#ifdef _WIN32
bool hasDriveLetter(const std::string& name)
{
    return name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
}
#endif

std::string absolutePath(const std::string& name)
{
#ifdef _WIN32
    // "C:\...", "C:..." and "\\server\..." need no working folder; the
    // system completes "\x" with the working folder's drive.
    if (hasDriveLetter(name) || (!name.empty() && (name.front() == '/' || name.front() == '\\'))) return name;
#else
    if (!name.empty() && name.front() == platform::NativeSeparator) return name;
#endif
    return platform::joinPath(platform::currentDirectory(), name);
}

// A drive's root as the system gives it: on Windows a letter and a colon, or
// a name from a separator on (a network share, "\\server\share\", or the
// working drive's root); elsewhere an absolute folder.
bool isDriveRoot(const std::string& root)
{
#ifdef _WIN32
    return hasDriveLetter(root) || (!root.empty() && (root.front() == '\\' || root.front() == '/'));
#else
    return !root.empty() && root.front() == platform::NativeSeparator;
#endif
}

// The number in a volume label's characters 9 to 11, 0 when they hold none.
int backupNumber(const std::string& label)
{
    const std::string part = label.substr(8, 3);
    size_t i = 0;
    while (i < part.size() && part[i] == ' ') ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == '+' || part[i] == '-')) negative = part[i++] == '-';
    if (i == part.size()) return 0;
    int value = 0;
    for (; i < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9') return 0;
        value = value * 10 + (part[i] - '0');
    }
    return negative ? -value : value;
}

// Such a text is the same in every code page.
bool isAscii(const std::string& text)
{
    unsigned char any = 0;
    for (const char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

std::string threeDigits(int n)
{
    std::string digits = std::to_string(n);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return digits;
}

// name with the three characters before its extension replaced by the disk
// number; a shorter base name is replaced whole, so the folder part is never
// touched.
std::string numberedName(const std::string& name, int number)
{
    const size_t slash = name.rfind(platform::NativeSeparator);
    const size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot < baseStart) dot = name.size();
    const size_t cut = dot - baseStart >= 3 ? dot - 3 : baseStart;
    return name.substr(0, cut) + threeDigits(number) + name.substr(dot);
}

// An entry for the next header: one of the previous listing's when there is
// one left (every field is set anew; the name keeps its memory), else a new one.
std::unique_ptr<ZipDirEntry> takeEntry(std::vector<std::unique_ptr<ZipDirEntry>>& spare)
{
    if (spare.empty()) return std::make_unique<ZipDirEntry>();
    std::unique_ptr<ZipDirEntry> entry = std::move(spare.back());
    spare.pop_back();
    entry->EntryComment.clear();
    entry->ExtraBytes.clear();
    return entry;
}

// The fixed-size fields of a central header, one by one.
void decodeCentralHeader(const uint8_t* h, ZipDirEntry& e)
{
    e.VersionMadeBy = h[4];
    e.HostSystem = h[5];
    e.VersionNeeded = le16(h + 6);
    e.BitFlags = le16(h + 8);
    e.Method = le16(h + 10);
    e.ModDateTime = le32(h + 12);
    e.Crc32 = le32(h + 16);
    e.PackedSize = le32(h + 20);
    e.UnpackedSize = le32(h + 24);
    e.NameLength = le16(h + 28);
    e.ExtraLength = le16(h + 30);
    e.CommentLength = le16(h + 32);
    e.DiskStart = le16(h + 34);
    e.InternalAttr = le16(h + 36);
    e.ExternalAttr = le32(h + 38);
    e.LocalHeaderOffset = le32(h + 42);
}

} // namespace

// ---------------------------------------------------------------- the file

int64_t ReadAt(int fd, void* buffer, size_t n, int64_t offset)
{
#ifdef _WIN32
    if (::_lseeki64(fd, offset, SEEK_SET) < 0) return -1;
    return ::_read(fd, buffer, unsigned(std::min<size_t>(n, INT_MAX)));
#else
    for (;;) {
        const ssize_t r = ::pread(fd, buffer, n, off_t(offset));
        if (r >= 0 || errno != EINTR) return r;
    }
#endif
}

bool TZipMaster::ArchiveFile::Open(const std::string& path)
{
    Close();
    const int fd = platform::openRegularFile(path);
    if (fd < 0) return false;
    struct stat st {};
    ::fstat(fd, &st);
    FFd = fd;
    FSize = int64_t(st.st_size);
    FPosition = 0;
    const size_t capacity = size_t(std::clamp<int64_t>(FSize, 4096, int64_t(ReadAhead)));
    if (capacity != FWindowCapacity) {
        // Filled by reads before any byte is used: no need to clear it.
        FWindow = std::make_unique_for_overwrite<char[]>(capacity);
        FWindowCapacity = capacity;
    }
    return true;
}

void TZipMaster::ArchiveFile::Close()
{
    if (FFd >= 0) ::close(FFd);
    FFd = -1;
    FSize = -1;
    FPosition = 0;
    FWindowStart = 0;
    FWindowLength = 0;
}

bool TZipMaster::ArchiveFile::Seek(int64_t position)
{
    if (FFd < 0 || position < 0) return false;
    FPosition = position;
    return true;
}

size_t TZipMaster::ArchiveFile::Read(void* buffer, size_t n)
{
    if (FFd < 0) return 0;
    auto* out = static_cast<char*>(buffer);
    size_t got = 0;
    while (got < n) {
        // From the window when the position is in it.
        if (FPosition >= FWindowStart && FPosition < FWindowStart + int64_t(FWindowLength)) {
            const size_t at = size_t(FPosition - FWindowStart);
            const size_t take = std::min(n - got, FWindowLength - at);
            std::memcpy(out + got, FWindow.get() + at, take);
            got += take;
            FPosition += int64_t(take);
            continue;
        }
        // Large reads go straight to the caller; small ones refill the window.
        const bool direct = n - got >= ReadAhead;
        char* target = direct ? out + got : FWindow.get();
        const size_t want = direct ? n - got : FWindowCapacity;
        const int64_t r = ReadAt(FFd, target, want, FPosition);
        if (r <= 0) break;
        if (direct) {
            got += size_t(r);
            FPosition += r;
        } else {
            FWindowStart = FPosition;
            FWindowLength = size_t(r);
        }
    }
    return got;
}

void TZipMaster::CloseArchiveFile()
{
    if (FInFile) FInFile->Close();
}

bool TZipMaster::ReadFully(void* buffer, size_t n) { return FInFile->Read(buffer, n) == n; }

// ---------------------------------------------------------------- List

void TZipMaster::List()
{
    if (FDesigning) return;

    // The previous listing's entries are reused for this one's: freeing a
    // directory of 65,535 names and allocating it again costs more than
    // reading it. Those not needed go at the end.
    std::vector<std::unique_ptr<ZipDirEntry>> spare;
    spare.swap(FDirEntries);
    FFileLength = 0;
    FCentralDirPos = 0;
    FPrefixSize = 0;
    FArchiveComment.clear();
    FIsMultiDisk = false;
    FDirOnlyCount = 0;

    if (!IsExistingFile(FZipFileName)) {
        if (OnDirUpdate) OnDirUpdate(this);
        return;
    }

    StartWaitCursor();
    bool failed = true;
    uint32_t storedOffset = 0;
    const auto finish = [&] {
        StopWaitCursor();
        CloseArchiveFile();
        if (failed) {
            FZipFileName.clear(); // directly: no further List
            FPrefixSize = 0;
        } else {
            // The smallest stored local header offset, moved by the prefix.
            const int64_t first = int64_t(FPrefixSize) + FCentralDirPos - int64_t(storedOffset);
            FPrefixSize = first < 0 ? 0 : first > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(first);
        }
    };

    try {
        try {
            FInFileName = FZipFileName;
            FDriveRoot = AppendSlash(FDrives->DriveRootOf(absolutePath(FZipFileName)));
            if (!CheckDrive()) throw EZipMaster::CreateFromIdStr(ZipMsg::DS_DriveNotDefined, FDriveRoot);

            uint8_t eoc[22];
            LocateEndRecord(eoc, true);
            storedOffset = le32(eoc + 16);
            ReadCentralDirectory(eoc, spare);
            failed = false;
        } catch (const EZipMaster& e) {
            ReportException(e);
        } catch (const std::bad_alloc&) {
            ReportMessage(ZipMsg::GE_NoMem);
        } catch (const std::exception& e) {
            ReportMessage(ZipMsg::LI_ErrorUnknown, e.what());
        } catch (...) {
            ReportMessage(ZipMsg::LI_ErrorUnknown);
        }
    } catch (...) {
        // An OnMessage handler threw while the failure was being reported:
        // the run still ends as a failed one before the exception goes on.
        failed = true;
        finish();
        throw;
    }
    finish();
    if (OnDirUpdate) OnDirUpdate(this);
}

int64_t TZipMaster::RemainingInFile() const
{
    const int64_t size = FInFile->Size();
    return FInFile->Position() > size ? int64_t(0) : size - FInFile->Position();
}

void TZipMaster::SeekCentralDirectory(const uint8_t (&eoc)[22])
{
    const int thisDisk = le16(eoc + 4);
    const int centralDisk = le16(eoc + 6);
    const int total = le16(eoc + 10);
    const int64_t centralSize = le32(eoc + 12);
    const int64_t storedOffset = le32(eoc + 16);
    const int64_t commentLength = le16(eoc + 20);

    FLastDiskNo = thisDisk;
    if (FLastDiskNo > 0) FIsMultiDisk = true;
    // The file open now is the disk the End record is on; a short central
    // directory goes on with the disk after the one open, never an earlier one.
    FCurrentDiskNo = thisDisk;

    if (centralDisk != thisDisk) {
        OpenDisk(centralDisk);
        FArchiveEnd = FInFile->Size();
        FCentralDirPos = storedOffset;
    } else {
        FCentralDirPos = FArchiveEnd - centralSize - EndRecordSize - commentLength;
    }

    // An archive without entries has no first local header: nothing stands in
    // front of its data but what the offsets are moved by.
    FPrefixSize = (FArchiveEnd == EndRecordSize || total == 0) ? 0
                  : FArchiveEnd > int64_t(UINT32_MAX)          ? UINT32_MAX
                                                               : uint32_t(FArchiveEnd);

    FOffsetMismatch = storedOffset != FCentralDirPos;
    if (FOffsetMismatch) ReportMessage(ZipMsg::LI_WrongZipStruct);

    if (!FInFile->Seek(FCentralDirPos)) throw EZipMaster::CreateFromId(ZipMsg::LI_ReadZipError, true);
}

void TZipMaster::ReadEntryTexts(ZipDirEntry& e)
{
    if (e.NameLength > RemainingInFile()) throw EZipMaster::CreateFromId(ZipMsg::DS_CENameLen, true);
    e.EntryName.resize(e.NameLength);
    if (!ReadFully(e.EntryName.data(), e.NameLength)) throw EZipMaster::CreateFromId(ZipMsg::DS_CENameLen, true);
    FCurrentVersionMadeBy = e.VersionMadeBy;
    FCurrentHostSystem = e.HostSystem;
    // Moved through both: a fresh string a name would cost more than
    // reading it, where (as mostly) nothing changes.
    e.EntryName = SlashToBackslash(OemToAnsiName(std::move(e.EntryName)));
    e.IsEncrypted = (e.BitFlags & 1) != 0;

    if (e.ExtraLength > 0) {
        if (e.ExtraLength > RemainingInFile()) throw EZipMaster::CreateFromId(ZipMsg::LI_ReadZipError, true);
        e.ExtraBytes.resize(e.ExtraLength);
        if (!ReadFully(e.ExtraBytes.data(), e.ExtraLength))
            throw EZipMaster::CreateFromId(ZipMsg::LI_ReadZipError, true);
    }
    if (e.CommentLength > 0) {
        if (e.CommentLength > RemainingInFile()) throw EZipMaster::CreateFromId(ZipMsg::DS_CECommentLen, true);
        e.EntryComment.resize(e.CommentLength);
        if (!ReadFully(e.EntryComment.data(), e.CommentLength))
            throw EZipMaster::CreateFromId(ZipMsg::DS_CECommentLen, true);
        e.EntryComment = OemToAnsiName(std::move(e.EntryComment));
    }
}

void TZipMaster::KeepEntry(std::unique_ptr<ZipDirEntry> entry, int k, std::vector<std::unique_ptr<ZipDirEntry>>& spare)
{
    const uint32_t localOffset = entry->LocalHeaderOffset;
    const bool hasFilePart = !entry->EntryName.empty() && entry->EntryName.back() != platform::NativeSeparator &&
                             entry->EntryName.back() != ':';
    if (FUseDirOnlyEntries || hasFilePart) {
        FDirEntries.push_back(std::move(entry));
        if (OnNewName) OnNewName(this, k, *FDirEntries.back());
    } else {
        ++FDirOnlyCount;
        spare.push_back(std::move(entry));
    }
    if (localOffset < FPrefixSize) FPrefixSize = localOffset;
}

void TZipMaster::ReadCentralDirectory(const uint8_t (&eoc)[22], std::vector<std::unique_ptr<ZipDirEntry>>& spare)
{
    const int thisDisk = le16(eoc + 4);
    const int total = le16(eoc + 10);
    SeekCentralDirectory(eoc);
    // A directory on this disk ends where its size says, at the End record.
    const int64_t directoryEnd = le16(eoc + 6) == thisDisk ? FCentralDirPos + int64_t(le32(eoc + 12)) : -1;

    uint8_t h[CentralHeaderSize];
    int k = 1;
    const auto readEntry = [&] {
        std::unique_ptr<ZipDirEntry> entry = takeEntry(spare);
        decodeCentralHeader(h, *entry);
        ReadEntryTexts(*entry);
        KeepEntry(std::move(entry), k, spare);
        ++k;
    };
    while (k <= total) {
        if (!ReadFully(h, sizeof h)) {
            if (FCurrentDiskNo >= FLastDiskNo) throw EZipMaster::CreateFromId(ZipMsg::DS_CEHBadRead, true);
            OpenDisk(FCurrentDiskNo + 1);
            continue; // the same header again, from the start of the next disk
        }
        if (le32(h) != CentralSignature) throw EZipMaster::CreateFromId(ZipMsg::DS_CEHWrongSig, true);
        readEntry();
    }
    // The count is 16 bits: an archive of more entries written without the
    // Zip64 records has it wrapped. The headers the directory still holds
    // are read too, and the count is said to be wrong, so that no part of
    // an archive is ever listed as the whole of it.
    while (FInFile->Position() + int64_t(sizeof h) <= directoryEnd && ReadFully(h, sizeof h) &&
           le32(h) == CentralSignature &&
           FInFile->Position() + le16(h + 28) + le16(h + 30) + le16(h + 32) <= directoryEnd)
        readEntry();
    if (k - 1 > total)
        ReportMessage(ZipMsg::LI_WrongZipStruct, " The entry count of the End record is " + std::to_string(total) +
                                                     ", but the directory holds " + std::to_string(k - 1) +
                                                     "; all of them are listed.");

    FLastDiskNo = thisDisk;
}

// ---------------------------------------------------------------- End record

// What a found record says about the bytes after it: a comment that ends
// before the end of the file leaves bytes after the archive, one that runs
// past the end is cut. window holds the last W bytes of the file (of size
// bytes) and the record starts at p in it.
void TZipMaster::TakeEndRecord(uint8_t (&record)[22], const uint8_t* window, int64_t W, int64_t p, int64_t size)
{
    FEndRecordPos = size - W + p;
    std::memcpy(record, window + p, 22);
    const int64_t commentLength = le16(record + 20);
    const int64_t d = p + EndRecordSize + commentLength - W;
    if (d != 0) {
        FArchiveEnd += d;
        bool padding = d < 0 && size % 512 == 0 && -d < 512;
        for (int64_t i = W + d; padding && i < W; ++i) padding = window[i] == 0;
        if (!padding) ReportMessage(ZipMsg::LI_GarbageAtEOF);
    }
    if (commentLength > 0) {
        const int64_t start = p + EndRecordSize;
        const int64_t end = std::min(start + commentLength, W);
        const auto* first = window + start;
        const auto* last = static_cast<const uint8_t*>(std::memchr(first, 0, size_t(end - start)));
        FArchiveComment.assign(reinterpret_cast<const char*>(first), size_t((last ? last : window + end) - first));
    }
}

bool TZipMaster::FindEndRecord(uint8_t (&record)[22], int64_t size, bool raising)
{
    // Fast path: an archive without a comment ends in its End record.
    if (size >= EndRecordSize && FInFile->Seek(size - EndRecordSize)) {
        uint8_t tail[22];
        if (ReadFully(tail, sizeof tail) && le32(tail) == EndSignature) {
            TakeEndRecord(record, tail, EndRecordSize, 0, size);
            return true;
        }
    }

    // Search the last bytes for the record, nearest the end first.
    const int64_t W = std::min(FArchiveEnd, MaxEndSearch);
    if (size < 0 || !FInFile->Seek(size - W)) {
        if (!raising) return false;
        throw EZipMaster::CreateFromId(ZipMsg::DS_FailedSeek, true);
    }
    std::vector<uint8_t> window(size_t(W > 0 ? W : 0));
    if (!ReadFully(window.data(), window.size())) {
        if (!raising) return false;
        throw EZipMaster::CreateFromId(ZipMsg::DS_EOCBadRead, true);
    }
    for (int64_t p = W - 23; p >= 0; --p) {
        const uint8_t* q = window.data() + p;
        if (q[0] == 'P' && q[1] == 'K' && q[2] == 5 && q[3] == 6) {
            TakeEndRecord(record, window.data(), W, p, size);
            return true;
        }
    }
    return false;
}

bool TZipMaster::LocateEndRecord(uint8_t (&record)[22], bool raising)
{
    FArchiveComment.clear();
    FEndRecordPos = 0;
    bool firstVolume = false;
    int backupNo = 0;

    if (!FInFile) FInFile = std::make_unique<ArchiveFile>();
    if (!FInFile->Open(FInFileName)) {
        if (raising) throw EZipMaster::CreateFromId(ZipMsg::DS_FileOpen, true);
        ReportMessage(ZipMsg::DS_NotaDrive);
        return false;
    }

    if (FVolumeLabel.compare(0, 8, "PKBACK# ") == 0) backupNo = backupNumber(FVolumeLabel);

    uint8_t head[8];
    if (ReadFully(head, sizeof head) && le32(head) == SpanSignature && le32(head + 4) == LocalSignature) {
        firstVolume = true;
        FIsMultiDisk = true;
    }

    const int64_t size = FInFile->Size();
    // Known before either path, so that a file too short for the fast path
    // is searched with its own size.
    FFileLength = FArchiveEnd = size < 0 ? 0 : size;

    if (FindEndRecord(record, size, raising)) return true;

    if (!raising) return false;
    if (!firstVolume && backupNo != 0) throw EZipMaster::CreateFromIdInt(ZipMsg::DS_NotLastInSet, backupNo);
    if (firstVolume && backupNo == 1) throw EZipMaster::CreateFromId(ZipMsg::DS_FirstInSet, true);
    if (firstVolume) throw EZipMaster::CreateFromId(ZipMsg::DS_FirstFileOnHD, true);
    throw EZipMaster::CreateFromId(ZipMsg::DS_NoValidZip, true);
}

// ---------------------------------------------------------------- drives

bool TZipMaster::CheckDrive()
{
    FDiskTotalSize = 0;
    FVolumeLabel.clear();
    bool result = false;

    if (!isDriveRoot(FDriveRoot)) throw EZipMaster::CreateFromIdStr(ZipMsg::DS_NotValidDrive, FDriveRoot);
    if (!FDrives->DriveDefined(FDriveRoot)) throw EZipMaster::CreateFromIdStr(ZipMsg::DS_DriveNotDefined, FDriveRoot);

    std::string label;
    uint32_t serial = 0;
    int systemError = 0;
    if (FDrives->VolumeInformation(FDriveRoot, label, serial, systemError)) {
        FVolumeLabel = label.substr(0, 255);
        FVolumeSerial = serial;
        int64_t freeBytes = -1, totalBytes = -1;
        if (!FDrives->DiskSpace(FDriveRoot, freeBytes, totalBytes)) freeBytes = totalBytes = -1;
        FDiskFreeSize = freeBytes;
        FDiskTotalSize = totalBytes;
        result = FDrives->DriveType(FDriveRoot) == dtRemote || FDiskTotalSize != -1;
    } else {
        constexpr int UnformattedDisk = 31; // the error an unformatted disk gives
        result = systemError == UnformattedDisk && FAddOptions.Contains(AddDiskSpanErase);
    }
    return result;
}

void TZipMaster::OpenDisk(int n)
{
    CloseArchiveFile();
    FCurrentDiskNo = n;
    if (!FInFile) FInFile = std::make_unique<ArchiveFile>();
    for (;;) {
        TDriveType type;
        do {
            type = RequestDisk();
        } while (!CheckDiskName(type));
        if (FInFile->Open(FInFileName)) return;
        if (type == dtFixed || type == dtRemote) throw EZipMaster::CreateFromId(ZipMsg::DS_FileOpen, true);
        ReportMessage(ZipMsg::DS_FileOpen);
    }
}

TDriveType TZipMaster::RequestDisk()
{
    platform::processEvents();
    const TDriveType type = FDrives->DriveType(FDriveRoot);

    bool promptDue = true;
    bool answeredOk = true; // no prompt yet counts as going on
    while (promptDue || (answeredOk && !CheckDrive())) {
        if (type == dtFixed || type == dtRemote) break;
        if (FUnattended) throw EZipMaster::CreateFromId(ZipMsg::DS_NoUnattSpan, true);

        const std::string text =
            ZipMsg::Format(MessageText(ZipMsg::DS_InsertVolume, ""), {FCurrentDiskNo + 1, FLastDiskNo + 1}) +
            ZipMsg::Format(MessageText(ZipMsg::DS_InDrive, ""), {FDriveRoot});
        if (OnGetNextDisk) {
            bool abortAction = false;
            OnGetNextDisk(this, FCurrentDiskNo + 1, FLastDiskNo + 1, FDriveRoot.substr(0, 1), abortAction);
            answeredOk = !abortAction;
        } else {
            platform::Answer answer;
            try {
                answer = platform::prompts().message(text, platform::applicationTitle(), platform::Icon::None,
                                                     platform::Buttons::OkCancel);
            } catch (const std::exception&) {
                throw EZipMaster::CreateFromId(ZipMsg::DS_NoMem, true);
            }
            answeredOk = answer == platform::Answer::Ok;
        }
        promptDue = false;
        if (!answeredOk) break;
    }
    if (!answeredOk) throw EZipMaster::CreateFromId(ZipMsg::DS_Canceled, false);
    return type;
}

bool TZipMaster::CheckDiskName(TDriveType driveType)
{
    if (driveType == dtFixed || driveType == dtRemote) {
        FInFileName = numberedName(FInFileName, FCurrentDiskNo + 1);
        return true;
    }
    return FVolumeLabel == "PKBACK# " + threeDigits(FCurrentDiskNo + 1);
}

// ---------------------------------------------------------------- names

std::string TZipMaster::OemToAnsiName(std::string text) const
{
    const bool convert = FCodePage == cpOEM || (FCodePage == cpAuto && FCurrentHostSystem == 0) ||
                         FCurrentHostSystem == 6 || (FCurrentHostSystem == 11 && FCurrentVersionMadeBy == 50);
    // Handed back as it came, without a copy, where nothing changes.
    if (!convert || isAscii(text)) return text;
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else out += OemCharToSystem(b);
    }
    return out;
}

} // namespace zipmaster
