#include "IniFile.h"

#include "Error.h"
#include "InputFile.h"
#include "Paths.h"
#include "TempFiles.h"
#include "Text.h"
#include "WriteLock.h"

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <vector>

#ifdef _WIN32
#include "win/Wide.h"
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace platform {

namespace {

// Blanks, and carriage returns: a line that ended in CR CR LF keeps one CR,
// which a rewrite (one line end for the whole file) would turn into the line
// end; read as a blank, the line means the same before and after.
std::string_view trim(std::string_view s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b) { return asciiLower(a) == asciiLower(b); }

// The UTF-8 byte order mark that Notepad writes at the start of a file.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

struct Lines {
    std::vector<std::string> lines;
    std::string eol = "\n";
    bool byteOrderMark = false; // the file started with one: a rewrite keeps it
};

enum class FileState { Read, Missing, Unreadable };

// Only a file that is not there counts as missing: one that is there but
// cannot be read (no permission, a folder, a failing disk) is unreadable.
FileState readLines(const std::string& fileName, Lines& out)
{
    if (isMissing(fileName)) return FileState::Missing;
    InputFile file;
    if (!file.open(fileName)) return FileState::Unreadable;
    std::string text;
    char buffer[65536];
    for (size_t got = 0;;) {
        if (!file.read(buffer, sizeof buffer, got)) return FileState::Unreadable;
        if (got == 0) break;
        text.append(buffer, got);
    }
    out.byteOrderMark = text.starts_with(ByteOrderMark);
    size_t start = out.byteOrderMark ? ByteOrderMark.size() : 0;
    bool eolSeen = false;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            if (!eolSeen) out.eol = "\r\n";
        }
        if (end < text.size()) eolSeen = true;
        out.lines.push_back(std::move(line));
        start = end + 1;
    }
    return FileState::Read;
}

// "[Name]" -> "Name"; anything else -> nothing.
bool sectionName(std::string_view line, std::string_view& name)
{
    line = trim(line);
    if (line.empty() || line.front() != '[') return false;
    const auto close = line.find(']');
    name = trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

bool keyLine(std::string_view line, std::string_view& key, std::string_view& value)
{
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}

#ifdef _WIN32
// A read-only file stays as it is.
bool mayReplace(const std::string& target)
{
    const DWORD attributes = ::GetFileAttributesW(widen(target).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY);
}
// A new file takes its folder's permissions, as the one it replaces did.
bool takePermissions(int, const std::string&) { return true; }
#else
// A read-only file stays as it is.
bool mayReplace(const std::string& target)
{
    struct stat st {};
    return ::stat(target.c_str(), &st) != 0 || ::access(target.c_str(), W_OK) == 0;
}
// The new file gets the mode of the old, or 0644.
bool takePermissions(int fd, const std::string& target)
{
    struct stat old {};
    const bool existed = ::stat(target.c_str(), &old) == 0;
    return ::fchmod(fd, existed ? (old.st_mode & 07777) : 0644) == 0;
}
#endif

bool replaceFile(const std::string& target, const std::string& text)
{
    if (!mayReplace(target)) return false;

    // What a process killed while writing this file left beside it goes.
    removeStaleTempsBeside(target);
    std::string temp;
    const int fd = createTempBeside(target, temp);
    if (fd < 0) return false;
    bool ok = takePermissions(fd, target);
    size_t done = 0;
    while (ok && done < text.size()) {
        const auto n = ::write(fd, text.data() + done, unsigned(std::min<size_t>(text.size() - done, 1u << 30)));
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += size_t(n);
    }
    ok = ok && syncFile(fd);
    ok = (::close(fd) == 0) && ok;
    ok = ok && renameOver(temp, target);
    if (!ok) removeFile(temp);
    return ok;
}

} // namespace

std::string IniFile::readString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    Lines file;
    if (readLines(m_fileName, file) != FileState::Read) return std::string(defaultValue);
    bool inSection = false;
    for (const std::string& line : file.lines) {
        std::string_view name, k, v;
        if (sectionName(line, name)) {
            if (inSection) break; // the first section of that name holds the value
            inSection = sameName(name, section);
        } else if (inSection && keyLine(line, k, v) && sameName(k, key)) {
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return std::string(v.substr(0, MaxValueLength));
        }
    }
    return std::string(defaultValue);
}

void IniFile::writeString(std::string_view section, std::string_view key, std::string_view value)
{
    // A value is one line: a line break inside it would start a new key.
    std::string clean(value);
    for (char& c : clean)
        if (c == '\r' || c == '\n') c = ' ';
    const std::string entry = std::string(key) + "=" + clean;

    // A write keeps every other key, so it needs the file's whole text: when
    // that cannot be read, writing would replace the file with this one key.
    const std::string target = replacedFileOf(m_fileName);
    const WriteLock lock(target);
    Lines file;
    if (readLines(m_fileName, file) == FileState::Unreadable) throw Error("Unable to write to " + m_fileName);
    auto& lines = file.lines;
    bool found = false, replaced = false;
    size_t insertAt = lines.size();
    for (size_t i = 0; i < lines.size() && !replaced; ++i) {
        std::string_view name, k, v;
        if (sectionName(lines[i], name)) {
            if (found) break;
            if (sameName(name, section)) {
                found = true;
                insertAt = i + 1;
            }
        } else if (found && keyLine(lines[i], k, v)) {
            if (sameName(k, key)) {
                lines[i] = entry;
                replaced = true;
            }
            insertAt = i + 1;
        }
    }
    if (!replaced) {
        if (!found) {
            lines.push_back('[' + std::string(section) + ']');
            insertAt = lines.size();
        }
        lines.insert(lines.begin() + std::ptrdiff_t(insertAt), entry);
    }

    std::string text(file.byteOrderMark ? ByteOrderMark : "");
    for (const std::string& line : lines) text += line + file.eol;
    if (!replaceFile(target, text)) throw Error("Unable to write to " + m_fileName);
}

std::string readInstallPath(const std::string& settingsFile)
{
    return IniFile(settingsFile).readString(InstallPathSection, InstallPathKey, "");
}

} // namespace platform
