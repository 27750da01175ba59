#pragma once
// What the archive component asks of the system about the disk that holds an
// archive. On Linux a "drive" is the mounted file system: its root is the
// mount point, its sizes come from statvfs, its label from the system when it
// has one (ZipDrive.cpp). On Windows it is the volume, with the system's own
// answers (win/ZipDrive.cpp). Tests put in a drive system of their own to
// play removable disks.
#include <cstdint>
#include <string>

namespace zipmaster {

// The system's drive kinds, numbered as the component compares them.
enum TDriveType : int {
    dtUnknown = 0,
    dtNoRootDir = 1,
    dtRemovable = 2,
    dtFixed = 3,
    dtRemote = 4,
    dtCDRom = 5,
    dtRamDisk = 6,
};

class TDriveSystem {
public:
    virtual ~TDriveSystem() = default;

    // The root of the drive holding fullPath (an absolute path), ending in the
    // separator: the mount point, or "/" when none can be found.
    virtual std::string DriveRootOf(const std::string& fullPath) = 0;
    // Whether root names a drive of the system.
    virtual bool DriveDefined(const std::string& root) = 0;
    virtual TDriveType DriveType(const std::string& root) = 0;
    // Label (empty when the system has none) and serial number; on failure
    // systemError holds the system's error number.
    virtual bool VolumeInformation(const std::string& root, std::string& label, uint32_t& serial, int& systemError) = 0;
    // Bytes free to the caller and total bytes.
    virtual bool DiskSpace(const std::string& root, int64_t& freeToCaller, int64_t& total) = 0;
};

// The real system's drives.
TDriveSystem& SystemDrives();

#ifndef _WIN32
// A mount point as /proc/self/mountinfo writes it ("\040" for a blank, ...),
// decoded; exposed for tests.
std::string DecodeMountField(const std::string& field);
#endif

} // namespace zipmaster
