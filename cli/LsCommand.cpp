/*
 * Prints an archive's central directory, either as tab-separated lines or as one JSON object.
 * runLs parses the words, refuses a name that is no existing file, and lets a TZipMaster read the
 * directory the moment its file name is set; the message handler has to be in place before that,
 * since it collects what the reading says. Both forms then print from the same entries and
 * collected messages, with the helpers above runLs turning names, times and JSON values into text.
 */
#include "LsCommand.h"

#include "CommandLine.h"

#include "platform/Printable.h"
#include "verify/ReleaseEntries.h"
#include "zipmaster/ZipMstr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>

namespace cli {

namespace {

// The columns, their order and the JSON rules for names are promised to users here, so a change to
// either branch of runLs needs a change to this text.
const char* const LsAbout =
    "Reads the archive's central directory as the program does before it adds\n"
    "to an archive, and prints one line per entry, tab-separated: name,\n"
    "unpacked size, packed size, method, CRC-32 (hex), date and time. Then the\n"
    "prefix size (bytes in front of the archive, such as a self-extractor) and\n"
    "each message the reading gave. Folder entries are counted, not listed.\n"
    "\n"
    "Names are printed in the system's encoding; a byte that is not valid\n"
    "UTF-8, and a control character, is written as \\xNN. In JSON such bytes\n"
    "of a name become U+FFFD instead, and that entry also has \"name_bytes\":\n"
    "the name's exact bytes in base64 (entries whose name is valid UTF-8 have\n"
    "none). An entry's \"modified\" is the date and time of the text. Exit\n"
    "code 1 when the archive could not be read, 0 otherwise (warnings\n"
    "included).\n";

using platform::escapedText;
using platform::printable;

// Escaping without controls changes only what is not UTF-8.
bool validUtf8(const std::string& s) { return escapedText(s, false) == s; }

// Takes three bytes at a time as a 24-bit group and cuts it into four 6-bit digits, padding with
// "=". The single byte "A" (0x41) makes the group 0x410000, whose first two digits are both 16, so
// the result is "QQ==". Empty input gives an empty string.
std::string base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        // Bytes past the end count as zero, so a short group still fills 24 bits. The cast to
        // unsigned char matters: a negative char would be sign-extended and overwrite the bits of
        // the bytes before it.
        for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0);
        // n bytes need n + 1 digits, hence k <= n; the remaining places become "=".
        for (size_t k = 0; k < 4; ++k) out += k <= n ? digits[(group >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Writes j on one line with a space after each ':' and ',', as this command
// always has; the values are the library's, bytes that are no UTF-8 as U+FFFD.
void writeJson(std::ostream& out, const nlohmann::ordered_json& j)
{
    const char* sep = "";
    if (j.is_object()) {
        out << '{';
        for (const auto& item : j.items()) {
            // Dumping the key as a JSON string gives it quotes and escapes. The default error
            // handler would throw on a key that is not UTF-8; the keys runLs passes are all
            // literals.
            out << sep << nlohmann::json(item.key()).dump() << ": ";
            writeJson(out, item.value());
            sep = ", ";
        }
        out << '}';
    } else if (j.is_array()) {
        out << '[';
        for (const auto& value : j) {
            out << sep;
            writeJson(out, value);
            sep = ", ";
        }
        out << ']';
    } else {
        // The replace handler is needed because dump otherwise throws on a string that is not
        // UTF-8, which a stored name can be.
        out << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

// Splits an MS-DOS date (high 16 bits) and time (low 16 bits). 0x5821644F gives "2024-01-01
// 12:34:30": year 44 after 1980, month 1, day 1, then 12, 34 and 15 two-second steps. Nothing is
// checked, so 0 prints as "1980-00-00 00:00:00".
std::string dosDateTime(uint32_t v)
{
    const unsigned date = v >> 16, time = v & 0xFFFF;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (date >> 9), (date >> 5) & 15,
                  date & 31, time >> 11, (time >> 5) & 63, (time & 31) * 2);
    return buffer;
}

// One message of the component, with the error code it held when the message came.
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
    CLI::App app{"", "trovelin-cli ls"};
    commandParser(app, LsAbout);
    app.add_option("ARCHIVE", archive, "the ZIP archive or self-extracting program")->required()->type_name("");
    app.add_flag("--json", json, "print one JSON object instead");
    if (const auto code = parseArguments(app, args, out, err)) return *code;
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
    // An emptied file name is the sign that the reading failed. The output below is still written
    // in full, so that the messages reach the user; only "failed" and the exit code differ.
    const bool failed = zm.ZipFileName().empty();

    if (json) {
        using Json = nlohmann::ordered_json;
        Json entries = Json::array();
        for (const auto& e : zm.DirEntries()) {
            // The name stays readable; where that loses bytes, they follow.
            const std::string name = verify::storedName(e->EntryName);
            Json entry = {{"name", name}};
            if (!validUtf8(name)) entry["name_bytes"] = base64(name);
            entry["unpacked_size"] = e->UnpackedSize;
            entry["packed_size"] = e->PackedSize;
            entry["method"] = e->Method;
            entry["crc32"] = e->Crc32;
            entry["modified"] = dosDateTime(e->ModDateTime); // as the text shows it
            entry["encrypted"] = e->IsEncrypted;
            entry["local_header_offset"] = e->LocalHeaderOffset;
            entries.push_back(std::move(entry));
        }
        Json given = Json::array();
        // Control characters are left to the JSON writer, which escapes them itself; bytes that
        // are not UTF-8 become \xNN here, unlike in names.
        for (const Given& m : messages) given.push_back({{"id", m.id}, {"text", escapedText(m.text, false)}});
        writeJson(out, Json{{"prefix_size", zm.PrefixSize()},
                            {"offset_mismatch", zm.OffsetMismatch()},
                            {"comment", escapedText(zm.ArchiveComment(), false)},
                            {"dir_only_count", zm.DirOnlyCount()},
                            {"entries", std::move(entries)},
                            {"messages", std::move(given)},
                            {"failed", failed}});
        out << '\n';
    } else {
        for (const auto& e : zm.DirEntries()) {
            char crc[16];
            // Padded to eight digits, so 0x1a2b prints as "00001a2b"; the JSON form gives the same
            // value as a plain number.
            std::snprintf(crc, sizeof crc, "%08x", e->Crc32);
            out << printable(verify::storedName(e->EntryName)) << '\t' << e->UnpackedSize << '\t' << e->PackedSize
                << '\t' << e->Method << '\t' << crc << '\t' << dosDateTime(e->ModDateTime) << '\n';
        }
        out << "prefix size: " << zm.PrefixSize() << '\n';
        for (const Given& m : messages) out << "message " << m.id << ": " << printable(m.text) << '\n';
    }
    return failed ? 1 : 0;
}

} // namespace cli
