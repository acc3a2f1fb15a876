// The mounted file systems of this process (/proc/self/mountinfo), in mount order,
// and which of them are real storage: on a block device, or on another machine.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace os2::dos {

struct MountEntry {
    unsigned major = 0, minor = 0;  // the file system's device number
    std::string root;               // the directory of the file system that is mounted
    std::string mountPoint;
    std::string type;       // "ext4", "nfs4", "fuse.sshfs", ...
    std::string source;     // "/dev/sda1", "server:/export", "tmpfs", ...
    bool readOnly = false;  // mounted ro

    dev_t device() const;
};

// One entry per well-formed line; others are skipped. Octal escapes ("\040")
// in paths are decoded.
std::vector<MountEntry> parseMountInfo(std::string_view text);

// A network file system: its drive is remote.
bool isRemoteType(std::string_view type);
// Storage of its own: a device-backed or network file system (or ZFS). Proc,
// sysfs, tmpfs, cgroup and the like are not.
bool isRealFileSystem(const MountEntry& m);
// On a loop device (a disk image, a snap): no drive letter unless a setting gives one.
bool isOnLoopDevice(const MountEntry& m);

// The entry whose mount point holds `path` (an absolute path without symbolic
// links): the longest mount point that is a prefix, the last mounted of equals.
const MountEntry* mountOf(const std::vector<MountEntry>& mounts, std::string_view path);

}  // namespace os2::dos
