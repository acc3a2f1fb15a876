// The user's drive setting: letters mapped to directories, and extra
// partitionable disks. Kept in "drives.conf" in the configuration directory;
// KORVEX_DRIVES (entries separated by ';' or new lines) stands in for the file,
// KORVEX_DISKS (';'-separated) for the whole disk list. Lines:
//
//   # a comment
//   D: /srv/data                  drive D: is that directory
//   E: /mnt/stick | readonly      nothing on E: is written, created or deleted
//   F: /tmp/t | free=0 | device=/tmp/vol.img
//                                 F: reports at most 0 bytes free (for tests) and
//                                 its volume (DASD) is the image file
//   disk loop0                    a loop device (or an image file) is a disk too
#pragma once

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
    std::string device;                      // a volume image, else the block device under the directory
};

struct DriveSettings {
    std::vector<DriveMapping> drives;  // later lines for a letter replace earlier ones
    std::vector<std::string> disks;    // /sys/block names or absolute paths
    std::vector<std::string> errors;   // one text per line that was not understood
};

// Entries are separated by new lines, and by ';' too when `semicolons` is set.
DriveSettings parseDriveSettings(std::string_view text, bool semicolons);

// KORVEX_DRIVES, else the file; bad lines are reported once on stderr.
DriveSettings currentDriveSettings();

// KORVEX_DISKS split at ';', if it is set.
std::optional<std::vector<std::string>> diskOverride();

}  // namespace os2::dos
