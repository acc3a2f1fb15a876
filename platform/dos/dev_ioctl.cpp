// DosDevIOCtl for volumes (category 8), partitionable disks (category 9) and
// the OEMHLP$ device (0x80), and DosPhysicalDisk. Every request only reads.
#include "dos/clock.h"
#include "dos/disk_table.h"
#include "dos/drive_table.h"
#include "dos/handle_table.h"
#include "dos/oemhlp.h"
#include "dos/test_clock.h"
#include "dos/volume.h"

#include <os2/bsedos.h>

#include <algorithm>
#include <cstring>
#include <limits>

using namespace os2::dos;

// readTrack copies the caller's bytes straight into this struct, so the offsets must match the
// packed layout. The table spans 265 - 9 = 256 bytes, which is 64 entries of 4 bytes, and the wide
// cylinder number follows it.
static_assert(offsetof(TRACKLAYOUT, TrackTable) == 9 && offsetof(TRACKLAYOUT, ulCylinder) == 265);
// Both parameter blocks are copied byte for byte into the caller's buffer, so padding between
// fields would shift what the caller reads.
static_assert(sizeof(BIOSPARAMETERBLOCK) == 36 &&
              offsetof(BIOSPARAMETERBLOCK, usSectorsPerTrack) == 13 &&
              offsetof(BIOSPARAMETERBLOCK, cHeads) == 15 &&
              offsetof(BIOSPARAMETERBLOCK, cCylinders) == 31);
static_assert(sizeof(DEVICEPARAMETERBLOCK) == 16 &&
              offsetof(DEVICEPARAMETERBLOCK, cCylinders) == 2 &&
              offsetof(DEVICEPARAMETERBLOCK, cHeads) == 4 &&
              offsetof(DEVICEPARAMETERBLOCK, cSectorsPerTrack) == 6);

