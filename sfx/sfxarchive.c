/* See sfxarchive.h. Widths follow the 32-bit Windows program the stub is:
 * what the formats store in 32 bits is uint32_t here, so sums of them wrap
 * the same way on every system this is compiled for. */
#include "sfxarchive.h"
#include "sfxheader.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

/* Reads a self-extracting program's own file through a caller's read function, and treats each
   length and offset in it as a claim to be checked. SfxImageEnd finds where the program image
   stops, SfxReadHeader reads the texts placed in a header, and SfxFindDirectory locates the ZIP
   directory from the file's tail. SfxReadDirectory then compares central with local headers and
   refuses overlapping records, before SfxUnpack sends one entry's data to a sink. Reads pass
   through SfxReadAt, which refuses a range outside the source. Nothing is kept between calls, so
   the caller carries the results from step to step. */
int SfxReadAt(const SfxSource* source, unsigned long long pos, void* buffer, uint32_t n)
{
    /* Testing pos first keeps the subtraction from wrapping below zero. With size 100 and pos 90,
       n may be 10 but not 11. */
    if (pos > source->size || n > source->size - pos) return 0;
    return source->read(source->context, pos, buffer, n);
}

unsigned SfxLe16(const unsigned char* p) { return p[0] | (p[1] << 8); }

