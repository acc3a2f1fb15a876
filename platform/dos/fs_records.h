// File-system figures in the shapes of FSALLOCATE and FSINFO.
#pragma once

#include <os2/bsedos.h>

#include <cstdint>
#include <optional>
#include <string>

namespace os2::dos {

// unitBytes, units and available as statvfs gives them (f_frsize, f_blocks,
// f_bavail). Sectors are 512 bytes where the unit is a multiple of 512. A
// count of units above 32 bits is halved, and the unit doubled, until it fits,
// so that the product stays the size. `freeLimit` caps the free bytes.
FSALLOCATE allocationFrom(std::uint64_t unitBytes, std::uint64_t units, std::uint64_t available,
                          std::optional<std::uint64_t> freeLimit, ULONG id);

// FSINFO with the label (UTF-8) in code page 850 into a buffer of `size`
// bytes (17 at least); a label longer than the buffer holds is cut.
APIRET writeVolumeInfo(void* buffer, ULONG size, ULONG serial, const std::string& hostLabel);

}  // namespace os2::dos
