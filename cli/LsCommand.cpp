#include "LsCommand.h"

#include "zipmaster/ZipMstr.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace cli {

namespace {

const char* const LsUsage =
    "usage: trovelin-cli ls [--json] ARCHIVE\n"
    "\n"
    "Reads the archive's central directory as the program does before it adds\n"
    "to an archive, and prints one line per entry, tab-separated: name,\n"
    "unpacked size, packed size, method, CRC-32 (hex), date and time. Then the\n"
    "prefix size (bytes in front of the archive, such as a self-extractor) and\n"
    "each message the reading gave. Folder entries are counted, not listed.\n"
    "\n"
    "  --json  print one JSON object instead\n"
    "\n"
    "Names are printed in the system's encoding; a byte that is not valid\n"
    "UTF-8, and a control character, is written as \\xNN. In JSON each such\n"
    "byte of a name is U+FFFD instead, and that entry also has \"name_bytes\":\n"
    "the name's exact bytes in base64 (entries whose name is valid UTF-8 have\n"
    "none). Exit code 1 when the archive could not be read, 0 otherwise\n"
    "(warnings included).\n";

// Length of the valid UTF-8 sequence at s[i], 0 when there is none.
size_t utf8Length(const std::string& s, size_t i)
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n;
    unsigned min;
    unsigned cp;
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) { n = 2; min = 0x80; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { n = 3; min = 0x800; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { n = 4; min = 0x10000; cp = c & 0x07; }
    else return 0;
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::string hexByte(unsigned char c)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
    return buffer;
}

// One line of text: valid UTF-8 as it is, anything else escaped.
std::string printable(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8Length(s, i);
        if (n == 0 || c < 0x20 || c == 0x7F) {
            out += hexByte(c);
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

bool validUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = utf8Length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// What a byte that is no UTF-8 becomes in a JSON string.
enum class Invalid { Escaped, Replaced };

// A JSON string; bytes that are no UTF-8 become the text \xNN, or U+FFFD.
std::string jsonString(const std::string& s, Invalid invalid = Invalid::Escaped)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const size_t n = utf8Length(s, i);
        if (n == 0 && invalid == Invalid::Replaced) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (n == 0) {
            out += "\\\\x";
            out += hexByte(c).substr(2);
            ++i;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
                out += buffer;
            } else {
                out.append(s, i, n);
            }
        }
        i += n;
    }
    return out + "\"";
}

std::string dosDateTime(uint32_t v)
{
    const unsigned date = v >> 16, time = v & 0xFFFF;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return buffer;
}

struct Given {
    int id;
    std::string text;
};

} // namespace

int runLs(const std::vector<std::string>& args) { return runLs(args, std::cout, std::cerr); }

int runLs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    bool json = false;
    std::string archive;
    bool optionsDone = false;
    for (const std::string& arg : args) {
        if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--help" || arg == "-h") {
                out << LsUsage;
                return 0;
            }
            if (arg == "--") {
                optionsDone = true;
            } else if (arg == "--json") {
                json = true;
            } else {
                err << "trovelin-cli ls: unknown option " << arg << "\n" << LsUsage;
                return 1;
            }
        } else if (archive.empty()) {
            archive = arg;
        } else {
            err << "trovelin-cli ls: one archive at a time\n" << LsUsage;
            return 1;
        }
    }
    if (archive.empty()) {
        err << "trovelin-cli ls: no archive given\n" << LsUsage;
        return 1;
    }
    // List reads nothing and says nothing about a name that is no file; the
    // user of a command line wants to hear it.
    if (!zipmaster::TZipMaster::IsExistingFile(archive)) {
        err << "trovelin-cli ls: " << archive << ": no such file\n";
        return 1;
    }

    zipmaster::TZipMaster zm;
    zm.SetUnattended(true);
    std::vector<Given> messages;
    zm.OnMessage = [&](zipmaster::TZipMaster* sender, int32_t, const std::string& text) {
        messages.push_back({sender->LastErrorCode(), text});
    };
    zm.SetZipFileName(archive); // runs List
    const bool failed = zm.ZipFileName().empty();

    if (json) {
        out << "{\"prefix_size\": " << zm.PrefixSize() << ", \"offset_mismatch\": "
            << (zm.OffsetMismatch() ? "true" : "false") << ", \"comment\": " << jsonString(zm.ArchiveComment())
            << ", \"dir_only_count\": " << zm.DirOnlyCount() << ", \"entries\": [";
        const char* sep = "";
        for (const auto& e : zm.DirEntries()) {
            // The name stays readable; where that loses bytes, they follow.
            out << sep << "{\"name\": " << jsonString(e->EntryName, Invalid::Replaced);
            if (!validUtf8(e->EntryName)) out << ", \"name_bytes\": \"" << base64(e->EntryName) << '"';
            out << ", \"unpacked_size\": " << e->UnpackedSize
                << ", \"packed_size\": " << e->PackedSize << ", \"method\": " << e->Method
                << ", \"crc32\": " << e->Crc32 << ", \"encrypted\": " << (e->IsEncrypted ? "true" : "false")
                << ", \"local_header_offset\": " << e->LocalHeaderOffset << "}";
            sep = ", ";
        }
        out << "], \"messages\": [";
        sep = "";
        for (const Given& m : messages) {
            out << sep << "{\"id\": " << m.id << ", \"text\": " << jsonString(m.text) << "}";
            sep = ", ";
        }
        out << "], \"failed\": " << (failed ? "true" : "false") << "}\n";
    } else {
        for (const auto& e : zm.DirEntries()) {
            char crc[16];
            std::snprintf(crc, sizeof crc, "%08x", e->Crc32);
            out << printable(e->EntryName) << '\t' << e->UnpackedSize << '\t' << e->PackedSize << '\t' << e->Method
                << '\t' << crc << '\t' << dosDateTime(e->ModDateTime) << '\n';
        }
        out << "prefix size: " << zm.PrefixSize() << '\n';
        for (const Given& m : messages) out << "message " << m.id << ": " << printable(m.text) << '\n';
    }
    return failed ? 1 : 0;
}

} // namespace cli