uint32_t SfxLe32(const unsigned char* p)
{
    /* Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
       would overflow a signed int. The bytes 50 4B 03 04 give 0x04034B50. */
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

int SfxImageEnd(const SfxSource* source, unsigned long long* end)
{
    unsigned char dos[64], pe[24], sec[40];
    uint32_t peAt, best = 0;
    unsigned i, n, optSize;
    if (!SfxReadAt(source, 0, dos, 64) || dos[0] != 'M' || dos[1] != 'Z') return 0;
    peAt = SfxLe32(dos + 60);
    if (!SfxReadAt(source, peAt, pe, 24) || memcmp(pe, "PE\0\0", 4) != 0) return 0;
    n = SfxLe16(pe + 6);
    optSize = SfxLe16(pe + 20);
    for (i = 0; i < n; ++i) {
        /* The section table starts after the 4-byte signature, the 20-byte file header and the
           optional header, whose size varies. Each section header takes 40 bytes. */
        unsigned long long at = (unsigned long long)peAt + 24 + optSize + 40ull * i;
        uint32_t stop;
        if (!SfxReadAt(source, at, sec, 40)) return 0;
        stop = SfxLe32(sec + 20) + SfxLe32(sec + 16);
        /* A section without data in the file is passed over, so its file offset cannot move the
           end. The largest end counts, as the table need not be in file order: data at 0x400 of
           length 0x200 ends at 0x600. */
        if (SfxLe32(sec + 16) && stop > best) best = stop;
    }
    *end = best;
    return best != 0;
}

int SfxReadHeader(const SfxSource* source, unsigned long long at, SfxHeader* header)
{
    unsigned char* h = header->bytes;
    unsigned H, pos;
    /* Cleared before the first check, so a header refused early shows no texts from an earlier use
       of the struct. */
    header->fields = 0;
    if (!SfxReadAt(source, at, h, SFX_HEADER_FIXED) || memcmp(h, SFX_HEADER_SIGNATURE, 3) != 0) return 0;
    H = SfxLe16(h + 6);
    /* Twelve is the least possible length: the 8 fixed bytes and four length bytes of empty texts.
       The second read fetches all H bytes over the first 8, once H is known to fit the buffer. */
    if (H < 12 || H > sizeof header->bytes || !SfxReadAt(source, at, h, H)) return 0;
    header->flags = h[3];
    pos = SFX_HEADER_FIXED;
    for (; header->fields < 4; ++header->fields) {
        unsigned len;
        if (pos >= H) return 0;
        len = h[pos++];
        /* A text may end exactly at H but not pass it. With H = 20 and pos = 9, a length of 11
           fits and 12 is refused. */
        if (pos + len > H) return 0;
        /* The texts point into this struct's own bytes and have no terminating NUL, so they need
           their length. A plain copy of the struct would still point into the first one. */
        header->text[header->fields] = h + pos;
        header->length[header->fields] = len;
        pos += len;
    }
    return (int)H;
}

int SfxFindDirectory(const SfxSource* source, SfxDirectory* directory)
{
    unsigned char* tail;
    unsigned long long start;
    uint32_t w;
    long p;
    /* The End record has 22 fixed bytes and a comment of up to 65,535, so it must start within the
       last 65,557 bytes. */
    w = (uint32_t)(source->size < 65557 ? source->size : 65557);
    start = source->size - w;
    /* malloc(0) may return NULL, which would look like a lack of memory, so an empty source asks
       for one byte. */
    tail = (unsigned char*)malloc(w ? w : 1);
    if (!tail || !SfxReadAt(source, start, tail, w)) {
        free(tail);
        return 0;
    }
    /* The search runs backwards and takes the last signature in the file. p is signed because a
       tail shorter than 22 bytes starts it below zero, which skips the loop and ends as "not
       found". */
    for (p = (long)w - 22; p >= 0; --p)
        if (tail[p] == 'P' && tail[p + 1] == 'K' && tail[p + 2] == 5 && tail[p + 3] == 6) break;
    if (p < 0) {
        free(tail);
        return 0;
    }
    directory->total = SfxLe16(tail + p + 10);
    directory->size = SfxLe32(tail + p + 12);
    directory->offset = SfxLe32(tail + p + 16);
    free(tail);
    /* The sum is made in 64 bits so that it cannot wrap. A directory at 1000 of size 200 needs an
       End record at 1200 or later. */
    return (unsigned long long)directory->offset + directory->size <= start + (unsigned long long)p;
}

int SfxReadCentralHeader(const SfxSource* source, unsigned long long* pos, SfxCentralHeader* header)
{
    unsigned char c[46];
    unsigned extraLen, commentLen, k;
    if (!SfxReadAt(source, *pos, c, 46) || SfxLe32(c) != 0x02014b50) return 0;
    header->nameLength = SfxLe16(c + 28);
    extraLen = SfxLe16(c + 30);
    commentLen = SfxLe16(c + 32);
    /* The name gets no terminating NUL here; the strict limit leaves at least one byte of the
       buffer free after it. */
    if (header->nameLength == 0 || header->nameLength >= sizeof header->name ||
        !SfxReadAt(source, *pos + 46, header->name, header->nameLength))
        return 0;
    header->entry.flags = (unsigned short)SfxLe16(c + 8);
    header->entry.method = (unsigned short)SfxLe16(c + 10);
    header->entry.crc = SfxLe32(c + 16);
    header->entry.packed = SfxLe32(c + 20);
    header->entry.size = SfxLe32(c + 24);
    header->entry.local = SfxLe32(c + 42);
    for (k = 0; k < header->nameLength; ++k)
        if (header->name[k] == 0) return 0; /* a NUL would hide the rest of the name */
    *pos += 46ull + header->nameLength + extraLen + commentLen;
    return 1;
}

#define FLAG_ENCRYPTED 0x0001
#define FLAG_DESCRIPTOR 0x0008

/* A local header's CRC or size: the central one, or 0 where a data
 * descriptor behind the data carries it. */
static int Agrees(unsigned long long local, uint32_t central, unsigned flags)
{
    return local == central || (local == 0 && (flags & FLAG_DESCRIPTOR));
}

/* A local size of 0xFFFFFFFF stands for the one in the header's Zip64 extra
 * field (ID 1): the unpacked size first, then the packed one, each there
 * only when its own field holds 0xFFFFFFFF. 0 when that field is missing
 * or short. */
static int Zip64Sizes(const SfxSource* source, unsigned long long at, unsigned length, unsigned long long* size,
                      unsigned long long* packed)
{
    const unsigned long long stop = at + length;
    unsigned char field[16];
    while (at + 4 <= stop) {
        unsigned n, need;
        if (!SfxReadAt(source, at, field, 4)) return 0;
        n = SfxLe16(field + 2);
        if (SfxLe16(field) == 1) {
            const unsigned char* p = field;
            /* Only the sizes that are marked take up room in the field. With size marked and
               packed = 500, need is 8 and just the size is replaced; with both marked it is 16. */
            need = (*size == 0xFFFFFFFFu ? 8 : 0) + (*packed == 0xFFFFFFFFu ? 8 : 0);
            if (n < need || at + 4 + need > stop || !SfxReadAt(source, at + 4, field, need)) return 0;
            /* p moves on only when a size was stored, so the packed size is read from the field's
               start or from 8 bytes in, as the case may be. */
            if (*size == 0xFFFFFFFFu) *size = SfxLe32(p) | (unsigned long long)SfxLe32(p + 4) << 32, p += 8;
            if (*packed == 0xFFFFFFFFu) *packed = SfxLe32(p) | (unsigned long long)SfxLe32(p + 4) << 32;
            return 1;
        }
        /* Each step is at least 4 bytes, even for an empty field, so the walk ends. */
        at += 4ull + n;
    }
    return 0;
}

/* The end of the entry's record (local header, data, data descriptor), or 0
 * when its local header does not say what its central header says. The
 * local header's own flags tell whether a descriptor follows its data:
 * archives that are fine may set that bit, like deflate's options and
 * UTF-8, in one of the two headers only. */
static unsigned long long LocalRecordEnd(const SfxSource* source, const SfxCentralHeader* c)
{
    const SfxEntry* e = &c->entry;
    unsigned char local[30], name[sizeof c->name], descriptor[24];
    unsigned flags, extraLength, fields = 12;
    unsigned long long end, packed, size;
    if (!SfxReadAt(source, e->local, local, 30) || SfxLe32(local) != 0x04034b50) return 0;
    flags = SfxLe16(local + 6);
    extraLength = SfxLe16(local + 28);
    if (SfxLe16(local + 26) != c->nameLength || !SfxReadAt(source, e->local + 30ull, name, c->nameLength) ||
        memcmp(name, c->name, c->nameLength) != 0)
        return 0;
    packed = SfxLe32(local + 18);
    size = SfxLe32(local + 22);
    if (packed == 0xFFFFFFFFu || size == 0xFFFFFFFFu) {
        if (!Zip64Sizes(source, e->local + 30ull + c->nameLength, extraLength, &size, &packed)) return 0;
        fields = 20; /* the descriptor's sizes have 8 bytes too */
    }
    /* Of the flags only the encrypted bit has to agree. A CRC or size of 0 passes only when the
       local flags announce a descriptor. */
    if (SfxLe16(local + 8) != e->method || ((flags ^ e->flags) & FLAG_ENCRYPTED) ||
        !Agrees(SfxLe32(local + 14), e->crc, flags) || !Agrees(packed, e->packed, flags) ||
        !Agrees(size, e->size, flags))
        return 0;
    /* The central packed size is used because the local one may be 0. */
    end = e->local + 30ull + c->nameLength + extraLength + e->packed;
    if (end > source->size) return 0;
    if (flags & FLAG_DESCRIPTOR) {
        /* CRC, packed and unpacked size, with or without a signature first. */
        unsigned n = source->size - end < fields + 4 ? (unsigned)(source->size - end) : fields + 4;
        /* Fewer than four spare bytes at the end of the source still allow the short form without
           a signature; fewer than the short form itself is refused. */
        if (n < fields || !SfxReadAt(source, end, descriptor, n)) return 0;
        /* The signature counts only when the CRC follows it, since a descriptor without one could
           begin with a CRC of that same value. With 4-byte sizes the record then grows by 16
           bytes, otherwise by 12. */
        end += n == fields + 4 && SfxLe32(descriptor) == 0x08074b50 && SfxLe32(descriptor + 4) == e->crc ? n : fields;
    }
    return end;
}

typedef struct {
    /* to is the first byte after the record, so two records that touch have equal to and from. */
    unsigned long long from, to;
} Span;

/* Moves the span at root down until no child starts later. Both subtrees below root must already
   be heaps, with the latest start on top. */
static void SiftDown(Span* spans, size_t root, size_t n)
{
    for (;;) {
        size_t child = 2 * root + 1;
        Span t;
        if (child >= n) return;
        if (child + 1 < n && spans[child + 1].from > spans[child].from) ++child;
        if (spans[root].from >= spans[child].from) return;
        t = spans[root], spans[root] = spans[child], spans[child] = t;
        root = child;
    }
}

/* Heapsort by start: n log n steps whatever order the archive's maker chose,
 * which the C library's qsort does not promise. */
static void SortByStart(Span* spans, size_t n)
{
    size_t i;
    /* Starts at the last span that has a child and works back to the top, so the subtrees are in
       order before their parent is sifted. */
    for (i = n / 2; i-- > 0;) SiftDown(spans, i, n);
    /* The latest start moves behind the shrinking heap, and the span swapped to the top sinks to
       its place among the n left. */
    while (n-- > 1) {
        Span t = spans[0];
        spans[0] = spans[n], spans[n] = t;
        SiftDown(spans, 0, n);
    }
}

int SfxReadDirectory(const SfxSource* source, const SfxDirectory* directory, SfxEach each, void* context)
{
    /* Each entry's record and the directory itself, sorted by where they
     * start: overlapping ones then lie side by side. */
    Span* spans = (Span*)malloc(((size_t)directory->total + 1) * sizeof *spans);
    SfxCentralHeader c;
    unsigned long long pos = directory->offset;
    unsigned i;
    int ok = spans != NULL;
    for (i = 0; ok && i < directory->total; ++i) {
        ok = SfxReadCentralHeader(source, &pos, &c);
        if (!ok) break;
        spans[i].from = c.entry.local;
        spans[i].to = LocalRecordEnd(source, &c);
        /* The callback sees only entries whose local header agreed. It runs before the overlap
           check, so what it received counts only once the whole call returns 1. c is reused for
           the next entry, so a callback that needs it later must copy it. */
        ok = spans[i].to != 0 && each(context, i, &c);
    }
    if (ok) {
        spans[i].from = directory->offset;
        /* The directory's span covers the larger of what was read and what the End record states,
           so a record cannot hide in the difference. */
        spans[i].to = pos > directory->offset + (unsigned long long)directory->size
                          ? pos
                          : directory->offset + (unsigned long long)directory->size;
        SortByStart(spans, (size_t)i + 1);
        /* After sorting, comparing neighbours is enough. Records 0 to 100 and 100 to 250 pass; a
           second one starting at 99 fails. */
        for (i = 1; ok && i <= directory->total; ++i) ok = spans[i].from >= spans[i - 1].to;
    }
    free(spans);
    return ok;
}

/* ------------------------------------------------------------ names */

/* Whether the n characters at s are the ASCII text t, ignoring letter case. */
static int SameIgnoringCase(const wchar_t* s, const char* t, size_t n)
{
    size_t i;
    for (i = 0; i < n; ++i) {
        wchar_t a = s[i], b = (wchar_t)(unsigned char)t[i];
        if (a >= L'a' && a <= L'z') a -= L'a' - L'A';
        if (b >= L'a' && b <= L'z') b -= L'a' - L'A';
        if (a != b) return 0;
    }
    return 1;
}

/* Compares only the part before the first dot, without the spaces ahead of that dot, because
   Windows takes a device name with an extension for the device. "nul .txt" is cut to "nul" and
   matches, while "COM10" has five characters and does not. */
static int IsDeviceName(const wchar_t* part, size_t len)
{
    static const char* devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    size_t base = 0, i;
    while (base < len && part[base] != L'.') ++base;
    while (base > 0 && part[base - 1] == L' ') --base;
    for (i = 0; i < sizeof devices / sizeof *devices; ++i)
        if (strlen(devices[i]) == base && SameIgnoringCase(part, devices[i], base)) return 1;
    /* Windows reads the superscript digits as the ports COM1-3 and LPT1-3 too. */
    if (base == 4 && (SameIgnoringCase(part, "COM", 3) || SameIgnoringCase(part, "LPT", 3)) &&
        ((part[3] >= L'0' && part[3] <= L'9') || part[3] == 0xB9 || part[3] == 0xB2 || part[3] == 0xB3))
        return 1;
    return 0;
}

/* Checks the name part by part between backslashes and returns the first reason against it. One
   backslash at the end is accepted, while two in a row make an empty folder name. */
const wchar_t* SfxRefuseName(const wchar_t* name)
{
    const wchar_t* p = name;
    if (name[0] == L'\\') return L"absolute name";
    if (wcschr(name, L':')) return L"drive letter or stream";
    while (*p) {
        const wchar_t* q = p;
        size_t len;
        while (*q && *q != L'\\') ++q;
        len = (size_t)(q - p);
        if (len == 0 && *q) return L"empty folder name";
        if (len == 2 && p[0] == L'.' && p[1] == L'.') return L"\"..\"";
        /* Windows drops dots and spaces at the end of a name, so the file would land under another
           name than the one checked. A lone "." is let through. */
        if (len > 0 && (p[len - 1] == L'.' || p[len - 1] == L' ') && !(len == 1 && p[0] == L'.'))
            return L"name ending in a dot or space";
        if (IsDeviceName(p, len)) return L"device name";
        {
            size_t k;
            for (k = 0; k < len; ++k)
                if (p[k] < 32 || wcschr(L"<>\"|?*", p[k])) return L"invalid character";
        }
        p = *q ? q + 1 : q;
    }
    return NULL;
}

/* Tests each prefix of path that ends before a backslash or at the end, outermost first, so a link
   is found before anything reached through it. With "C:\out" as the folder, "C:\out\a\b.txt" is
   tested at lengths 8 and 14. path must continue past the folder. */
size_t SfxLinkBelow(wchar_t* path, size_t folderLength, SfxIsLink isLink, void* context)
{
    size_t i;
    for (i = folderLength + 1;; ++i) {
        if ((path[i] == L'\\' || path[i] == 0) && path[i - 1] != L'\\') {
            const wchar_t keep = path[i];
            int link;
            /* The callback needs a terminated string, so the path is cut here for the call and
               mended before the result is used. */
            path[i] = 0;
            link = isLink(context, path);
            path[i] = keep;
            if (link) return i;
        }
        if (path[i] == 0) return 0;
    }
}

/* ------------------------------------------------------------ data */

int SfxUnpack(const SfxSource* source, const SfxEntry* e, SfxSink sink, void* context)
{
    unsigned char local[30], in[16384], buf[32768];
    unsigned long long pos;
    uint32_t left = e->packed, written = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
    if (!SfxReadAt(source, e->local, local, 30) || SfxLe32(local) != 0x04034b50) return EXIT_BAD_ARCHIVE;
    /* The data's start follows from the local header's own name and extra lengths; the extra field
       there may differ in length from the central one. */
    pos = (unsigned long long)e->local + 30 + SfxLe16(local + 26) + SfxLe16(local + 28);
    if (pos > source->size || e->packed > source->size - pos) return EXIT_BAD_ARCHIVE;
    if (e->method == 0) {
        /* Stored data is its own unpacked form, so equal sizes also keep the sink within the
           stated size. */
        if (e->packed != e->size) return EXIT_BAD_ARCHIVE;
        while (left) {
            uint32_t n = left < sizeof in ? left : sizeof in;
            if (!SfxReadAt(source, pos, in, n)) return EXIT_BAD_ARCHIVE;
            crc = crc32(crc, in, n);
            if (!sink(context, in, n)) return EXIT_WRITE;
            pos += n;
            left -= n;
            written += n;
        }
    } else if (e->method == 8) {
        z_stream z;
        int r = Z_OK;
        memset(&z, 0, sizeof z);
        /* Negative window bits select raw deflate, as ZIP entries have no zlib header or checksum
           around their data. */
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return EXIT_BAD_ARCHIVE;
        while (r != Z_STREAM_END) {
            uint32_t n;
            if (z.avail_in == 0) {
                n = left < sizeof in ? left : sizeof in;
                /* Running out of packed bytes before the stream's end means the entry is cut
                   short. */
                if (n == 0 || !SfxReadAt(source, pos, in, n)) {
                    inflateEnd(&z);
                    return EXIT_BAD_ARCHIVE;
                }
                pos += n;
                left -= n;
                z.next_in = in;
                z.avail_in = n;
            }
            z.next_out = buf;
            z.avail_out = sizeof buf;
            r = inflate(&z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END) {
                inflateEnd(&z);
                return EXIT_BAD_ARCHIVE;
            }
            n = (uint32_t)(sizeof buf - z.avail_out);
            /* In 64 bits: near 4 GiB a 32-bit sum would wrap and let more through. */
            if ((unsigned long long)written + n > e->size) {
                inflateEnd(&z);
                return EXIT_BAD_ARCHIVE;
            }
            /* Comes after the size check, so bytes beyond the stated size never reach the sink. */
            crc = crc32(crc, buf, n);
            if (!sink(context, buf, n)) {
                inflateEnd(&z);
                return EXIT_WRITE;
            }
            written += n;
        }
        inflateEnd(&z);
    } else {
        return EXIT_BAD_ARCHIVE;
    }
    /* By now the sink has had all the data, so on EXIT_CRC the caller holds output that failed its
       check. Too few bytes end here as well. */
    if (written != e->size || crc != e->crc) return EXIT_CRC;
    return EXIT_OK;
}