namespace {

// Stands in for a handle when DSK_BLOCKREMOVABLE asks about a drive that has not been opened.
constexpr HFILE kNoHandle = 0xFFFFFFFFu;
constexpr std::size_t kClassicTrackLayout = offsetof(TRACKLAYOUT, ulCylinder);

// Clamps instead of cutting off high bits: 70000 as a USHORT becomes 65535, where a plain cast
// would give 4464.
template <class T>
T saturated(std::uint64_t v) {
    return static_cast<T>(std::min<std::uint64_t>(v, std::numeric_limits<T>::max()));
}

// The caller's buffers, borrowed for one request. Any of the pointers may be null, so each handler
// checks params and data along with their lengths before use, and writes dataLength only if it is
// there.
struct Request {
    const BYTE* params;
    ULONG paramLength;
    BYTE* data;
    ULONG dataMax;
    PULONG dataLength;
};

// Turns cylinder, head and a table of sector numbers into reads on the device. Data lands in table
// order, whatever order the sectors have on disk. If a later run fails, earlier runs are already
// in the caller's buffer, but dataLength is left untouched.
APIRET readTrack(BlockDevice& dev, const Request& r) {
    if (!r.params || r.paramLength < offsetof(TRACKLAYOUT, TrackTable))
        return ERROR_INVALID_PARAMETER;
    TRACKLAYOUT t{};
    // The copy makes the fields readable at any caller alignment. Whatever a shorter block does
    // not supply stays zero.
    std::memcpy(&t, r.params, std::min<std::size_t>(r.paramLength, sizeof t));
    // The wide cylinder number counts only when the caller passed the whole struct; a shorter
    // block has just the 16-bit one.
    std::uint64_t cylinder = r.paramLength >= sizeof t ? t.ulCylinder : t.usCylinder;
    std::size_t first = t.usFirstSector, count = t.cSectors;
    // The table must reach as far as the last entry used, not just hold count entries: first 2 and
    // count 3 need 9 + 4 * 5 = 29 bytes. The limit of 64 keeps the index inside TrackTable.
    if (count == 0 || first + count > 64 ||
        r.paramLength < offsetof(TRACKLAYOUT, TrackTable) + 4 * (first + count))
        return ERROR_INVALID_PARAMETER;
    if (!r.data || r.dataMax < count * kSectorBytes) return ERROR_INVALID_PARAMETER;
    const DiskGeometry& g = dev.geometry();
    // Checked against the geometry, not the size. A declared geometry can pass here and still fail
    // in dev.read.
    if (t.usHead >= g.heads || cylinder >= g.cylinders) {
        // A read past the disk takes its step of a stepping test clock too,
        // so that a window of reads that runs off the end still ends.
        if (test_clock::installed()) monotonicNanos();
        return ERROR_SECTOR_NOT_FOUND;
    }
    // With 255 heads and 63 sectors per track, cylinder 2 and head 1 start at (2 * 255 + 1) * 63 =
    // 32193. Sector 5 of that track is then 32193 + 5 - 1 = 32197.
    std::uint64_t trackStart = (cylinder * g.heads + t.usHead) * g.sectorsPerTrack;
    // Runs of consecutive sectors are read at once.
    std::size_t i = first;
    while (i < first + count) {
        // Sector numbers start at 1. A zero would reach back into the previous track, and one
        // beyond the track length into the next.
        auto number = t.TrackTable[i].usSectorNumber;
        if (number == 0 || number > g.sectorsPerTrack ||
            t.TrackTable[i].usSectorSize != kSectorBytes)
            return ERROR_SECTOR_NOT_FOUND;
        std::size_t run = 1;
        // A table of 1, 2, 3, 7 gives a run of three and a run of one. An entry with a bad number
        // or size ends the run and is refused on the next turn of the outer loop.
        while (i + run < first + count && t.TrackTable[i + run].usSectorNumber == number + run &&
               t.TrackTable[i + run].usSectorSize == kSectorBytes &&
               number + run <= g.sectorsPerTrack)
            ++run;
        std::size_t got = 0;
        std::size_t bytes = run * kSectorBytes;
        APIRET rc = dev.read((trackStart + number - 1) * kSectorBytes,
                             r.data + (i - first) * kSectorBytes, bytes, got);
        if (rc != NO_ERROR) return rc;
        // A short read means that the device ends inside the run, so the whole request fails.
        if (got < bytes) return ERROR_SECTOR_NOT_FOUND;
        i += run;
    }
    if (r.dataLength) *r.dataLength = static_cast<ULONG>(count * kSectorBytes);
    return NO_ERROR;
}

// The 16-bit cylinder field stops at 65535, while ulCylinders carries the full count.
DEVICEPARAMETERBLOCK paramsOf(const DiskGeometry& g) {
    DEVICEPARAMETERBLOCK p{};
    p.cCylinders = saturated<USHORT>(g.cylinders);
    p.cHeads = saturated<USHORT>(g.heads);
    p.cSectorsPerTrack = saturated<USHORT>(g.sectorsPerTrack);
    p.ulCylinders = g.cylinders;
    return p;
}

// The block is built locally and copied, so the caller's buffer needs no particular alignment. The
// same holds for volumeParams.
APIRET physicalParams(const BlockDevice& dev, const Request& r) {
    if (!r.params || r.paramLength < 1 || r.params[0] != 0) return ERROR_INVALID_PARAMETER;
    if (!r.data || r.dataMax < sizeof(DEVICEPARAMETERBLOCK)) return ERROR_BUFFER_OVERFLOW;
    DEVICEPARAMETERBLOCK p = paramsOf(dev.geometry());
    std::memcpy(r.data, &p, sizeof p);
    if (r.dataLength) *r.dataLength = sizeof p;
    return NO_ERROR;
}

// The command byte may be 0 or 1, and both get the same answer, taken from the device as last
// refreshed.
APIRET volumeParams(const BlockDevice& dev, const Request& r) {
    if (!r.params || r.paramLength < 1 || r.params[0] > 1) return ERROR_INVALID_PARAMETER;
    if (!r.data || r.dataMax < sizeof(BIOSPARAMETERBLOCK)) return ERROR_BUFFER_OVERFLOW;
    const DiskGeometry& g = dev.geometry();
    std::uint64_t sectors = dev.size() / kSectorBytes;
    BIOSPARAMETERBLOCK b{};
    b.usBytesPerSector = kSectorBytes;
    // The 16-bit count holds up to 65535 sectors; from 65536 on it is zero and the reader has to
    // use cLargeSectors, which is filled in either way.
    b.cSectors = sectors <= 0xFFFF ? static_cast<USHORT>(sectors) : 0;
    b.bMedia = dev.removable() ? 0xF0 : 0xF8;
    b.usSectorsPerTrack = saturated<USHORT>(g.sectorsPerTrack);
    b.cHeads = saturated<USHORT>(g.heads);
    b.cHiddenSectors = saturated<ULONG>(dev.hiddenSectors());
    b.cLargeSectors = saturated<ULONG>(sectors);
    b.ulCylinders = g.cylinders;
    b.cCylinders = saturated<USHORT>(g.cylinders);
    b.bDeviceType = dev.removable() ? DEVTYPE_UNKNOWN : DEVTYPE_FIXED;
    b.fsDeviceAttr = dev.removable() ? 0 : 1;
    std::memcpy(r.data, &b, sizeof b);
    if (r.dataLength) *r.dataLength = sizeof b;
    return NO_ERROR;
}

// 0 removable, 1 fixed, for the drive 'A' + unit.
APIRET blockRemovable(char letter, const Request& r) {
    if (!r.data || r.dataMax < 1) return ERROR_INVALID_PARAMETER;
    // Kept in a local because table and d refer into it until the function returns.
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    const Drive* d = table.find(letter);
    if (!d) return ERROR_INVALID_DRIVE;
    VolumeInfo v = volumeOf(table, *d);
    // A drive backed by neither an image nor a block device has no medium to describe. An image
    // counts as fixed.
    if (!v.image && !v.blockDevice) return ERROR_NOT_SUPPORTED;
    r.data[0] = v.blockDevice && isRemovable(*v.blockDevice) ? 0 : 1;
    if (r.dataLength) *r.dataLength = 1;
    return NO_ERROR;
}

// The lock is taken on the handle's own open file, so it must be released through the same handle.
APIRET lockRequest(BlockDevice& dev, const Request& r, bool lock) {
    if (!r.params || r.paramLength < 1 || r.params[0] != 0) return ERROR_INVALID_PARAMETER;
    return lock ? dev.lock() : dev.unlock();
}

// Expects the caller to hold h.io, because refresh rewrites the size and geometry that the other
// requests read. The removable query goes by drive letter instead of the open device.
APIRET volumeRequest(OpenHandle& h, ULONG function, const Request& r) {
    BlockDevice& dev = *h.device;
    switch (function) {
    case DSK_LOCKDRIVE: return lockRequest(dev, r, true);
    case DSK_UNLOCKDRIVE: return lockRequest(dev, r, false);
    case DSK_REDETERMINEMEDIA:
        if (!r.params || r.paramLength < 1 || r.params[0] != 0) return ERROR_INVALID_PARAMETER;
        return dev.refresh();
    case DSK_BLOCKREMOVABLE: return blockRemovable(h.drive, r);
    case DSK_GETDEVICEPARAMS: return volumeParams(dev, r);
    case DSK_READTRACK: return readTrack(dev, r);
    default: return ERROR_INVALID_FUNCTION;
    }
}

// Shares track reads and locking with volumes; only the parameter block has its own form. The
// caller holds h.io here too.
APIRET diskRequest(OpenHandle& h, ULONG function, const Request& r) {
    BlockDevice& dev = *h.device;
    switch (function) {
    case PDSK_LOCKPHYSDRIVE: return lockRequest(dev, r, true);
    case PDSK_UNLOCKPHYSDRIVE: return lockRequest(dev, r, false);
    case PDSK_GETPHYSDEVICEPARAMS: return physicalParams(dev, r);
    case PDSK_READPHYSTRACK: return readTrack(dev, r);
    default: return ERROR_INVALID_FUNCTION;
    }
}

// "n:" and its zero byte, n counted from 1.
std::size_t diskNumber(const char* text, ULONG length) {
    // Returns 0 for malformed text, which callers reject together with a real "0:". The text "12:"
    // with its zero byte has length 4 and gives 12; with length 3 the terminator is out of reach
    // and the result is 0. Stopping at 1000 keeps long digit strings from overflowing, as the next
    // character is then not a colon.
    std::size_t n = 0, i = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9' && n < 1000)
        n = n * 10 + static_cast<std::size_t>(text[i++] - '0');
    bool wellFormed = i > 0 && i + 1 < length && text[i] == ':' && text[i + 1] == '\0';
    return wellFormed ? n : 0;
}

}  // namespace

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen) {
    // The parameter length is the smaller of the two the caller gives, so no handler reads past
    // the stated maximum.
    Request r{static_cast<const BYTE*>(pParams),
              pcbParmLen ? std::min(*pcbParmLen, cbParmLenMax) : cbParmLenMax,
              static_cast<BYTE*>(pData), cbDataLenMax, pcbDataLen};
    if (category == IOCTL_OEMHLP) {
        auto h = HandleTable::instance().find(hDevice);
        if (!h) return ERROR_INVALID_HANDLE;
        if (h->kind != OpenHandle::Kind::OemHelp) return ERROR_INVALID_CATEGORY;
        return oemhlp::ioctl(function, r.params, r.paramLength, r.data, r.dataMax, r.dataLength);
    }
    if (category != IOCTL_DISK && category != IOCTL_PHYSICALDISK) return ERROR_INVALID_CATEGORY;
    // Has to come before the handle lookup, since there is no open handle to find. The second
    // parameter byte counts drives from 0, so 2 asks about C.
    if (hDevice == kNoHandle && category == IOCTL_DISK && function == DSK_BLOCKREMOVABLE) {
        if (!r.params || r.paramLength < 2) return ERROR_INVALID_PARAMETER;
        return r.params[1] < 26 ? blockRemovable(static_cast<char>('A' + r.params[1]), r)
                                : ERROR_INVALID_DRIVE;
    }
    auto h = HandleTable::instance().find(hDevice);
    if (!h) return ERROR_INVALID_HANDLE;
    auto wanted = category == IOCTL_DISK ? OpenHandle::Kind::Volume : OpenHandle::Kind::Disk;
    // A volume handle is refused for disk requests and the other way round, so the function number
    // is read in the right category.
    if (h->kind != wanted) return ERROR_INVALID_CATEGORY;
    // One request at a time per handle: the device's bounce buffer, size and geometry have no lock
    // of their own.
    std::lock_guard lock(h->io);
    return category == IOCTL_DISK ? volumeRequest(*h, function, r) : diskRequest(*h, function, r);
}

