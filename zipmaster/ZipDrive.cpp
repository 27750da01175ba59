// The drives of a Linux system as the archive component sees them: a drive is
// a mounted file system, found in /proc/self/mountinfo.
#include "ZipDrive.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace zipmaster {

namespace {

struct Mount {
    std::string point; // decoded, without trailing separator except "/"
    std::string fsType;
};

std::vector<Mount> parseMounts(const std::string& table)
{
    std::vector<Mount> mounts;
    std::istringstream in(table);
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mount-point options [optional...] - type source super-options
        std::istringstream fields(line);
        std::string id, parent, device, root, point, field;
        if (!(fields >> id >> parent >> device >> root >> point)) continue;
        std::string type;
        while (fields >> field)
            if (field == "-") {
                fields >> type;
                break;
            }
        mounts.push_back({DecodeMountField(point), type});
    }
    return mounts;
}

// The mount table, read again only when it has changed: List asks for it
// twice per archive, and reading and parsing it costs more than reading a
// small archive. The kernel flags an open /proc/self/mountinfo with a
// priority event after every mount and unmount.
class MountTable {
public:
    ~MountTable()
    {
        if (FFd >= 0) ::close(FFd);
    }

    std::vector<Mount> current()
    {
        std::lock_guard lock(FMutex);
        if (FFd < 0 || changed()) FMounts = parseMounts(reread());
        return FMounts;
    }

private:
    bool changed()
    {
        pollfd p{FFd, POLLPRI, 0};
        return ::poll(&p, 1, 0) != 0; // an event, or poll failed: read again
    }

    std::string reread()
    {
        if (FFd < 0) FFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (FFd < 0 || ::lseek(FFd, 0, SEEK_SET) != 0) return {};
        std::string table;
        char buffer[16384];
        ssize_t r;
        while ((r = ::read(FFd, buffer, sizeof buffer)) > 0 || (r < 0 && errno == EINTR))
            if (r > 0) table.append(buffer, size_t(r));
        return table;
    }

    std::mutex FMutex;
    int FFd = -1;
    std::vector<Mount> FMounts;
};

std::vector<Mount> readMounts()
{
    static MountTable table;
    return table.current();
}

// The mount that holds path (absolute, without symbolic links).
Mount mountOf(const std::string& path)
{
    Mount best{"/", ""};
    size_t bestLength = 0;
    for (const Mount& m : readMounts()) {
        const std::string& p = m.point;
        const bool holds = p == "/" || path == p ||
                           (path.compare(0, p.size(), p) == 0 && path.size() > p.size() && path[p.size()] == '/');
        if (holds && (p.size() >= bestLength)) {
            best = m;
            bestLength = p.size();
        }
    }
    return best;
}

std::string withoutTrailingSeparator(std::string root)
{
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}

// The folder part of a path made real (symbolic links resolved), so that the
// mount found is the one the file's bytes are on; the path as given when the
// system cannot resolve it.
std::string realFolderOf(const std::string& fullPath)
{
    std::string folder = fullPath;
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : slash == std::string::npos ? "." : folder.substr(0, slash);
    char resolved[PATH_MAX];
    if (::realpath(folder.c_str(), resolved)) return resolved;
    return folder;
}

bool isRemoteType(const std::string& type)
{
    static const char* const remote[] = {"nfs", "nfs4",       "cifs", "smb3",      "smbfs", "ncpfs",      "afs",
                                         "9p",  "fuse.sshfs", "ceph", "glusterfs", "davfs", "fuse.rclone"};
    for (const char* r : remote)
        if (type == r) return true;
    return false;
}

// The label that the system gives the block device of the file system at
// root: a name under /dev/disk/by-label that leads to the same device.
std::string labelOf(const std::string& root)
{
    struct stat rootStat {};
    if (::stat(root.c_str(), &rootStat) != 0) return {};
    DIR* dir = ::opendir("/dev/disk/by-label");
    if (!dir) return {};
    std::string label;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat dev {};
        if (::stat(("/dev/disk/by-label/" + name).c_str(), &dev) == 0 && S_ISBLK(dev.st_mode) &&
            dev.st_rdev == rootStat.st_dev) {
            // udev writes unsafe characters as \xNN
            for (size_t i = 0; i < name.size(); ++i) {
                if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                    label += char(std::strtol(name.substr(i + 2, 2).c_str(), nullptr, 16));
                    i += 3;
                } else {
                    label += name[i];
                }
            }
            break;
        }
    }
    ::closedir(dir);
    return label;
}

class LinuxDrives : public TDriveSystem {
public:
    std::string DriveRootOf(const std::string& fullPath) override
    {
        std::string root = mountOf(realFolderOf(fullPath)).point;
        if (root.empty() || root.back() != '/') root += '/';
        return root;
    }

    bool DriveDefined(const std::string& root) override
    {
        struct stat st {};
        return ::stat(withoutTrailingSeparator(root).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    TDriveType DriveType(const std::string& root) override
    {
        if (!DriveDefined(root)) return dtNoRootDir;
        // Local disks of every kind count as fixed: a disk set on them is a
        // row of numbered files, which needs no one to change disks.
        return isRemoteType(mountOf(withoutTrailingSeparator(root)).fsType) ? dtRemote : dtFixed;
    }

    bool VolumeInformation(const std::string& root, std::string& label, uint32_t& serial, int& systemError) override
    {
        struct statvfs vfs {};
        if (::statvfs(withoutTrailingSeparator(root).c_str(), &vfs) != 0) {
            systemError = errno;
            return false;
        }
        label = labelOf(withoutTrailingSeparator(root));
        serial = uint32_t(vfs.f_fsid);
        systemError = 0;
        return true;
    }

    bool DiskSpace(const std::string& root, int64_t& freeToCaller, int64_t& total) override
    {
        struct statvfs vfs {};
        if (::statvfs(withoutTrailingSeparator(root).c_str(), &vfs) != 0) return false;
        freeToCaller = int64_t(vfs.f_bavail) * int64_t(vfs.f_frsize);
        total = int64_t(vfs.f_blocks) * int64_t(vfs.f_frsize);
        return true;
    }
};

} // namespace

std::string DecodeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

TDriveSystem& SystemDrives()
{
    static LinuxDrives drives;
    return drives;
}

} // namespace zipmaster
