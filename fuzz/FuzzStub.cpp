// libFuzzer target: the self-extractor's reading of its own file
// (sfx/sfxarchive.c), compiled natively. It goes the stub's way: the header
// after the image (or, when the input is no program, at its start, so that
// the fuzzer need not build a program first), the End record, the central
// directory with its local headers and their layout, the name checks, and
// unpacking with the CRC check into memory.
// The same input is also read as Steam's key-values text and as a folder
// (sfx/sfxpaths.c). Besides the sanitizers it checks what the stub promises: a name it lets
// through is relative and has no "..", ":" or control character; the entries
// of a directory it accepts pack no more bytes than the input holds;
// unpacking never gives more than the stated size, and a success gave
// exactly that size with the stated CRC.
#include "FuzzSupport.h"
#include "sfx/sfxarchive.h"
#include "sfx/sfxpaths.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

struct Memory {
    const uint8_t* data;
};

int readMemory(void* context, unsigned long long pos, void* buffer, uint32_t n)
{
    std::memcpy(buffer, static_cast<Memory*>(context)->data + pos, n);
    return 1;
}

struct Unpacked {
    uint64_t size = 0;
    uLong crc = crc32(0L, Z_NULL, 0);
};

int toMemory(void* context, const unsigned char* data, uint32_t n)
{
    auto* u = static_cast<Unpacked*>(context);
    u->size += n;
    u->crc = crc32(u->crc, data, n);
    return 1;
}

// The stub turns names into wide text with the system's code page; here
// every byte stands for itself, which keeps every byte a name may hold.
std::wstring widen(const unsigned char* name, unsigned length)
{
    std::wstring w(name, name + length);
    for (wchar_t& c : w)
        if (c == L'/') c = L'\\';
    return w;
}

bool safe(const std::wstring& name)
{
    if (name.empty() || name[0] == L'\\' || name.find(L':') != std::wstring::npos) return false;
    for (wchar_t c : name)
        if (c < 32) return false;
    const std::wstring padded = L"\\" + name + L"\\";
    return padded.find(L"\\..\\") == std::wstring::npos;
}

struct Entries {
    std::vector<SfxEntry> list;
};

// The stub's own checks on each name as the directory is read.
int keepEntry(void* context, unsigned index, const SfxCentralHeader* central)
{
    auto* entries = static_cast<Entries*>(context);
    if (index != entries->list.size()) __builtin_trap();
    if (central->nameLength == 0 || std::memchr(central->name, 0, central->nameLength)) __builtin_trap();
    const std::wstring name = widen(central->name, central->nameLength);
    if (name.size() >= SFX_MAX_PATH) return 0; // the stub's conversion refuses it, and so the archive
    if (!SfxRefuseName(name.c_str()) && !safe(name)) __builtin_trap();
    entries->list.push_back(central->entry);
    return 1;
}

void checkKeyValue(void*, unsigned, const wchar_t* key, const wchar_t* value)
{
    if (std::wcslen(key) >= SFX_MAX_PATH || std::wcslen(value) >= SFX_MAX_PATH) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Memory memory{data};
    const SfxSource source{&memory, size, readMemory};

    unsigned long long imageEnd = 0;
    if (!SfxImageEnd(&source, &imageEnd)) imageEnd = 0;
    SfxHeader header;
    const int H = SfxReadHeader(&source, imageEnd, &header);
    if (H) {
        if (H < 12 || header.fields != 4) __builtin_trap();
        for (unsigned i = 0; i < 4; ++i)
            if (header.text[i] < header.bytes || header.text[i] + header.length[i] > header.bytes + H) __builtin_trap();
    }

    // The same bytes as a Steam library list or manifest, and as a folder
    // from the registry: keys and values stay shorter than a path, and a
    // folder made plain never grows.
    const std::wstring text(data, data + size);
    SfxReadVdf(text.c_str(), checkKeyValue, nullptr);
    wchar_t folder[SFX_MAX_PATH] = {0};
    text.copy(folder, SFX_MAX_PATH - 1);
    const size_t before = std::wcslen(folder);
    SfxPlainFolder(folder);
    if (std::wcslen(folder) > before) __builtin_trap();

    SfxDirectory directory;
    if (!SfxFindDirectory(&source, &directory)) return 0;
    if (uint64_t(directory.offset) + directory.size > size) __builtin_trap();
    Entries entries;
    if (!SfxReadDirectory(&source, &directory, keepEntry, &entries)) return 0;
    // What the directory lets through shares no byte between entries, so
    // their packed data together fit in the input: no record unpacked twice.
    uint64_t packed = 0;
    for (const SfxEntry& entry : entries.list) packed += entry.packed;
    if (packed > size) __builtin_trap();
    for (const SfxEntry& entry : entries.list) {
        Unpacked unpacked;
        const int r = SfxUnpack(&source, &entry, toMemory, &unpacked);
        if (unpacked.size > entry.size) __builtin_trap();
        if (r == EXIT_OK && (unpacked.size != entry.size || unpacked.crc != entry.crc)) __builtin_trap();
        if (r != EXIT_OK && r != EXIT_BAD_ARCHIVE && r != EXIT_CRC) __builtin_trap();
    }

    return 0;
}
