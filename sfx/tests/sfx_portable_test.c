/* The stub's Windows-free parts, sfxarchive.c and sfxpaths.c, in plain C so
 * that the same test runs natively and as a 32-bit i686 program under
 * emulation, where size_t and long are 32 bits wide as in the stub itself.
 *
 * The archives here are made of a few pieces of bytes placed at chosen
 * offsets of a file that is otherwise zeros, so a 4 GiB program costs no
 * disk and no memory: it is what the stub meets when a header lies just
 * before 2 GiB or 4 GiB and its sums cross them. */
#include "sfxarchive.h"
#include "sfxpaths.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

/* CHECK adds to one of these two counters on each use and main reads them at the end. A failed
   check doesn't stop the test, so the code after it must still be able to run. */
static int g_passed, g_failed;

/* The do/while wrapper makes the macro a single statement, so it can stand as the unbraced body of
   an if, as LongNames uses it. The condition is evaluated once, so it may be a call that reads or
   unpacks. */
#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (cond) {                                                                                                    \
            ++g_passed;                                                                                                \
        } else {                                                                                                       \
            ++g_failed;                                                                                                \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond);                                         \
        }                                                                                                              \
    } while (0)

/* ------------------------------------------------------------ sparse files */

typedef struct {
    /* A 64-bit offset even where size_t is 32 bits, since pieces are placed at and beyond 4 GiB. */
    unsigned long long at;
    /* Owned by the piece: Place allocates it and Release frees it. */
    unsigned char* bytes;
    uint32_t n;
} Piece;

/* At most 8 pieces, which Place doesn't check. Where two pieces overlap, ReadSparse lets the later
   one win. The size is kept apart from the pieces, so a test can cut the file short without
   touching its bytes. */
typedef struct {
    Piece pieces[8];
    unsigned count;
    unsigned long long size;
} Sparse;

/* Starts from zeros and lays over them the part of each piece that falls into the range asked for.
   It knows no end of file and reports success for any position, so a reader has to keep to
   source.size by itself. */
static int ReadSparse(void* context, unsigned long long pos, void* buffer, uint32_t n)
{
    const Sparse* s = (const Sparse*)context;
    unsigned char* out = (unsigned char*)buffer;
    unsigned i;
    memset(out, 0, n);
    for (i = 0; i < s->count; ++i) {
        const Piece* p = &s->pieces[i];
        /* The overlap of two half-open ranges, in 64-bit sums. Reading 50 bytes at 100 with a
           piece of 10 bytes at 120 gives from = 120 and to = 130, so 10 bytes go to out + 20.
           Where the ranges don't meet, from is not below to and nothing is copied. */
        unsigned long long from = pos > p->at ? pos : p->at;
        unsigned long long to = pos + n < p->at + p->n ? pos + n : p->at + p->n;
        if (from < to) memcpy(out + (from - pos), p->bytes + (from - p->at), (size_t)(to - from));
    }
    return 1;
}

/* Copies the bytes, so the caller may reuse or free its buffer at once. A later change to the file
   has to be made in s->pieces[i].bytes, as ManyEntries and HeaderStrings do. */
static void Place(Sparse* s, unsigned long long at, const void* bytes, uint32_t n)
{
    Piece* p = &s->pieces[s->count++];
    p->at = at;
    p->n = n;
    /* malloc(0) may return NULL, so an empty piece still gets one byte. */
    p->bytes = (unsigned char*)malloc(n ? n : 1);
    memcpy(p->bytes, bytes, n);
}

static void Release(Sparse* s)
{
    unsigned i;
    for (i = 0; i < s->count; ++i) free(s->pieces[i].bytes);
    s->count = 0;
}

/* The source keeps a pointer to s but a copy of its size. Changed piece bytes are therefore seen
   through an existing source, while a changed s->size needs a new call. The Sparse must outlive
   the source. */
static SfxSource SourceOf(Sparse* s)
{
    SfxSource source;
    source.context = s;
    source.size = s->size;
    source.read = ReadSparse;
    return source;
}

/* Written byte by byte, low byte first, so the records come out little-endian on any host. Bits
   above the lowest 16 are dropped. */
