// What lies under a drive letter: the mounted file system that holds its
// directory, local or remote, the block device (or the setting's image) that a
// DASD open reads, and the volume label.
#pragma once

#include "dos/drive_table.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace os2::dos {

struct VolumeInfo {
    std::string directory;  // the drive's directory, symbolic links resolved
    std::string fsType;     // "ext4", "nfs4"; empty when no mount holds the directory
    std::string source;     // the mount's source
    bool remote = false;
    std::string devicePath;                // what a DASD open reads; empty when there is none
    bool image = false;                    // devicePath is the setting's image file
    std::optional<DiskGeometry> geometry;  // the setting's
    std::optional<dev_t> blockDevice;      // the block device's number
};

VolumeInfo volumeOf(const DriveTable& table, const Drive& drive);

// The label of the volume's block device from the links of `byLabel`
// (/dev/disk/by-label, names escaped as udev does: "\x20"); empty if it has none.
std::string volumeLabel(const VolumeInfo& volume,
                        const std::filesystem::path& byLabel = "/dev/disk/by-label");

}  // namespace os2::dos
