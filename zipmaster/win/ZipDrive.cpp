// The drives of Windows as the archive component sees them: the volume that
// holds the archive, asked with the wide calls.
#include "../ZipDrive.h"

#include "platform/win/Wide.h"

#include <windows.h>

namespace zipmaster {

namespace {

using platform::narrow;
using platform::widen;

class WindowsDrives : public TDriveSystem {
public:
    std::string DriveRootOf(const std::string& fullPath) override
    {
        // The volume's mount point: "C:\", a folder a volume is mounted on,
        // or "\\server\share\".
        wchar_t root[MAX_PATH + 1];
        if (!::GetVolumePathNameW(widen(fullPath).c_str(), root, MAX_PATH + 1)) return fullPath.substr(0, 3);
        std::string r = narrow(root);
        if (r.empty() || (r.back() != '\\' && r.back() != '/')) r += '\\';
        return r;
    }

    bool DriveDefined(const std::string& root) override
    {
        return ::GetDriveTypeW(widen(root).c_str()) != DRIVE_NO_ROOT_DIR;
    }

    // The system's kinds are numbered as the component's.
    TDriveType DriveType(const std::string& root) override { return TDriveType(::GetDriveTypeW(widen(root).c_str())); }

    bool VolumeInformation(const std::string& root, std::string& label, uint32_t& serial, int& systemError) override
    {
        wchar_t name[MAX_PATH + 1];
        DWORD volumeSerial = 0;
        if (!::GetVolumeInformationW(widen(root).c_str(), name, MAX_PATH + 1, &volumeSerial, nullptr, nullptr, nullptr,
                                     0)) {
            systemError = int(::GetLastError());
            return false;
        }
        label = narrow(name);
        serial = volumeSerial;
        systemError = 0;
        return true;
    }

    bool DiskSpace(const std::string& root, int64_t& freeToCaller, int64_t& total) override
    {
        ULARGE_INTEGER available, all;
        if (!::GetDiskFreeSpaceExW(widen(root).c_str(), &available, &all, nullptr)) return false;
        freeToCaller = int64_t(available.QuadPart);
        total = int64_t(all.QuadPart);
        return true;
    }
};

} // namespace

TDriveSystem& SystemDrives()
{
    static WindowsDrives drives;
    return drives;
}

} // namespace zipmaster
