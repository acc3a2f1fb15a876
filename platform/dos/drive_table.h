// Drive letters. C: is the root file system; the other real file systems
// (device-backed or remote, not on a loop device) follow in mount order from
// the next free letter, one letter per file system; pseudo file systems get
// none. Letters of the user's drive setting come first and win.
#pragma once

#include <os2/os2def.h>

#include "dos/drive_settings.h"
#include "dos/mount_table.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os2::dos {

struct Drive {
    char letter = 0;
    std::string directory;  // the host directory of the drive's root
    std::string canonical;  // the same with symbolic links resolved (itself if that fails)
    bool readOnly = false;  // the setting's "readonly"
    std::optional<std::uint64_t> freeLimit;
    std::string device;  // the setting's volume image
    std::optional<DiskGeometry> geometry;
};

class DriveTable {
public:
    using IsDirectory = std::function<bool(const std::string&)>;

    static DriveTable build(const std::vector<MountEntry>& mounts, const DriveSettings& settings,
                            const IsDirectory& isDirectory);
    // From the mount table and the setting as they are now. Kept between calls
    // while neither changes (the kernel flags a changed mount table), so that
    // a name costs a poll and a stat, not a reading of the mount table.
    static std::shared_ptr<const DriveTable> current();

    const Drive* find(char letter) const;
    // Bit n set for drive 'A' + n.
    ULONG bitmap() const;
    // The drive whose directory holds `path` (absolute, no symbolic links), the
    // deepest one when several do; 0 when none.
    char driveOf(const std::string& path) const;
    const std::vector<Drive>& drives() const { return drives_; }
    const std::vector<MountEntry>& mounts() const { return mounts_; }

private:
    std::vector<Drive> drives_;  // by letter
    std::vector<MountEntry> mounts_;
};

// The drive of the current directory, C: when no drive holds it.
char currentDrive(const DriveTable& table);

}  // namespace os2::dos
