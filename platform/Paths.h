#pragma once
// File names on a system whose names are case-sensitive, for a program whose
// files were named on one where they are not. On Windows, whose file system
// ignores letter case, names take either separator and need no fallback.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

#ifdef _WIN32
constexpr char NativeSeparator = '\\';
#else
constexpr char NativeSeparator = '/';
#endif

// A character that ends a folder's name: '/', and on Windows '\\' too.
constexpr bool isSeparator(char c) { return c == '/' || c == NativeSeparator; }

// The process's working directory, without a trailing separator (but "/").
std::string currentDirectory();

// dir + separator + name ("/" + "x" gives "/x"); a dir that ends in a
// separator keeps it as the only one.
std::string joinPath(std::string_view dir, std::string_view name);

// The path itself when it exists (on Windows, always); otherwise, folder by folder, the entry that
// matches without regard to ASCII letter case. When nothing matches, the path
// as given, so that opening it fails in the usual way.
std::string resolveCaseInsensitive(const std::string& path);

// A file that belongs beside the program, in the application directory.
inline std::string besideProgram(std::string_view appDir, std::string_view name)
{
    return resolveCaseInsensitive(joinPath(appDir, name));
}

bool fileExists(const std::string& path);
// The size of what fileExists takes for a file; none when it does not.
std::optional<uint64_t> fileSize(const std::string& path);
bool directoryExists(const std::string& path);
// Nothing has that name: the system says so, rather than that it cannot look
// (a folder it may not search).
bool isMissing(const std::string& path);

// The folder of the running program, empty when the system does not say.
std::string programDirectory();

// Where an installed copy keeps its data (the stub, the icons): share/trovelin
// under the prefix the running program is installed in, found from the
// program's own place, so a tree installed with any prefix finds its own.
// On Windows the program's own folder, where a portable package keeps
// everything beside the .exe.
std::string installedDataDirectory();
// The same for a packaged install: /usr/share/trovelin (on Windows, again
// the program's folder).
std::string systemDataDirectory();
// The installed programs' private library folder (lib/trovelin under their
// prefix), found the same way; on Windows the program's folder.
std::string installedLibraryDirectory();

} // namespace platform
