// The freedesktop.org trash: a "files" and an "info" folder; the info file is
// created first and exclusively, which reserves the name, then the file is
// renamed into "files". When the rename fails the info file is removed again,
// so a failure leaves nothing behind.
#include "Trash.h"

#include "Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string absolute(const std::string& path)
{
    if (!path.empty() && path.front() == '/') return path;
    return joinPath(currentDirectory(), path);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The path as a URI path: every byte outside the unreserved set and "/" as %XX.
std::string percentEncoded(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool makeFolders(const std::string& path)
{
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            const std::string part = path.substr(0, i);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return directoryExists(path);
}

std::string homeTrash()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    if (!home || *home != '/') return {};
    return std::string(home) + "/.local/share/Trash";
}

// The mount point that holds path: the last folder upwards on the same device.
std::string topDirectory(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    std::string dir = path;
    while (dir != "/") {
        const std::string up = folderOf(dir);
        struct stat upSt {};
        if (::stat(up.c_str(), &upSt) != 0 || upSt.st_dev != st.st_dev) break;
        dir = up;
    }
    return dir;
}

dev_t deviceOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_dev : dev_t(-1);
}

// Moves file into the trash folder trash (made when missing); infoPath is the
// path the info file records.
int moveInto(const std::string& trash, const std::string& file, const std::string& infoPath)
{
    if (!makeFolders(trash + "/files") || !makeFolders(trash + "/info")) return errno ? errno : EACCES;

    char when[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &local);
    const std::string info = "[Trash Info]\nPath=" + percentEncoded(infoPath) + "\nDeletionDate=" + when + "\n";

    const std::string base = baseName(file);
    for (int n = 1; n < 10000; ++n) {
        std::string name = base;
        if (n > 1) {
            const size_t dot = base.rfind('.');
            const std::string suffix = '.' + std::to_string(n);
            name =
                dot == std::string::npos || dot == 0 ? base + suffix : base.substr(0, dot) + suffix + base.substr(dot);
        }
        const std::string infoFile = trash + "/info/" + name + ".trashinfo";
        const int fd = ::open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        const bool written = ::write(fd, info.data(), info.size()) == ssize_t(info.size());
        const bool closed = ::close(fd) == 0;
        const std::string target = trash + "/files/" + name;
        if (!written || !closed) {
            ::unlink(infoFile.c_str());
            return EIO;
        }
        if (::access(target.c_str(), F_OK) == 0) { // a leftover without info: keep it, try the next name
            ::unlink(infoFile.c_str());
            continue;
        }
        if (::rename(file.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::unlink(infoFile.c_str());
            return error;
        }
        return 0;
    }
    return EEXIST;
}

} // namespace

int moveToTrash(const std::string& path)
{
    const std::string file = absolute(path);
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return errno;

    const std::string home = homeTrash();
    if (!home.empty()) {
        // The home trash serves only its own file system; make it first so that
        // its device can be compared.
        std::string probe = home;
        while (!probe.empty() && !directoryExists(probe)) probe = folderOf(probe);
        if (!probe.empty() && deviceOf(probe) == st.st_dev) return moveInto(home, file, file);
    }

    // Another mount: its own trash, with the path relative to the mount.
    const std::string top = topDirectory(folderOf(file));
    if (top.empty()) return ENOENT;
    const std::string trash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(::getuid());
    const std::string relative = top == "/" ? file : file.substr(top.size() + 1);
    return moveInto(trash, file, top == "/" ? file : relative);
}

} // namespace platform