static void Put16(unsigned char* p, unsigned v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

static void Put32(unsigned char* p, uint32_t v)
{
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

/* A local header with its name and data; its length in out. */
static uint32_t LocalRecord(unsigned char* out, const char* name, unsigned method, const void* data, uint32_t packed)
{
    const unsigned n = (unsigned)strlen(name);
    /* Flags, CRC, both sizes and the extra field's length stay 0: packed only says how much data
       to copy. Callers that need these fields write them afterwards, at offsets 6, 14, 18, 22 and
       28. */
    memset(out, 0, 30);
    Put32(out, 0x04034b50);
    Put16(out + 8, method);
    Put16(out + 26, n);
    memcpy(out + 30, name, n);
    memcpy(out + 30 + n, data, packed);
    return 30 + n + packed;
}

/* The name's length is passed in because LongNames hands over a buffer without a terminator. The
   extra field and comment lengths stay 0, so the header ends right after the name and out must
   hold 46 + nameLength bytes. */
static uint32_t CentralRecord(unsigned char* out, const char* name, unsigned nameLength, const SfxEntry* e)
{
    memset(out, 0, 46);
    Put32(out, 0x02014b50);
    Put16(out + 8, e->flags);
    Put16(out + 10, e->method);
    Put32(out + 16, e->crc);
    Put32(out + 20, e->packed);
    Put32(out + 24, e->size);
    Put16(out + 28, nameLength);
    Put32(out + 42, e->local);
    memcpy(out + 46, name, nameLength);
    return 46 + nameLength;
}

/* Both entry counts, the one for this disk and the one for the whole archive, get the same total.
   They are 16-bit fields, hence the 0xFFFF entries in ManyEntries. The comment length stays 0, so
   the record is the last 22 bytes of the file. */
static void EndRecord(unsigned char* out, unsigned total, uint32_t size, uint32_t offset)
{
    memset(out, 0, 22);
    Put32(out, 0x06054b50);
    Put16(out + 8, total);
    Put16(out + 10, total);
    Put32(out + 12, size);
    Put32(out + 16, offset);
}

typedef struct {
    unsigned char* bytes;
    uint32_t n, cap;
} Collected;

/* The callback that receives unpacked data. A chunk that would go past cap is refused whole with 0
   and n stays as it was, so output longer than expected shows up as a failed call and not as a
   write past the buffer. */
static int Collect(void* context, const unsigned char* data, uint32_t n)
{
    Collected* c = (Collected*)context;
    if (c->n + n > c->cap) return 0;
    memcpy(c->bytes + c->n, data, n);
    c->n += n;
    return 1;
}

/* ------------------------------------------------------------ archive tests */

/* An entry whose local header lies just before `at` + 16 and whose data runs
 * across `at`: read from the right place, stored and deflated. */
static void EntryAcross(unsigned long long boundary)
{
    static const char text[] = "Entry data that runs across the boundary of a 32-bit offset.";
    unsigned char record[256], packed[256], got[256];
    const uint32_t size = (uint32_t)sizeof text - 1;
    unsigned method;
    /* Two passes, 0 for stored and 8 for deflated, the ZIP numbers of the two methods. */
    for (method = 0; method <= 8; method += 8) {
        /* The 4096 bytes after the boundary leave room for the rest of the record, so the file's
           end plays no part in this test. */
        Sparse s = {{{0}}, 0, boundary + 4096};
        SfxSource source;
        SfxEntry e;
        Collected c = {got, 0, sizeof got};
        uLongf packedLength = sizeof packed;
        memset(&e, 0, sizeof e);
        if (method == 8) {
            z_stream z;
            memset(&z, 0, sizeof z);
            /* Negative window bits make a raw deflate stream without zlib's header and checksum,
               which is the form ZIP entries hold. */
            deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
            z.next_in = (Bytef*)text;
            z.avail_in = size;
            z.next_out = packed;
            z.avail_out = sizeof packed;
            deflate(&z, Z_FINISH);
            packedLength = z.total_out;
            deflateEnd(&z);
        } else {
            memcpy(packed, text, size);
            packedLength = size;
        }
        e.method = (unsigned short)method;
        e.crc = (uint32_t)crc32(0, (const Bytef*)text, size);
        e.packed = (uint32_t)packedLength;
        e.size = size;
        e.local = (uint32_t)(boundary - 40); /* the data starts 30 + 5 bytes later, 5 before the boundary */
        /* LocalRecord fills record while the arguments are evaluated, before Place copies from it.
           For 4 GiB the header is at 0xFFFFFFD8 and still fits the 32-bit field, while the data
           ends past what 32 bits can express. */
        Place(&s, e.local, record, LocalRecord(record, "a.txt", method, packed, e.packed));
        source = SourceOf(&s);
        CHECK(SfxUnpack(&source, &e, Collect, &c) == EXIT_OK);
        CHECK(c.n == size && memcmp(got, text, size) == 0);
        Release(&s);
    }
}

/* The End record's directory must lie before it: offset + size is summed
 * beyond 32 bits, so a directory "at" 0xFFFFFF00 of 0x200 bytes does not
 * wrap round to 0x100 and pass. */
static void DirectoryPastFourGiB(void)
{
    unsigned char end[22];
    Sparse s = {{{0}}, 0, 0x100000000ull};
    SfxSource source;
    SfxDirectory dir;
    EndRecord(end, 1, 0x200, 0xFFFFFF00u);
    /* The End record is put where a directory search would look, in the last 22 bytes, so that a
       refusal comes from the directory's place and not from a missing record. */
    Place(&s, s.size - 22, end, 22);
    source = SourceOf(&s);
    CHECK(!SfxFindDirectory(&source, &dir));
    Release(&s);
}

/* A directory just below 2 GiB and its header crossing it: read whole. */
static void DirectoryAcrossTwoGiB(void)
{
    unsigned char central[128], end[22];
    const unsigned long long at = 0x7FFFFFF0ull;
    Sparse s = {{{0}}, 0, 0};
    SfxSource source;
    SfxDirectory dir;
    SfxCentralHeader header;
    /* Flags, method, CRC, packed size, size and local offset, in this order. The sizes lie at the
       edges of the signed and the unsigned 32-bit range, to show that they come back unchanged. */
    SfxEntry e = {0, 8, 0x12345678u, 0x7FFFFFFFu, 0xFFFFFFFFu, 0x7FFFFF00u};
    unsigned long long pos;
    const uint32_t n = CentralRecord(central, "maps/big.bsp", 12, &e);
    Place(&s, at, central, n);
    EndRecord(end, 1, n, (uint32_t)at);
    Place(&s, at + n, end, 22);
    s.size = at + n + 22;
    source = SourceOf(&s);
    CHECK(SfxFindDirectory(&source, &dir) && dir.offset == at && dir.size == n && dir.total == 1);
    pos = dir.offset;
    CHECK(SfxReadCentralHeader(&source, &pos, &header));
    /* Reading a header moves pos to the byte after it, where the next header would start. */
    CHECK(pos == at + n);
    CHECK(header.entry.size == 0xFFFFFFFFu && header.entry.packed == 0x7FFFFFFFu && header.entry.local == 0x7FFFFF00u);
    CHECK(header.nameLength == 12 && memcmp(header.name, "maps/big.bsp", 12) == 0);
    Release(&s);
}

/* Sizes that only a wrapped sum would let through. */
static void SizesPastTheEnd(void)
{
    unsigned char record[64];
    Sparse s = {{{0}}, 0, 0x80000000ull};
    SfxSource source;
    SfxEntry e = {0, 0, 0, 0xFFFFFFF0u, 0xFFFFFFF0u, 0x10};
    /* With a capacity of 0 Collect refuses any byte at all. The entry has to be turned down as a
       bad archive before any data is handed on. */
    Collected c = {record, 0, 0};
    Place(&s, e.local, record, LocalRecord(record, "x", 0, "", 0));
    source = SourceOf(&s);
    /* 0x10 + 31 + 0xFFFFFFF0 wraps to 0x1F in 32 bits. */
    CHECK(SfxUnpack(&source, &e, Collect, &c) == EXIT_BAD_ARCHIVE);
    CHECK(c.n == 0);
    /* The same sizes once more for a deflated entry, since the packed size has to be held against
       the file's end for either method. */
    e.method = 8;
    CHECK(SfxUnpack(&source, &e, Collect, &c) == EXIT_BAD_ARCHIVE);
    /* A local header at the very end of the 32-bit range, the file shorter than that. */
    e.local = 0xFFFFFFF0u;
    /* Small sizes this time, so that the header's own offset is what lies outside: 0xFFFFFFF0 in a
       file of 0x80000000 bytes. ReadSparse would hand out zeros there without complaint. */
    e.packed = e.size = 1;
    CHECK(SfxUnpack(&source, &e, Collect, &c) == EXIT_BAD_ARCHIVE);
    CHECK(c.n == 0);
    Release(&s);
}

/* Names up to 779 bytes (three per character of a 260-character path) are read; longer ones refused. */
static void LongNames(void)
{
    /* Static because the two buffers take about 128 KiB together, which is much to ask of a stack. */
    static unsigned char central[46 + 0xFFFF];
    static char name[0xFFFF];
    const unsigned lengths[] = {SFX_MAX_PATH * 3 - 1, SFX_MAX_PATH * 3, 0xFFFF};
    unsigned i;
    memset(name, 'n', sizeof name);
    for (i = 0; i < 3; ++i) {
        Sparse s = {{{0}}, 0, 0};
        SfxSource source;
        SfxCentralHeader header;
        SfxEntry e = {0, 0, 0, 0, 0, 0};
        unsigned long long pos = 0;
        const uint32_t n = CentralRecord(central, name, lengths[i], &e);
        Place(&s, 0, central, n);
        s.size = n;
        source = SourceOf(&s);
        /* The comparison on the right is 1 or 0, so the reader has to return exactly 1 for the
           accepted length and 0 for the other two. */
        CHECK(SfxReadCentralHeader(&source, &pos, &header) == (lengths[i] < SFX_MAX_PATH * 3));
        if (lengths[i] < SFX_MAX_PATH * 3) CHECK(header.nameLength == lengths[i] && pos == n);
        /* Cut one byte short, even the short one fails. */
        s.size = n - 1;
        /* A new source is needed to pass on the shortened size, and pos goes back to 0 because the
           successful read has moved it. */
        source = SourceOf(&s);
        pos = 0;
        CHECK(!SfxReadCentralHeader(&source, &pos, &header));
        Release(&s);
    }
}

typedef struct {
    unsigned good;
} InOrder;

/* Returns 1 even for a wrong entry, so the walk goes on and the mismatch shows as a count below
   the total. ManyEntries gives each entry its index as CRC and as the number in its name, which
   ties the entry to its place in the directory. */
static int NamedInOrder(void* context, unsigned index, const SfxCentralHeader* h)
{
    char want[16];
    snprintf(want, sizeof want, "f/%08u", index);
    ((InOrder*)context)->good += h->entry.crc == index && memcmp(h->name, want, 10) == 0;
    return 1;
}

/* The most entries an End record can count, every one read in order and
 * checked against its local header; then the last one pointed at the first
 * one's record. */
static void ManyEntries(void)
{
    const unsigned total = 0xFFFF;
    const uint32_t each = 46 + 10, eachLocal = 30 + 10, localsAt = 0x10000000u;
    const uint32_t n = total * each;
    unsigned char* dir = (unsigned char*)malloc(n + 22);
    unsigned char* locals = (unsigned char*)malloc(total * eachLocal);
    Sparse s = {{{0}}, 0, 0};
    SfxSource source;
    SfxDirectory d;
    InOrder seen = {0};
    unsigned i;
    for (i = 0; i < total; ++i) {
        char name[16];
        SfxEntry e = {0, 0, i, 0, 0, localsAt + i * eachLocal};
        snprintf(name, sizeof name, "f/%08u", i);
        CentralRecord(dir + i * each, name, 10, &e);
        LocalRecord(locals + i * eachLocal, name, 0, "", 0);
        /* LocalRecord leaves the CRC 0. It has to equal the one in the central header, or the
           entry would be refused for that reason. */
        Put32(locals + i * eachLocal + 14, i);
    }
    EndRecord(dir + n, total, n, 0x90000000u);
    Place(&s, localsAt, locals, total * eachLocal);
    Place(&s, 0x90000000ull, dir, n + 22);
    s.size = 0x90000000ull + n + 22;
    source = SourceOf(&s);
    CHECK(SfxFindDirectory(&source, &d) && d.total == total);
    CHECK(SfxReadDirectory(&source, &d, NamedInOrder, &seen));
    /* Has to be checked before the second walk, which counts into the same variable again. */
    CHECK(seen.good == total);
    /* The last central header becomes a copy of the first, name and CRC included, so it agrees
       with the local header it points at. What is wrong is that two entries share one record. The
       change goes to the copy held by the piece, because dir is no longer connected to it. */
    memcpy(s.pieces[1].bytes + (total - 1) * each, dir, each);
    CHECK(!SfxReadDirectory(&source, &d, NamedInOrder, &seen));
    free(dir);
    free(locals);
    Release(&s);
}

/* COM and LPT with a digit, superscripts included, are devices to Windows
 * whatever follows a dot; other names that start so are not. */
static void DeviceNames(void)
{
    static const struct {
        const wchar_t* name;
        int device;
    } rows[] = {
        {L"COM\x00B9.txt", 1},
        {L"LPT\x00B2", 1},
        {L"lpt\x00B3.log", 1},
        {L"maps\\Com\x00B2.bsp", 1},
        {L"cOm\x00B3\\a.txt", 1},
        {L"LPT\x00B9 .txt", 1},
        {L"COM1", 1},
        {L"LPT9.txt", 1},
        {L"COM\x2070.txt", 0},
        {L"COM\x00B9x.txt", 0},
        {L"COM\x00B9\x00B2", 0},
        {L"LPT\x00BC", 0},
        {L"xCOM\x00B9", 0},
        {L"COM\x00B9txt\\a", 0},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        const wchar_t* why = SfxRefuseName(rows[i].name);
        const int device = why && wcscmp(why, L"device name") == 0;
        if (device != rows[i].device) fprintf(stderr, "name \"%ls\": %ls\n", rows[i].name, why ? why : L"let through");
        /* A name that is no device must be let through altogether: being refused for some other
           reason fails the row too. */
        CHECK(device == rows[i].device && (device || !why));
    }
}

/* The context is a list of paths ended by a null pointer. The comparison is exact, so a path
   matches only when it's asked about in the same spelling and without a trailing backslash. */
static int IsListed(void* context, const wchar_t* path)
{
    const wchar_t* const* link;
    for (link = (const wchar_t* const*)context; *link; ++link)
        if (wcscmp(*link, path) == 0) return 1;
    return 0;
}

/* Every folder on the way below the chosen one, and the file itself, is
 * asked about; the chosen folder and those above it are not. */
static void LinksBelowTheFolder(void)
{
    static const wchar_t* const none[] = {0};
    static const wchar_t* const planted[] = {L"C:\\Games\\Kingpin\\main\\evil", 0};
    static const wchar_t* const fileItself[] = {L"C:\\Games\\Kingpin\\main\\maps\\a.bsp", 0};
    static const wchar_t* const above[] = {L"C:\\Games\\Kingpin", L"C:\\Games", L"C:", 0};
    static const wchar_t* const atRoot[] = {L"C:", L"C:\\evil", 0};
    static const wchar_t* const deep[] = {L"C:\\Games\\Kingpin\\main\\maps\\sub", L"C:\\Games\\Kingpin\\main\\maps", 0};
    static const struct {
        const char* what;
        const wchar_t* path;
        const wchar_t* const* links;
        size_t expected;
    } rows[] = {
        {"no link", L"C:\\Games\\Kingpin\\main\\maps\\a.bsp", none, 0},
        {"a planted folder link", L"C:\\Games\\Kingpin\\main\\evil\\x.txt", planted, 26},
        {"the file itself", L"C:\\Games\\Kingpin\\main\\maps\\a.bsp", fileItself, 32},
        {"a folder entry that is a link", L"C:\\Games\\Kingpin\\main\\evil\\", planted, 26},
        {"the chosen folder and above it", L"C:\\Games\\Kingpin\\main\\maps\\a.bsp", above, 0},
        {"the first link on the way", L"C:\\Games\\Kingpin\\main\\maps\\sub\\a.bsp", deep, 26},
        {"the chosen folder is a drive's root", L"C:\\evil\\x.txt", atRoot, 7},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        wchar_t path[SFX_MAX_PATH];
        /* The chosen folder's length without its trailing backslash: 16 for the Kingpin folder, 2
           for "C:". The 17 characters compared include the backslash after the name. */
        const size_t folderLength = wcsncmp(rows[i].path, L"C:\\Games\\Kingpin\\", 17) == 0 ? 16 : 2;
        size_t found;
        wcscpy(path, rows[i].path);
        found = SfxLinkBelow(path, folderLength, IsListed, (void*)rows[i].links);
        if (found != rows[i].expected) fprintf(stderr, "row \"%s\": %u\n", rows[i].what, (unsigned)found);
        /* The path is passed in a writable buffer, and it has to come back as it was, so that the
           caller can go on using it. */
        CHECK(found == rows[i].expected && wcscmp(path, rows[i].path) == 0);
    }
}

/* ------------------------------------------------------------ the directory as a whole */

/* A flat archive of stored entries "a.txt", "b.txt", ..., each 200 bytes of
 * "x" (so all of them have one CRC); with DESCRIPTORS their values follow
 * the data (with a signature after the even entries, without after the odd
 * ones), with ZIP64 the local headers' sizes are in a Zip64 extra field;
 * where each header starts, for the rows to change. */
typedef struct {
    unsigned char bytes[8192];
    /* The offsets are those BuildFlat wrote. CentralOrderReversed and CutDescriptor move headers
       without updating central, which then names slots or old places and no longer entries. */
    uint32_t n, local[10], central[10];
    unsigned count;
    /* Where the directory really is, for comparison with what SfxFindDirectory reads from the End
       record. */
    SfxDirectory directory;
} Flat;

#define FLAT_DATA 200
/* DESCRIPTORS and ZIP64 are separate bits, so a row can ask for both at once. */
#define DESCRIPTORS 1
#define ZIP64 2

/* The value is 32 bits wide and the upper half is written as 0. The parameters match Put32, so
   BuildFlat can choose between the two functions in one expression. */
static void Put64(unsigned char* p, uint32_t v)
{
    Put32(p, v);
    Put32(p + 4, 0);
}

/* Writes the local records first and notes where each one starts, then the central headers, then
   the End record. The central headers hold the true CRC and sizes in each style; the style only
   alters flags, the local headers and what follows the data. Ten plain entries take 10 * 235 + 10
   * 51 + 22 = 2882 of the 8192 bytes. */
static void BuildFlat(Flat* f, unsigned count, unsigned style)
{
    unsigned char data[FLAT_DATA];
    SfxEntry e = {0, 0, 0, FLAT_DATA, FLAT_DATA, 0};
    /* What the local header can say about the sizes: with descriptors it has 0, as they are given
       only after the data. The Zip64 style also widens the sizes in the descriptor from 4 to 8
       bytes. */
    const uint32_t known = style & DESCRIPTORS ? 0 : FLAT_DATA, sizeBytes = style & ZIP64 ? 8 : 4;
    unsigned i;
    memset(data, 'x', sizeof data);
    memset(f, 0, sizeof *f);
    f->count = count;
    e.crc = (uint32_t)crc32(0, data, FLAT_DATA);
    e.flags = style & DESCRIPTORS ? 8 : 0;
    for (i = 0; i < count; ++i) {
        char name[8];
        unsigned char* local = f->bytes + f->n;
        snprintf(name, sizeof name, "%c.txt", 'a' + i);
        f->local[i] = f->n;
        f->n += LocalRecord(local, name, 0, "", 0);
        Put16(local + 6, e.flags);
        Put32(local + 14, style & DESCRIPTORS ? 0 : e.crc);
        /* 0xFFFFFFFF in a 32-bit size field is ZIP's mark that the real value is in the Zip64
           extra field. */
        Put32(local + 18, style & ZIP64 ? 0xFFFFFFFFu : known);
        Put32(local + 22, style & ZIP64 ? 0xFFFFFFFFu : known);
        if (style & ZIP64) {
            /* The extra field is 20 bytes: a tag of 1, a length of 16, then the size and the
               packed size with 8 bytes each. It stands between the name and the data, so the data
               starts 20 bytes later. */
            Put16(local + 28, 20);
            Put16(f->bytes + f->n, 1), Put16(f->bytes + f->n + 2, 16);
            Put64(f->bytes + f->n + 4, known), Put64(f->bytes + f->n + 12, known);
            f->n += 20;
        }
        memcpy(f->bytes + f->n, data, FLAT_DATA);
        f->n += FLAT_DATA;
        if (style & DESCRIPTORS) {
            /* The signature before a descriptor is optional in ZIP, so entries 0 and 2 have it and
               entry 1 doesn't. A descriptor is then 16 or 12 bytes long, or 24 or 20 with 8-byte
               sizes. */
            if (i % 2 == 0) Put32(f->bytes + f->n, 0x08074b50), f->n += 4;
            Put32(f->bytes + f->n, e.crc);
            (sizeBytes == 8 ? Put64 : Put32)(f->bytes + f->n + 4, FLAT_DATA);
            (sizeBytes == 8 ? Put64 : Put32)(f->bytes + f->n + 4 + sizeBytes, FLAT_DATA);
            f->n += 4 + 2 * sizeBytes;
        }
    }
    f->directory.offset = f->n;
    for (i = 0; i < count; ++i) {
        char name[8];
        snprintf(name, sizeof name, "%c.txt", 'a' + i);
        e.local = f->local[i];
        f->central[i] = f->n;
        f->n += CentralRecord(f->bytes + f->n, name, 5, &e);
    }
    f->directory.size = f->n - f->directory.offset;
    f->directory.total = count;
    EndRecord(f->bytes + f->n, count, f->directory.size, f->directory.offset);
    f->n += 22;
}

/* Copies without a range check: pos + n has to stay within the array, which holds as long as the
   reader keeps to source.size. */
static int ReadFlat(void* context, unsigned long long pos, void* buffer, uint32_t n)
{
    memcpy(buffer, ((const Flat*)context)->bytes + pos, n);
    return 1;
}

/* Counts the entries given, and checks that they come in order. */
static int CountEntry(void* context, unsigned index, const SfxCentralHeader* header)
{
    unsigned* seen = (unsigned*)context;
    (void)header;
    /* The counter moves on even when the index is wrong. An entry skipped or repeated makes the
       callback return 0. */
    return index == (*seen)++;
}

/* The changes the rows make to the middle entry (b.txt) or to all of them. */
static void NoChange(Flat* f) { (void)f; }
static void LocalOtherFlagBits(Flat* f) { Put16(f->bytes + f->local[1] + 6, 0x0800 | 0x0002); }
/* The names are changed to "a.txt" as well, so each central header matches the local header it
   points at. The shared record is then the one thing left to object to. */
static void AllOnTheFirstRecord(Flat* f)
{
    unsigned i;
    for (i = 1; i < f->count; ++i) {
        Put32(f->bytes + f->central[i] + 42, f->local[0]);
        f->bytes[f->central[i] + 46] = 'a';
    }
}
static void RecordInsideData(Flat* f)
{
    /* b.txt's record copied whole into a.txt's data, and b.txt pointing there. */
    const uint32_t at = f->local[0] + 30 + 5 + 10;
    /* The copy is 185 bytes long and starts 10 bytes into a.txt's 200 bytes of data, so it ends at
       195, still inside them. Both headers are then given a size of 150, which makes them agree
       with each other. */
    memmove(f->bytes + at, f->bytes + f->local[1], 30 + 5 + 150);
    Put16(f->bytes + at + 18, 150), Put16(f->bytes + at + 22, 150);
    Put32(f->bytes + f->central[1] + 20, 150), Put32(f->bytes + f->central[1] + 24, 150);
    Put32(f->bytes + f->central[1] + 42, at);
}
/* The last record's data grows by 10 bytes in the local and the central header alike, so it ends
   10 bytes inside the directory although the two headers agree. */
static void DataIntoTheDirectory(Flat* f)
{
    const unsigned last = f->count - 1, more = FLAT_DATA + 10;
    Put32(f->bytes + f->local[last] + 18, more), Put32(f->bytes + f->local[last] + 22, more);
    Put32(f->bytes + f->central[last] + 20, more), Put32(f->bytes + f->central[last] + 24, more);
}
static void CentralOrderReversed(Flat* f)
{
    /* All central headers have the length of the first; their order is reversed. */
    const uint32_t each = f->central[1] - f->central[0];
    /* Enough for one header of 46 + 5 = 51 bytes. */
    unsigned char t[64];
    unsigned i;
    for (i = 0; i < f->count / 2; ++i) {
        unsigned char *a = f->bytes + f->central[i], *b = f->bytes + f->central[f->count - 1 - i];
        memcpy(t, a, each), memcpy(a, b, each), memcpy(b, t, each);
    }
}
/* After the reversal the last header is a.txt's. It's turned into a second "i.txt" over record 8,
   which the header in slot 1 also uses. The two claims are far apart in the directory, so
   comparing neighbours in directory order wouldn't find them. */
static void LastOverAnother(Flat* f)
{
    CentralOrderReversed(f);
    Put32(f->bytes + f->central[f->count - 1] + 42, f->local[8]);
    f->bytes[f->central[f->count - 1] + 46] = 'i';
}
static void CentralDescriptorFlag(Flat* f) { Put16(f->bytes + f->central[1] + 8, 8); }
/* Changes the first of the two sizes in the extra field, after the 30-byte header, the 5-byte name
   and the field's 4 bytes of tag and length. It then says 201 where the central header says 200. */
static void Zip64Size(Flat* f) { Put32(f->bytes + f->local[1] + 30 + 5 + 4, FLAT_DATA + 1); }
/* Gives the extra field another tag. The 0xFFFFFFFF in the local size fields then has no Zip64
   field to refer to. */
static void Zip64FieldMissing(Flat* f) { Put16(f->bytes + f->local[1] + 30 + 5, 2); }
/* "b.txt" becomes "z.txt" in the local header alone. */
static void LocalName(Flat* f) { f->bytes[f->local[1] + 30] = 'z'; }
static void LocalNameLength(Flat* f) { Put16(f->bytes + f->local[1] + 26, 4); }
static void LocalMethod(Flat* f) { Put16(f->bytes + f->local[1] + 8, 8); }
/* Used with and without descriptors. Before a descriptor a local CRC of 0 is accepted, but this
   one is neither 0 nor the entry's own. */
static void LocalCrc(Flat* f) { Put32(f->bytes + f->local[1] + 14, 0x12345678u); }
static void LocalPacked(Flat* f) { Put32(f->bytes + f->local[1] + 18, FLAT_DATA - 1); }
static void LocalSize(Flat* f) { Put32(f->bytes + f->local[1] + 22, FLAT_DATA * 1000); }
static void LocalEncrypted(Flat* f) { Put16(f->bytes + f->local[1] + 6, SfxLe16(f->bytes + f->local[1] + 6) | 1); }
/* Flips the bit, so one function serves two rows: it sets the flag where no descriptor follows,
   and clears it where the CRC and sizes were left to a descriptor. */
static void LocalDescriptorFlag(Flat* f) { Put16(f->bytes + f->local[1] + 6, SfxLe16(f->bytes + f->local[1] + 6) ^ 8); }
/* The signature's fourth byte is 4, so this turns the bytes 50 4B 03 04 into 50 4B 03 05. */
static void LocalSignature(Flat* f) { f->bytes[f->local[1] + 3] = 5; }
static void CutDescriptor(Flat* f)
{
    /* The directory moved back over the last entry's descriptor. */
    const uint32_t cut = 8;
    /* The last of three entries has a 16-byte descriptor with a signature. Moving the directory
       and the End record back by 8 leaves its signature and CRC and overwrites its two sizes. */
    memmove(f->bytes + f->directory.offset - cut, f->bytes + f->directory.offset, f->n - f->directory.offset);
    f->n -= cut;
    f->directory.offset -= cut;
    /* The End record's offset field is at byte 16 of 22, which is 6 bytes before the end of the
       file. It has to follow the move, or the directory wouldn't be found at all. */
    Put32(f->bytes + f->n - 6, f->directory.offset);
}

/* Each row builds a fresh archive, applies one change and reads the directory. Rows marked 0 are
   meant to differ from a sound archive in one respect, so that a check that stops working is
   noticed by its own row. */
static void DirectoryChecks(void)
{
    static const struct {
        const char* what;
        unsigned count;
        unsigned style;
        void (*change)(Flat*);
        int sound;
    } rows[] = {
        {"three stored entries", 3, 0, NoChange, 1},
        {"behind data descriptors with and without a signature, local CRC and sizes 0", 3, DESCRIPTORS, NoChange, 1},
        {"the local header's UTF-8 and deflate option bits differ", 3, 0, LocalOtherFlagBits, 1},
        {"a data descriptor flag in the central header only, the local one filled in", 3, 0, CentralDescriptorFlag, 1},
        {"the local sizes in Zip64 extra fields", 3, ZIP64, NoChange, 1},
        {"Zip64 local headers before Zip64 data descriptors", 3, ZIP64 | DESCRIPTORS, NoChange, 1},
        {"another size in a Zip64 extra field", 3, ZIP64, Zip64Size, 0},
        {"a Zip64 local size without its extra field", 3, ZIP64, Zip64FieldMissing, 0},
        {"the directory in the reverse order of the records", 10, 0, CentralOrderReversed, 1},
        {"ten entries over one record", 10, 0, AllOnTheFirstRecord, 0},
        {"the directory reversed, its last entry over another one's record", 10, 0, LastOverAnother, 0},
        {"a record inside another one's data", 3, 0, RecordInsideData, 0},
        {"data running into the directory", 3, 0, DataIntoTheDirectory, 0},
        {"a data descriptor running into the directory", 3, DESCRIPTORS, CutDescriptor, 0},
        {"another name in the local header", 3, 0, LocalName, 0},
        {"another name length in the local header", 3, 0, LocalNameLength, 0},
        {"another method in the local header", 3, 0, LocalMethod, 0},
        {"another CRC in the local header", 3, 0, LocalCrc, 0},
        {"another CRC in the local header before a data descriptor", 3, DESCRIPTORS, LocalCrc, 0},
        {"another packed size in the local header", 3, 0, LocalPacked, 0},
        {"another size in the local header", 3, 0, LocalSize, 0},
        {"encrypted in the local header only", 3, 0, LocalEncrypted, 0},
        {"a data descriptor flag in the local header only, none behind the data", 3, 0, LocalDescriptorFlag, 0},
        {"no data descriptor flag in a local header that leaves CRC and sizes 0", 3, DESCRIPTORS, LocalDescriptorFlag,
         0},
        {"no local signature", 3, 0, LocalSignature, 0},
    };
    static Flat f;
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        SfxSource source;
        SfxDirectory found;
        unsigned seen = 0;
        int sound;
        BuildFlat(&f, rows[i].count, rows[i].style);
        rows[i].change(&f);
        source.context = &f;
        source.size = f.n;
        source.read = ReadFlat;
        /* The directory has to be found even in the rows that are refused: the End record is right
           in all of them, and the damage is for SfxReadDirectory to notice. */
        CHECK(SfxFindDirectory(&source, &found) && found.offset == f.directory.offset);
        sound = SfxReadDirectory(&source, &f.directory, CountEntry, &seen);
        if (sound != rows[i].sound) fprintf(stderr, "row \"%s\": read %d\n", rows[i].what, sound);
        CHECK(sound == rows[i].sound);
        /* An accepted directory must have handed over all its entries. For a refused one the
           number seen before the refusal is left open. */
        CHECK(!sound || seen == rows[i].count);
    }
}

static void HeaderStrings(void)
{
    /* "MPV", flags, 0, 1, H, then four length-prefixed strings. */
    unsigned char h[32] = {'M', 'P', 'V', 0x42, 0, 1, 0, 0, 2, 'C', 'a', 0, 1, 'x', 3, 'm', 's', 'g'};
    Sparse s = {{{0}}, 0, 64};
    SfxSource source;
    SfxHeader header;
    /* H is the header's full length: 8 fixed bytes and strings that take 1+2, 1+0, 1+1 and 1+3
       bytes, 18 in all. On success SfxReadHeader returns this length. */
    Put16(h + 6, 18);
    Place(&s, 10, h, sizeof h);
    source = SourceOf(&s);
    CHECK(SfxReadHeader(&source, 10, &header) == 18 && header.flags == 0x42 && header.fields == 4);
    CHECK(header.length[0] == 2 && header.length[1] == 0 && header.length[2] == 1 && header.length[3] == 3);
    CHECK(memcmp(header.text[3], "msg", 3) == 0);
    /* The message running one byte past H. */
    Put16(s.pieces[0].bytes + 6, 17);
    /* The fourth string would end at byte 18 of a 17-byte header. The call returns 0, but fields
       still tells that three strings were read before that. */
    CHECK(SfxReadHeader(&source, 10, &header) == 0 && header.fields == 3);
    Release(&s);
}

/* ------------------------------------------------------------ the game's folder */

typedef struct {
    int currentUser;
    /* A row with a null key ends a table of values. */
    const wchar_t *key, *name, *value;
} Value;

typedef struct {
    const wchar_t *path, *text;
} TextFile;

/* A pretended computer for SfxFindKingpin: registry values, text files, and folders with the game.
   Each list ends with a null entry and may itself be NULL for a machine that has none. */
typedef struct {
    const Value* values;
    const TextFile* files;
    const wchar_t* const* games; /* folders that hold main\pak0.pak */
} Machine;

/* Compares without regard to ASCII case, as Windows does for paths and registry names. '/' and '\'
   remain different, so a path from Steam written with slashes has to be converted before it
   matches. At the end both strings must have run out, so a mere prefix doesn't match. */
static int SameFolder(const wchar_t* a, const wchar_t* b)
{
    for (; *a && *b; ++a, ++b) {
        wchar_t x = *a >= L'a' && *a <= L'z' ? *a - 32 : *a, y = *b >= L'a' && *b <= L'z' ? *b - 32 : *b;
        if (x != y) return 0;
    }
    return *a == *b;
}

static int MachineValue(void* context, int currentUser, const wchar_t* key, const wchar_t* name, wchar_t* out,
                        size_t outLen)
{
    const Value* v;
    for (v = ((const Machine*)context)->values; v && v->key; ++v)
        if (v->currentUser == currentUser && SameFolder(v->key, key) && SameFolder(v->name, name) &&
            wcslen(v->value) < outLen) {
            wcscpy(out, v->value);
            return 1;
        }
    return 0;
}

/* Derives the subkeys from the values' full keys, counting each one once in table order. The GOG
   table has two values per game, so index 1 gives "1207659026" and not the first game again. What
   follows the parent key is taken whole, so tables may go one level below it, with at most 16
   different subkeys. */
static int MachineSubkey(void* context, const wchar_t* key, unsigned index, wchar_t* out, size_t outLen)
{
    const Value* v;
    const size_t n = wcslen(key);
    const wchar_t* seen[16];
    unsigned count = 0, i;
    for (v = ((const Machine*)context)->values; v && v->key; ++v) {
        const wchar_t* sub = v->key + n + 1;
        int known = 0;
        /* Values under the current user are skipped. Unlike MachineValue, this compares the parent
           key with regard to case, so it has to be spelled as in the table. */
        if (v->currentUser || wcslen(v->key) <= n + 1 || wcsncmp(v->key, key, n) != 0 || v->key[n] != L'\\') continue;
        for (i = 0; i < count; ++i) known |= wcscmp(seen[i], sub) == 0;
        if (known) continue;
        if (count == index && wcslen(sub) < outLen) {
            wcscpy(out, sub);
            return 1;
        }
        seen[count++] = sub;
    }
    return 0;
}

/* Returns a new allocation each time, so the tables stay untouched and the text belongs to the
   caller. NULL stands for a file that doesn't exist. */
static wchar_t* MachineText(void* context, const wchar_t* path)
{
    const TextFile* f;
    for (f = ((const Machine*)context)->files; f && f->path; ++f)
        if (SameFolder(f->path, path)) {
            wchar_t* copy = (wchar_t*)malloc((wcslen(f->text) + 1) * sizeof(wchar_t));
            wcscpy(copy, f->text);
            return copy;
        }
    return NULL;
}

static int MachineHoldsGame(void* context, const wchar_t* folder)
{
    const wchar_t* const* g;
    for (g = ((const Machine*)context)->games; g && *g; ++g)
        if (SameFolder(*g, folder)) return 1;
    return 0;
}

#define APP_PATH L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\kingpin.exe"
#define STEAM L"Software\\Valve\\Steam"
#define GOG L"SOFTWARE\\GOG.com\\Games"

/* The current form of Steam's library list: a numbered block per library, with its folder under
   "path". The backslashes are doubled in the file too, hence four of them here. The game's number
   appears under the second library. */
static const wchar_t k_libraries[] =
    L"\"libraryfolders\"\n{\n"
    L"\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n\t\t\"label\"\t\t\"\"\n"
    L"\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1\"\n\t\t}\n\t}\n"
    L"\t\"1\"\n\t{\n\t\t\"path\"\t\t\"E:\\\\Games\\\\SteamLibrary\"\n"
    L"\t\t\"apps\"\n\t\t{\n\t\t\t\"38430\"\t\t\"2\"\n\t\t}\n\t}\n}\n";
/* The older form, in which a numbered key holds the folder directly. The other keys beside it hold
   values that are no folders and must not be taken for libraries. */
static const wchar_t k_oldLibraries[] =
    L"// written by an older Steam\n\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1690000000\"\n"
    L"\t\"ContentStatsID\"\t\t\"-42\"\n\t\"1\"\t\t\"D:\\\\Steam Games\"\n}\n";
/* The second "installdir", one block deeper, is a decoy: only the one directly under "AppState"
   names the game's folder. */
static const wchar_t k_manifest[] =
    L"\"AppState\"\n{\n\t\"appid\"\t\t\"38430\"\n\t\"name\"\t\t\"Kingpin: Life of Crime\"\n"
    L"\t\"installdir\"\t\t\"Kingpin Life of Crime\"\n\t\"UserConfig\"\n\t{\n\t\t\"installdir\"\t\"elsewhere\"\n\t}\n}\n";

/* Each row describes a machine and the folder to be found on it. Several game lists contain near
   misses such as "Kingpin-x" or "Kingpin-not", which a loose comparison would accept. */
static void FindsTheGame(void)
{
    static const Value appPathOnly[] = {{0, APP_PATH, L"Path", L"\"C:\\Games\\Kingpin\\\";"}, {0}};
    static const Value bothAppPaths[] = {
        {0, APP_PATH, L"Path", L"C:\\Old\\Kingpin"}, {1, APP_PATH, L"Path", L"D:\\Kingpin"}, {0}};
    static const Value steam[] = {{1, STEAM, L"SteamPath", L"c:/program files (x86)/steam"}, {0}};
    static const TextFile steamFiles[] = {
        {L"c:\\program files (x86)\\steam\\steamapps\\libraryfolders.vdf", k_libraries},
        {L"E:\\Games\\SteamLibrary\\steamapps\\appmanifest_38430.acf", k_manifest},
        {0}};
    static const TextFile oldSteamFiles[] = {
        {L"c:\\program files (x86)\\steam\\steamapps\\libraryfolders.vdf", k_oldLibraries}, {0}};
    static const TextFile hostileManifest[] = {{L"c:\\program files (x86)\\steam\\steamapps\\appmanifest_38430.acf",
                                                L"\"AppState\" { \"installdir\" \"..\\\\..\\\\Kingpin\" }"},
                                               {0}};
    static const Value gog[] = {{0, GOG L"\\1207658930", L"gameName", L"Heretic II"},
                                {0, GOG L"\\1207658930", L"path", L"C:\\GOG Games\\Heretic II"},
                                {0, GOG L"\\1207659026", L"gameName", L"Kingpin: Life of Crime"},
                                {0, GOG L"\\1207659026", L"path", L"C:\\GOG Games\\Kingpin"},
                                {0}};
    static const Value everything[] = {{0, APP_PATH, L"Path", L"C:\\No Game Here"},
                                       {1, STEAM, L"SteamPath", L"C:\\Steam"},
                                       {0, GOG L"\\1", L"gameName", L"Kingpin"},
                                       {0, GOG L"\\1", L"path", L"C:\\GOG Games\\Kingpin"},
                                       {0}};
    static const wchar_t* const atC[] = {L"C:\\Games\\Kingpin", 0};
    static const wchar_t* const atD[] = {L"D:\\Kingpin", L"C:\\Old\\Kingpin-not", 0};
    static const wchar_t* const steamGames[] = {L"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Kingpin-x",
                                                L"E:\\Games\\SteamLibrary\\steamapps\\common\\Kingpin Life of Crime",
                                                0};
    static const wchar_t* const oldSteamGame[] = {L"D:\\Steam Games\\steamapps\\common\\Kingpin", 0};
    static const wchar_t* const plainSteamGame[] = {L"c:\\program files (x86)\\steam\\steamapps\\common\\kingpin",
                                                    L"C:\\Kingpin", 0};
    /* The game does exist at the place the manifest's "..\..\Kingpin" leads to, so finding nothing
       proves that the name was refused and not just that the folder was empty. */
    static const wchar_t* const outside[] = {L"c:\\program files (x86)\\steam\\steamapps\\common\\..\\..\\Kingpin", 0};
    static const wchar_t* const gogGames[] = {L"C:\\GOG Games\\Heretic II", L"C:\\GOG Games\\Kingpin", 0};
    static const wchar_t* const gogAndSteam[] = {L"C:\\GOG Games\\Kingpin", L"C:\\Steam\\steamapps\\common\\Kingpin",
                                                 0};
    static const struct {
        const char* what;
        Machine machine;
        const wchar_t* expected; /* NULL: nothing found */
    } rows[] = {
        {"App Paths, quoted with a trailing backslash and ';'", {appPathOnly, NULL, atC}, L"C:\\Games\\Kingpin"},
        {"HKLM's App Paths without the game, HKCU's with it", {bothAppPaths, NULL, atD}, L"D:\\Kingpin"},
        {"Steam: the game in the second library, in the manifest's folder",
         {steam, steamFiles, steamGames},
         L"E:\\Games\\SteamLibrary\\steamapps\\common\\Kingpin Life of Crime"},
        {"Steam: the older libraryfolders.vdf",
         {steam, oldSteamFiles, oldSteamGame},
         L"D:\\Steam Games\\steamapps\\common\\Kingpin"},
        {"Steam: no manifest, the Kingpin folder in Steam's own",
         {steam, NULL, plainSteamGame},
         L"c:\\program files (x86)\\steam\\steamapps\\common\\Kingpin"},
        {"Steam: a manifest naming a folder outside common is not followed", {steam, hostileManifest, outside}, NULL},
        {"GOG: the Kingpin entry after another game", {gog, NULL, gogGames}, L"C:\\GOG Games\\Kingpin"},
        {"Steam before GOG, an App Path without the game skipped",
         {everything, NULL, gogAndSteam},
         L"C:\\Steam\\steamapps\\common\\Kingpin"},
        {"GOG when Steam has no game", {everything, NULL, gogGames}, L"C:\\GOG Games\\Kingpin"},
        {"nothing installed", {NULL, NULL, NULL}, NULL},
        {"keys, but no folder holds the game", {everything, steamFiles, atD}, NULL},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        SfxSystem system = {(void*)&rows[i].machine, MachineValue, MachineSubkey, MachineText, MachineHoldsGame};
        wchar_t found[SFX_MAX_PATH] = L"(untouched)";
        const int ok = SfxFindKingpin(&system, found, SFX_MAX_PATH);
        /* The result is compared exactly, case included: it keeps the spelling of the value or
           file it came from. When nothing is expected, only the return value counts. */
        const int right = rows[i].expected ? ok && wcscmp(found, rows[i].expected) == 0 : !ok;
        if (!right) fprintf(stderr, "row \"%s\": found %d, \"%ls\"\n", rows[i].what, ok, found);
        CHECK(right);
    }
}

typedef struct {
    char seen[512];
} Seen;

/* Appends one "depth:key=value;" per call, so the order of the calls is tested as well. The text
   is cut at 511 characters, more than the rows need. */
static void Note(void* context, unsigned depth, const wchar_t* key, const wchar_t* value)
{
    Seen* s = (Seen*)context;
    size_t n = strlen(s->seen);
    snprintf(s->seen + n, sizeof s->seen - n, "%u:%ls=%ls;", depth, key, value);
}

/* A key that opens a block isn't reported itself, but raises the depth of what follows. The rows
   also cover escapes, a byte order mark, comments, words without quotes and an empty value.
   Closing braces too many leave the depth at 0, and a string without its closing quote yields
   nothing. */
static void ReadsKeyValues(void)
{
    static const struct {
        const wchar_t* text;
        const char* seen;
    } rows[] = {
        {L"\"a\" { \"b\" \"c\" \"d\" { \"e\" \"f\\\\g\\\"h\" } }", "1:b=c;2:e=f\\g\"h;"},
        {L"\xFEFF// comment\nroot\n{\n  key value // trailing\n  \"x\"\t\"\"\n}\n", "1:key=value;1:x=;"},
        {L"\"unterminated {", ""},
        {L"}} \"k\" \"v\" {", "0:k=v;"},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        Seen s = {{0}};
        SfxReadVdf(rows[i].text, Note, &s);
        if (strcmp(s.seen, rows[i].seen) != 0) fprintf(stderr, "key values %u: %s\n", i, s.seen);
        CHECK(strcmp(s.seen, rows[i].seen) == 0);
    }
}

/* Cleans the folder in place: quotes, anything from a ';' on and a trailing backslash go, and
   slashes become backslashes. A drive's root keeps its backslash, because "C:" alone means the
   current folder on that drive. */
static void PlainFolders(void)
{
    static const struct {
        const wchar_t *in, *out;
    } rows[] = {
        {L"\"C:\\Games\\Kingpin\\\"", L"C:\\Games\\Kingpin"},
        {L"C:\\Games\\Kingpin;C:\\Other", L"C:\\Games\\Kingpin"},
        {L"c:/program files/steam/", L"c:\\program files\\steam"},
        {L"C:\\", L"C:\\"},
        {L"C:/", L"C:\\"},
        {L"", L""},
    };
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        wchar_t f[SFX_MAX_PATH];
        wcscpy(f, rows[i].in);
        SfxPlainFolder(f);
        CHECK(wcscmp(f, rows[i].out) == 0);
    }
}

