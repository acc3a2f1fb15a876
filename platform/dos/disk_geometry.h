// Cylinders, heads and sectors per track of a disk of 512-byte sectors.
#pragma once

#include <cstdint>

namespace os2::dos {

struct DiskGeometry {
    std::uint32_t heads = 0;
    std::uint32_t sectorsPerTrack = 0;
    std::uint32_t cylinders = 0;

    bool operator==(const DiskGeometry&) const = default;
};

constexpr std::uint32_t kSectorBytes = 512;

// The geometry of `sectors` sectors. Heads and sectors per track come from
// the device when it gives them; otherwise the translation BIOSes use for
// large disks: 63 sectors per track and the fewest of 16, 32, 64 and 128
// heads that keep the cylinders within 1024, else 255 heads. The cylinders are
// those that fit whole; a count over 16 bits stays whole.
DiskGeometry geometryFor(std::uint64_t sectors, unsigned deviceHeads = 0,
                         unsigned deviceSectors = 0);

}  // namespace os2::dos
