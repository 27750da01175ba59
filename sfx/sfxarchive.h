/* The stub's reading of its own file, without Windows: the header after the
 * image, the End record and the central directory, the local headers, the
 * name checks, and inflating with the CRC check. sfxstub.c builds on it, and
 * so does fuzz_stub (fuzz/), which compiles it natively to feed it hostile
 * files. Plain C99; every read goes through an SfxSource and is checked
 * against its size first. */
#ifndef SFXARCHIVE_H
#define SFXARCHIVE_H

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The stub's exit codes. */
#define EXIT_OK 0
#define EXIT_CANCELLED 1
#define EXIT_BAD_ARCHIVE 2
#define EXIT_REFUSED 3
#define EXIT_WRITE 4
#define EXIT_CRC 5
#define EXIT_USAGE 6
#define EXIT_NO_SPACE 7
#define EXIT_COMMAND 8

/* The longest name Windows takes in a path, in characters. */
#define SFX_MAX_PATH 260

typedef struct {
    void* context;
    unsigned long long size;
    /* Reads n bytes at pos; 1 when all of them came. Called only for ranges
     * that lie inside size. */
    int (*read)(void* context, unsigned long long pos, void* buffer, uint32_t n);
} SfxSource;

int SfxReadAt(const SfxSource* source, unsigned long long pos, void* buffer, uint32_t n);
unsigned SfxLe16(const unsigned char* p);
uint32_t SfxLe32(const unsigned char* p);

/* The end of the program's own image: the end of its last section. */
int SfxImageEnd(const SfxSource* source, unsigned long long* end);

typedef struct {
    unsigned char flags;
    /* caption, default folder, command line, message: the first `fields`
     * of them were read whole (all four when the header is good). */
    unsigned fields;
    const unsigned char* text[4];
    unsigned length[4];
    unsigned char bytes[1040];
} SfxHeader;

/* Reads the header at `at`; its length H, or 0 when it does not hold together. */
int SfxReadHeader(const SfxSource* source, unsigned long long at, SfxHeader* header);

/* What the End record says of the central directory. */
typedef struct {
    unsigned total;
    uint32_t offset, size;
} SfxDirectory;

/* Searches the End record in the last 65,557 bytes; 0 when there is none or
 * the directory it names does not lie before it. */
int SfxFindDirectory(const SfxSource* source, SfxDirectory* directory);

typedef struct {
    unsigned short flags, method;
    uint32_t crc, packed, size, local;
} SfxEntry;

typedef struct {
    SfxEntry entry;
    unsigned nameLength;
    unsigned char name[SFX_MAX_PATH * 3];
} SfxCentralHeader;

/* Reads the central header at *pos and moves *pos past it; 0 when it has no
 * signature, no name, a name too long or holding a NUL, or runs past the end. */
int SfxReadCentralHeader(const SfxSource* source, unsigned long long* pos, SfxCentralHeader* header);

/* Takes the central header of entry `index`; 0 stops the reading. */
typedef int (*SfxEach)(void* context, unsigned index, const SfxCentralHeader* header);

/* Reads the directory's central headers in order and gives each to `each`;
 * 1 when all of them were read, given and found sound. 0 (and the caller
 * writes nothing) when a central header does not read; when a local header
 * does not match its central one (signature, name, method, the encrypted
 * flag, CRC and sizes, which a local header followed by a data descriptor
 * may leave 0, and which may be in a Zip64 extra field); when two entries'
 * records (local header, data and descriptor) or a record and the
 * directory share a byte, as in an archive made to unpack one record many
 * times; or when `each` returns 0. */
int SfxReadDirectory(const SfxSource* source, const SfxDirectory* directory, SfxEach each, void* context);

/* Why the name (backslashes as separators) may not be written, or NULL when
 * it may. */
const wchar_t* SfxRefuseName(const wchar_t* name);

/* Whether the existing file or folder at path is a link (to Windows any
 * reparse point: a symbolic link, a junction, a mount point). */
typedef int (*SfxIsLink)(void* context, const wchar_t* path);

/* The first folder or file on path (backslashes as separators) below the
 * chosen folder, whose full name is path's first `folderLength` characters,
 * that is a link, the file itself included: its length in path, or 0 when
 * none is. The chosen folder and those above it may be links. path is
 * changed while it is looked at, and given back as it was. */
size_t SfxLinkBelow(wchar_t* path, size_t folderLength, SfxIsLink isLink, void* context);

/* Takes the bytes that inflating gives, n of them (n may be 0); 0 when they
 * could not be written. */
typedef int (*SfxSink)(void* context, const unsigned char* data, uint32_t n);

/* Checks the entry's local header, unpacks its data (stored or deflated) to
 * the sink and checks its size and CRC-32. EXIT_OK, EXIT_BAD_ARCHIVE,
 * EXIT_WRITE (the sink refused) or EXIT_CRC. The sink never gets more than
 * the entry's stated size. */
int SfxUnpack(const SfxSource* source, const SfxEntry* entry, SfxSink sink, void* context);

#ifdef __cplusplus
}
#endif

#endif
