#pragma once
// The parameter block that the archive component hands to the compression
// library (ZipDllExec), and the per-line records it points to. Shared by the
// component and the library, so it includes nothing of the project.
//
// Field order, widths and values are those of the library's interface. Text
// and address fields are real pointers: on a 32-bit target the byte offsets
// are exactly the interface's (checked below), on a 64-bit target the
// pointers widen and the offsets move with them.
#include "ZCallBck.h"

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
inline constexpr const char* ZipDllFileName = "ZIPDLL.DLL";
#else
inline constexpr const char* ZipDllFileName = "libzipdll.so";
#endif

// Version this component speaks; libraries below 151 get the older block.
inline constexpr int32_t ZipDllCallerVersion = 160;
inline constexpr int32_t ZipParamsEndMarker = 7;
inline constexpr int ZipParamsOldSpecSlots = 4097;

// One line of the file list (newer layout only).
struct ZipSpecEntry {
    const char* SpecText; // file pattern, markers and password removed
    int32_t Reserved4[2];
    const char* SpecPassword; // the line's own password, else the block's; may be null
    int32_t SpecEncrypt;      // 0, -1, or 65535 when the line has its own password
    uint16_t SpecRecurse;     // 0xFFFF: recurse into subdirectories
    // 1: SpecText names exactly one file (no wildcards, no folder, no
    // recursion), as a map's names must be taken; 0: as documented. Carved
    // out of the reserved bytes, so the documented offsets stay.
    uint8_t SpecLiteral;
    uint8_t Reserved23[13];
    const char* SpecRootDir; // the directory SpecText is relative to (ends in a separator); may be null
    uint8_t Reserved40[64];
};

// The fields both layouts share, offsets 0 to 127 on a 32-bit target.
#define ZIPDLL_PARAMS_COMMON_FIELDS                                                                                    \
    std::uintptr_t WindowHandle; /* 0 when unattended */                                                               \
    void* Caller;                /* opaque to the library, handed back in every callback */                            \
    int32_t CallerVersion;                                                                                             \
    ZipCallbackProc CallbackProc;                                                                                      \
    int32_t TraceOn;                                                                                                   \
    const char* PasswordText;                                                                                          \
    const char* StoreSuffixText; /* ".gif:.png:..." stored, not deflated */                                            \
    int32_t EncryptOn;                                                                                                 \
    int32_t HiddenFilesOn;                                                                                             \
    int32_t VolumeLabelOn;                                                                                             \
    int32_t Reserved40;                                                                                                \
    int32_t NoSeparateDirs;                                                                                            \
    int32_t Reserved48;                                                                                                \
    int32_t VerboseOn;                                                                                                 \
    int32_t Reserved56; /* -1 */                                                                                       \
    int32_t CompressionLevel;                                                                                          \
    int32_t Reserved64;                                                                                                \
    int32_t Reserved68;                                                                                                \
    int32_t JunkDirNames;                                                                                              \
    uint16_t RecurseDirs;                                                                                              \
    uint16_t Reserved78;                                                                                               \
    int32_t Reserved80; /* -1 */                                                                                       \
    int32_t ForceDosNames;                                                                                             \
    int32_t MoveFiles;                                                                                                 \
    int32_t Reserved92;                                                                                                \
    int32_t UpdateOnly;                                                                                                \
    int32_t FreshenOnly;                                                                                               \
    int32_t Reserved104;                                                                                               \
    int32_t ZipTimeOn;                                                                                                 \
    int32_t Reserved112[2];                                                                                            \
    int32_t SpecCount;                                                                                                 \
    const char* ArchiveName;

// The newer layout (libraries from version 151 on).
struct ZipParams {
    ZIPDLL_PARAMS_COMMON_FIELDS
    const char* TempDirText;
    const char* CommentText; // from version 160 on, as are the fields marked so below
    uint16_t ArchiveOnly;    // 160
    uint16_t ResetArchive;   // 160
    ZipSpecEntry* SpecEntries;
    int32_t Reserved144;
    int32_t ExclCount;            // 160
    const char* const* ExclSpecs; // 160
    // The stream variants of the add operation (unused by Add).
    int32_t StreamOutFlag;
    void* StreamOutMemory;
    int32_t StreamOutSize;
    int32_t StreamInFlag;
    void* StreamInMemory;
    int32_t StreamInSize;
    int32_t StreamArg1;
    int32_t StreamArg2;
    int32_t AllowUndo;     // 160
    uint16_t CodePageMode; // 160: 2 for OEM names
    // 1: the archive is written anew, its old entries dropped (the old file
    // still replaced only once the new one is complete); 0: updated, as
    // documented. Carved out of the reserved bytes, so the offsets stay.
    uint8_t FreshArchive;
    uint8_t Reserved195[17];
    int32_t EndMarker; // 7
};

