#pragma once
// The settings file format: "[Section]" lines and "Key=Value" lines. Names
// match without regard to case; a value reads at most 2047 characters, without
// enclosing matching quotes; writing replaces a value or appends the key (and
// section, and file) in the order first written. Nothing is cached: every
// call reads the file anew, and creating the object touches no file.
#include <string>
#include <string_view>

namespace platform {

class IniFile {
public:
    static constexpr size_t MaxValueLength = 2047;

    explicit IniFile(std::string fileName) : m_fileName(std::move(fileName)) {}

    const std::string& fileName() const { return m_fileName; }

    // The default only when the file, the section or the key is missing.
    std::string readString(std::string_view section, std::string_view key, std::string_view defaultValue) const;

    // Throws platform::Error("Unable to write to <file>") when the system
    // refuses, and when the file is there but cannot be read (its other keys
    // would be lost); only a missing file is created. The file is replaced in
    // one step, so a failed write leaves the old file whole.
    void writeString(std::string_view section, std::string_view key, std::string_view value);

private:
    std::string m_fileName;
};

// Where the settings keep the Kingpin folder, as the user gave it.
inline constexpr std::string_view InstallPathSection = "Path";
inline constexpr std::string_view InstallPathKey = "KingpinInstallPath";

// The Kingpin folder that the settings file names, or empty.
std::string readInstallPath(const std::string& settingsFile);

} // namespace platform
