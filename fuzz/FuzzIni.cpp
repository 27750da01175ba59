// libFuzzer target: the settings file. The input's first line names a
// section and a key (separated by a tab), the rest is the file. Besides the
// sanitizers it checks that a value read is at most 2047 characters and was
// in the file, that writing back what was read keeps it, and that a value
// written is read back as written while the other settings keep theirs, and
// that a UTF-8 byte order mark at the start is read as if it were not there
// and stays there when written (none is added).
#include "FuzzSupport.h"
#include "platform/Error.h"
#include "platform/IniFile.h"

#include <fstream>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// Whether the format can hold the name at all: one line, no "=" in a key,
// no "]" in a section, no spaces around it (they are trimmed when read), and
// a key that does not look like a section line.
bool representable(std::string_view name, bool section)
{
    if (name.find_first_of(section ? "\r\n]" : "\r\n=") != std::string_view::npos) return false;
    if (!name.empty() && (name.front() == ' ' || name.front() == '\t' || name.back() == ' ' || name.back() == '\t'))
        return false;
    return section || name.empty() || name.front() != '[';
}

// A value that reads back as written: no line end, no enclosing quotes and
// no blanks around it (a read trims them, as the format always has; a quoted
// value read from the file may have them inside its quotes).
bool keepsItsText(std::string_view v)
{
    const bool blankAround =
        !v.empty() && (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t');
    return v.find_first_of("\r\n") == std::string_view::npos && !blankAround &&
           !(v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front());
}

bool startsWithByteOrderMark(const std::string& file)
{
    char start[3] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(start, sizeof start) && std::string_view(start, sizeof start) == ByteOrderMark;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos) return 0;
    const std::string_view query = input.substr(0, lineEnd);
    const size_t tab = query.find('\t');
    if (tab == std::string_view::npos) return 0;
    const std::string section(query.substr(0, tab)), key(query.substr(tab + 1));
    const std::string_view text = input.substr(lineEnd + 1);

    platform::IniFile ini(fuzz::writeInput("trovelin.ini", text.data(), text.size()));
    const std::string missing = "\x01missing";
    const std::string value = ini.readString(section, key, missing);
    if (value != missing) {
        if (value.size() > platform::IniFile::MaxValueLength) __builtin_trap();
        if (text.find(value) == std::string_view::npos) __builtin_trap();
    }
    // A byte order mark at the start reads as if it were not there.
    if (text.starts_with(ByteOrderMark)) {
        const std::string_view unmarked = text.substr(ByteOrderMark.size());
        const platform::IniFile plain(fuzz::writeInput("unmarked.ini", unmarked.data(), unmarked.size()));
        if (plain.readString(section, key, missing) != value) __builtin_trap();
    }
    if (!representable(section, true) || !representable(key, false)) return 0;

    try {
        if (value != missing && keepsItsText(value)) {
            ini.writeString(section, key, value);
            if (ini.readString(section, key, missing) != value) __builtin_trap();
        }
        // Another key of the section keeps its value when this one changes.
        const std::string other = key + "x";
        const std::string before = ini.readString(section, other, missing);
        ini.writeString(section, key, "written by the fuzzer");
        if (ini.readString(section, key, missing) != "written by the fuzzer") __builtin_trap();
        if (ini.readString(section, other, missing) != before) __builtin_trap();
        if (startsWithByteOrderMark(ini.fileName()) != text.starts_with(ByteOrderMark)) __builtin_trap();
    } catch (const platform::Error&) {
        __builtin_trap(); // the scratch folder is always writable
    }
    return 0;
}