APIRET DosPhysicalDisk(ULONG function, PVOID pBuf, ULONG cbBuf, PVOID pParams, ULONG cbParams) {
    switch (function) {
    case INFO_COUNT_PARTITIONABLE_DISKS: {
        if (!pBuf || cbBuf < sizeof(USHORT)) return ERROR_INVALID_PARAMETER;
        USHORT count = saturated<USHORT>(currentDisks().size());
        std::memcpy(pBuf, &count, sizeof count);
        return NO_ERROR;
    }
    case INFO_GETIOCTLHANDLE: {
        if (!pBuf || cbBuf < sizeof(USHORT) || !pParams) return ERROR_INVALID_PARAMETER;
        std::size_t n = diskNumber(static_cast<const char*>(pParams), cbParams);
        // The list is built anew on each call, so a number means the position in the list at that
        // moment.
        auto disks = currentDisks();
        if (n == 0 || n > disks.size()) return ERROR_INVALID_PARAMETER;
        const DiskEntry& disk = disks[n - 1];
        // Entered in the handle table only once the device is open, so a failed open leaves no
        // handle behind.
        auto h = std::make_shared<OpenHandle>();
        h->kind = OpenHandle::Kind::Disk;
        // Only a disk named by its path may be an image file.
        if (APIRET rc =
                BlockDevice::open(disk.path, disk.name.starts_with("/"), disk.geometry, h->device);
            rc != NO_ERROR)
            return rc;
        HFILE number = 0;
        if (APIRET rc = HandleTable::instance().add(h, number); rc != NO_ERROR) return rc;
        USHORT handle = static_cast<USHORT>(number);
        std::memcpy(pBuf, &handle, sizeof handle);
        return NO_ERROR;
    }
    case INFO_QUERYUNOPENEDPARAMS: {
        if (!pBuf || cbBuf < sizeof(DEVICEPARAMETERBLOCK) || !pParams)
            return ERROR_INVALID_PARAMETER;
        std::size_t n = diskNumber(static_cast<const char*>(pParams), cbParams);
        auto disks = currentDisks();
        if (n == 0 || n > disks.size()) return ERROR_INVALID_PARAMETER;
        // No device is opened, so without a declared geometry the heads and sectors come from the
        // size alone and can differ from those an open handle reports.
        auto g = unopenedGeometry(disks[n - 1]);
        if (!g) return ERROR_FILE_NOT_FOUND;
        DEVICEPARAMETERBLOCK p = paramsOf(*g);
        std::memcpy(pBuf, &p, sizeof p);
        return NO_ERROR;
    }
    case INFO_FREEIOCTLHANDLE: {
        // Here the handle comes in through the parameters, as the 16-bit value INFO_GETIOCTLHANDLE
        // stored.
        if (!pParams || cbParams < sizeof(USHORT)) return ERROR_INVALID_PARAMETER;
        USHORT handle = 0;
        std::memcpy(&handle, pParams, sizeof handle);
        return HandleTable::instance().remove(handle, true) ? NO_ERROR : ERROR_INVALID_HANDLE;
    }
    default: return ERROR_INVALID_FUNCTION;
    }
}
