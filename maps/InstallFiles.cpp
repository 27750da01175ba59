/*
 * Indexes the archives' directories once, at construction, and answers archive lookups from that
 * index, with pakKey shaping both stored and asked names. File contents are not kept: readFromPak
 * reopens the archive at the noted offset. Loose files are not indexed; each query resolves its
 * path on disk.
 */
#include "InstallFiles.h"

#include "MapIntake.h"
#include "PakReader.h"

#include "platform/InputFile.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include <algorithm>

namespace maps {

std::string pakKey(std::string_view name)
{
    std::string key = platform::asciiLower(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    // A name of slashes alone gives npos here, which erases it all and leaves an empty key.
    key.erase(0, key.find_first_not_of('/'));
    return key;
}

InstallFiles::InstallFiles(const std::string& install) : m_install(install)
{
    while (m_install.size() > 1 && platform::isSeparator(m_install.back())) m_install.pop_back();
    if (m_install.empty()) return;
    std::string gameFolder, error;
    if (!findGameFolder(m_install, gameFolder, error)) return;
    // In the order the game adds them, so a later archive's copy wins.
    for (const std::string& pak : findPakFiles(gameFolder)) {
        std::vector<PakEntry> entries;
        if (!readPakDirectory(pak, entries, error)) {
            paksSkipped.push_back({pak, error});
            continue;
        }
        const std::string pakName = fileNameOf(pak);
        // Assignment replaces an earlier archive's record, where insert would keep the first.
        for (const PakEntry& e : entries) m_paks[pakKey(e.name)] = {pak, pakName, e.offset, e.length};
    }
}

bool InstallFiles::inPak(std::string_view name) const { return m_paks.count(pakKey(name)) != 0; }

const std::string* InstallFiles::pakHolding(std::string_view name) const
{
    const auto at = m_paks.find(pakKey(name));
    return at == m_paks.end() ? nullptr : &at->second.pakName;
}

bool InstallFiles::readFromPak(std::string_view name, std::string& bytes) const
{
    const auto at = m_paks.find(pakKey(name));
    if (at == m_paks.end()) return false;
    platform::InputFile file;
    // Resized before the open, so after a failed open or read bytes is not the file's content; an
    // unknown name leaves it untouched. A zero-length entry needs only its archive to open.
    bytes.resize(at->second.length);
    return file.open(at->second.pak) && (bytes.empty() || file.readAt(at->second.offset, bytes.data(), bytes.size()));
}

std::string InstallFiles::onDisk(std::string_view name) const
{
    if (m_install.empty()) return {};
    std::string path = m_install + "/main/";
    path += name;
    path = platform::resolveCaseInsensitive(path);
    return platform::fileExists(path) ? path : std::string();
}

std::optional<uint64_t> InstallFiles::sizeOnDisk(std::string_view entry) const
{
    // Unlike onDisk, entry is taken from the install folder: "/main/x" is joined as it is,
    // "main/x" gets a separator first.
    std::string path = m_install;
    if (entry.empty() || !platform::isSeparator(entry.front())) path += platform::NativeSeparator;
    path += entry;
    return platform::fileSize(platform::resolveCaseInsensitive(path));
}

} // namespace maps