// The older layout (libraries below version 151): the lines as they are.
struct ZipParamsOld {
    ZIPDLL_PARAMS_COMMON_FIELDS
    int32_t EndMarker; // 7
    const char* SpecTexts[ZipParamsOldSpecSlots];
};

#undef ZIPDLL_PARAMS_COMMON_FIELDS

using GetZipDllVersionFunc = int32_t(ZIPAPI*)();
using ZipDllExecFunc = int32_t(ZIPAPI*)(ZipParams* params);

#if UINTPTR_MAX == 0xFFFFFFFFu
// The interface's byte offsets, which a 32-bit build must reproduce exactly.
static_assert(sizeof(ZipSpecEntry) == 104);
static_assert(offsetof(ZipSpecEntry, SpecText) == 0);
static_assert(offsetof(ZipSpecEntry, SpecPassword) == 12);
static_assert(offsetof(ZipSpecEntry, SpecEncrypt) == 16);
static_assert(offsetof(ZipSpecEntry, SpecRecurse) == 20);
static_assert(offsetof(ZipSpecEntry, SpecLiteral) == 22);
static_assert(offsetof(ZipSpecEntry, SpecRootDir) == 36);

static_assert(sizeof(ZipParams) == 216);
static_assert(offsetof(ZipParams, WindowHandle) == 0);
static_assert(offsetof(ZipParams, Caller) == 4);
static_assert(offsetof(ZipParams, CallerVersion) == 8);
static_assert(offsetof(ZipParams, CallbackProc) == 12);
static_assert(offsetof(ZipParams, TraceOn) == 16);
static_assert(offsetof(ZipParams, PasswordText) == 20);
static_assert(offsetof(ZipParams, StoreSuffixText) == 24);
static_assert(offsetof(ZipParams, EncryptOn) == 28);
static_assert(offsetof(ZipParams, HiddenFilesOn) == 32);
static_assert(offsetof(ZipParams, VolumeLabelOn) == 36);
static_assert(offsetof(ZipParams, NoSeparateDirs) == 44);
static_assert(offsetof(ZipParams, VerboseOn) == 52);
static_assert(offsetof(ZipParams, Reserved56) == 56);
static_assert(offsetof(ZipParams, CompressionLevel) == 60);
static_assert(offsetof(ZipParams, JunkDirNames) == 72);
static_assert(offsetof(ZipParams, RecurseDirs) == 76);
static_assert(offsetof(ZipParams, Reserved80) == 80);
static_assert(offsetof(ZipParams, ForceDosNames) == 84);
static_assert(offsetof(ZipParams, MoveFiles) == 88);
static_assert(offsetof(ZipParams, UpdateOnly) == 96);
static_assert(offsetof(ZipParams, FreshenOnly) == 100);
static_assert(offsetof(ZipParams, ZipTimeOn) == 108);
static_assert(offsetof(ZipParams, SpecCount) == 120);
static_assert(offsetof(ZipParams, ArchiveName) == 124);
static_assert(offsetof(ZipParams, TempDirText) == 128);
static_assert(offsetof(ZipParams, CommentText) == 132);
static_assert(offsetof(ZipParams, ArchiveOnly) == 136);
static_assert(offsetof(ZipParams, ResetArchive) == 138);
static_assert(offsetof(ZipParams, SpecEntries) == 140);
static_assert(offsetof(ZipParams, ExclCount) == 148);
static_assert(offsetof(ZipParams, ExclSpecs) == 152);
static_assert(offsetof(ZipParams, StreamOutFlag) == 156);
static_assert(offsetof(ZipParams, StreamOutMemory) == 160);
static_assert(offsetof(ZipParams, StreamOutSize) == 164);
static_assert(offsetof(ZipParams, StreamInFlag) == 168);
static_assert(offsetof(ZipParams, StreamInMemory) == 172);
static_assert(offsetof(ZipParams, StreamInSize) == 176);
static_assert(offsetof(ZipParams, StreamArg1) == 180);
static_assert(offsetof(ZipParams, StreamArg2) == 184);
static_assert(offsetof(ZipParams, AllowUndo) == 188);
static_assert(offsetof(ZipParams, CodePageMode) == 192);
static_assert(offsetof(ZipParams, EndMarker) == 212);

static_assert(sizeof(ZipParamsOld) == 16520);
static_assert(offsetof(ZipParamsOld, ArchiveName) == 124);
static_assert(offsetof(ZipParamsOld, EndMarker) == 128);
static_assert(offsetof(ZipParamsOld, SpecTexts) == 132);
#endif
