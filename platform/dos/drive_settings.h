// The user's drive setting: letters mapped to directories, and extra
// partitionable disks. Kept in "drives.conf" in the configuration directory;
// KORVEX_DRIVES (entries separated by ';' or new lines) stands in for the file,
// KORVEX_DISKS (';'-separated) for the whole disk list. Lines:
//
//   # a comment
//   D: /srv/data                  drive D: is that directory
//   E: /mnt/stick | readonly      nothing on E: is written, created or deleted
//   F: /tmp/t | free=0 | device=/tmp/vol.img | geometry=40/2/15
//                                 F: reports at most 0 bytes free, its volume
//                                 (DASD) is the image file, and that volume
//                                 claims 40 cylinders, 2 heads, 15 sectors per
//                                 track whatever its size (these three for tests)
//   disk loop0                    a loop device (or an image file) is a disk too
//   disk /tmp/d.img | geometry=80/2/18
//   boot E:                       the boot drive is E: (whose CONFIG.SYS the
//                                 program reads); C: without this line
#pragma once

#include "dos/disk_geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os2::dos {

struct DriveMapping {
    char letter = 0;  // 'A'..'Z'
    std::string directory;
    bool readOnly = false;
    std::optional<std::uint64_t> freeLimit;  // bytes
    std::string device;  // a volume image, else the block device under the directory
    std::optional<DiskGeometry> geometry;  // claimed by the volume
};

struct DiskSetting {
    std::string name;  // a /sys/block name or an absolute path
    std::optional<DiskGeometry> geometry;
};

struct DriveSettings {
    std::vector<DriveMapping> drives;  // a later line for a letter replaces an earlier
                                       // one, which is reported
    std::vector<DiskSetting> disks;
    std::optional<char> bootDrive;      // 'A'..'Z'; the last "boot" line wins
    std::vector<std::string> errors;    // one text per line that was not understood: the
                                        // line, and why when the line alone does not say
    std::vector<std::string> unlisted;  // lines that map A: or B:, which pages never list
};

// Entries are separated by new lines, and by ';' too when `semicolons` is set.
DriveSettings parseDriveSettings(std::string_view text, bool semicolons);

// KORVEX_DRIVES, else the file; bad lines are reported once on stderr.
DriveSettings currentDriveSettings();

// "name | geometry=C/H/S"
std::optional<DiskSetting> parseDiskSetting(std::string_view entry);
// The entries of KORVEX_DISKS (';'-separated), if it is set; bad ones are reported.
std::optional<std::vector<DiskSetting>> diskOverride();

}  // namespace os2::dos