/* The folder put in for "><": one backslash before a name that follows,
 * however the folder ends and the name starts. */
static void CommandLines(void)
{
    static const struct {
        const wchar_t *command, *folder, *out;
    } rows[] = {
        {L"notepad.exe|><Readme.txt", L"C:\\Kingpin", L"notepad.exe|C:\\Kingpin\\Readme.txt"},
        {L"notepad.exe|><Readme.txt", L"C:\\Kingpin\\", L"notepad.exe|C:\\Kingpin\\Readme.txt"},
        {L"notepad.exe|><\\main\\x.txt", L"C:\\Kingpin", L"notepad.exe|C:\\Kingpin\\main\\x.txt"},
        {L"notepad.exe|><\\main\\x.txt", L"C:\\Kingpin\\", L"notepad.exe|C:\\Kingpin\\main\\x.txt"},
        {L"notepad.exe|><main\\x.txt", L"C:\\Kingpin", L"notepad.exe|C:\\Kingpin\\main\\x.txt"},
        {L"notepad.exe|></main/x.txt", L"C:/Kingpin/", L"notepad.exe|C:/Kingpin\\main/x.txt"},
        {L"notepad.exe|><Readme.txt", L"C:\\", L"notepad.exe|C:\\Readme.txt"},
        {L"notepad.exe|><\\main\\x.txt", L"C:\\", L"notepad.exe|C:\\main\\x.txt"},
        {L"notepad.exe|><\\\\x.txt", L"\\\\server\\share\\", L"notepad.exe|\\\\server\\share\\x.txt"},
        /* In both parts, and more than once. */
        {L"><\\setup.exe|/d ><\\main", L"D:\\Kp", L"D:\\Kp\\setup.exe|/d D:\\Kp\\main"},
        /* No name after it: the folder as chosen. */
        {L"explorer.exe|><", L"C:\\Kingpin\\", L"explorer.exe|C:\\Kingpin\\"},
        {L"explorer.exe|\"><\" /e", L"C:\\Kingpin", L"explorer.exe|\"C:\\Kingpin\" /e"},
        {L"><|x", L"C:\\", L"C:\\|x"},
        {L"a.exe|>< ><\\", L"C:\\Kp", L"a.exe|C:\\Kp C:\\Kp\\"},
        /* A lone '>' or '<' is the command's own. */
        {L"cmd.exe|/c echo a>b <c", L"C:\\Kp", L"cmd.exe|/c echo a>b <c"},
        {L"", L"C:\\Kp", L""},
    };
    wchar_t out[64];
    unsigned i;
    for (i = 0; i < sizeof rows / sizeof *rows; ++i) {
        int ok = SfxExpandCommand(rows[i].command, rows[i].folder, out, 64);
        if (!ok || wcscmp(out, rows[i].out) != 0)
            fprintf(stderr, "command line %u: %ls\n", i, ok ? out : L"(too long)");
        CHECK(ok && wcscmp(out, rows[i].out) == 0);
    }
    /* What does not fit is refused, not cut short. */
    CHECK(SfxExpandCommand(L"a|><x", L"C:\\Kp", out, 10) == 1 && wcscmp(out, L"a|C:\\Kp\\x") == 0);
    CHECK(SfxExpandCommand(L"a|><x", L"C:\\Kp", out, 9) == 0);
    CHECK(SfxExpandCommand(L"a|><", L"C:\\Kp", out, 7) == 0);
}

int main(void)
{
    /* Shows in the log whether this was the native run or the 32-bit one. */
    printf("pointers of %u bits, size_t of %u bits\n", (unsigned)(sizeof(void*) * 8), (unsigned)(sizeof(size_t) * 8));
    EntryAcross(0x80000000ull);
    EntryAcross(0x100000000ull);
    DirectoryPastFourGiB();
    DirectoryAcrossTwoGiB();
    SizesPastTheEnd();
    LongNames();
    ManyEntries();
    DirectoryChecks();
    DeviceNames();
    LinksBelowTheFolder();
    HeaderStrings();
    FindsTheGame();
    ReadsKeyValues();
    PlainFolders();
    CommandLines();
    printf("%d passed, %d failed\n", g_passed, g_failed);
    /* Gives 0 or 1 and not the number of failures, because an exit status may keep just 8 bits and
       256 failures would then look like success. */
    return g_failed != 0;
}
