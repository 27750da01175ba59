#pragma once
// The record through which the compression library reports to the archive
// component and asks it questions, and the action codes it carries. Shared
// by the component and the library, so it includes nothing of the project.
#include <cstddef>
#include <cstdint>

// The library's entry points and its callback use the Windows API calling
// convention on 32-bit Windows; elsewhere there is only one.
#if defined(_WIN32) && defined(__i386__)
#define ZIPAPI __stdcall
#else
#define ZIPAPI
#endif

inline constexpr int ZipCallbackTextSize = 512;

struct ZipCallbackRec {
    int32_t Reserved0;
    void* Caller; // the block's Caller: the component
    int32_t Reserved8;
    int32_t IsZipCall; // password requests: non-zero for adding
    int32_t ActionCode;
    int32_t Arg1;
    int32_t Arg2;
    char Text[ZipCallbackTextSize]; // NUL-terminated unless all 512 bytes are used
};

// 0 lets the library go on, -1 makes it stop.
using ZipCallbackProc = int32_t(ZIPAPI*)(ZipCallbackRec* record);

enum ZipCallbackAction : int32_t {
    zacNone = 0,
    zacItem = 1,     // a file begins: Text its name, Arg2 its size
    zacProgress = 2, // Arg2 bytes of the current file done
    zacEndOfBatch = 3,
    zacMessage = 4,    // Text a message, Arg1 an error value (0: none)
    zacTotalFiles = 5, // Arg2 files to process
    zacTotalSize = 6,  // Arg2 bytes to process
    zacNewName = 7,
    zacPassword = 8,
    zacCRCError = 9,
    zacOverwrite = 10,
    zacSkipped = 11,
    zacComment = 12,
    zacStream = 13,
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ZipCallbackRec, Caller) == 4);
static_assert(offsetof(ZipCallbackRec, IsZipCall) == 12);
static_assert(offsetof(ZipCallbackRec, ActionCode) == 16);
static_assert(offsetof(ZipCallbackRec, Arg1) == 20);
static_assert(offsetof(ZipCallbackRec, Arg2) == 24);
static_assert(offsetof(ZipCallbackRec, Text) == 28);
static_assert(offsetof(ZipCallbackRec, Text) + 256 == 284); // the comment byte of action 12
static_assert(sizeof(ZipCallbackRec) == 540);
#endif
