// Partitionable disks and what sysfs tells of block devices. The disks are
// the real whole disks of /sys/block in name order (those with hardware
// behind them and a medium in them; no RAM, zram, loop, device-mapper, md,
// optical or eMMC boot-area devices), then the disks the drive setting names.
// KORVEX_DISKS replaces the whole list: its entries are /sys/block names or
// absolute paths of block devices or image files standing for disks.
#pragma once

#include <sys/types.h>

#include "dos/drive_settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace os2::dos {

struct DiskEntry {
    std::string name;                      // "sda", or the path given
    std::string path;                      // what to open: "/dev/sda", or the image file
    std::optional<DiskGeometry> geometry;  // claimed by the setting
};

// `sysBlock` is /sys/block (a test gives a directory of its own); `named` the
// setting's disk entries.
std::vector<DiskEntry> listDisks(const std::filesystem::path& sysBlock,
                                 const std::vector<DiskSetting>& named);
std::vector<DiskEntry> currentDisks();

// What the system tells of a disk's size without opening it, for a disk
// this user may not open: a /sys/block disk's size file, the sysfs of a block
// device node's number, an image file's length; in 512-byte sectors.
std::optional<std::uint64_t> unopenedSectors(const DiskEntry& disk,
                                             const std::filesystem::path& sysBlock = "/sys/block");
// Its geometry from that size: the setting's, else the computed one.
std::optional<DiskGeometry> unopenedGeometry(const DiskEntry& disk,
                                             const std::filesystem::path& sysBlock = "/sys/block");

// Orders "sda" < "sdb" < "sdaa" and "nvme2n1" < "nvme10n1".
bool naturalLess(const std::string& a, const std::string& b);

// The /dev node of a block device number, checked to be that device.
std::optional<std::string> deviceNode(dev_t device);
// The removable flag of the disk the device is on (or is).
bool isRemovable(dev_t device);
// Start of a partition in 512-byte sectors; 0 for a whole disk.
std::uint64_t partitionStart(dev_t device);

}  // namespace os2::dos
