// The drive map, file-system information and hard-error control.
#include "dos/drive_table.h"
#include "dos/errno_map.h"
#include "dos/fs_records.h"
#include "dos/volume.h"
#include "text/codepage.h"

#include <os2/bsedos.h>

#include <sys/statvfs.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

using namespace os2::dos;

// These sizes and offsets are a contract with callers: the records are copied into their buffers
// byte for byte, so padding would shift every later field.
static_assert(sizeof(FSALLOCATE) == 20);
// 17 is a 4-byte serial, one length byte and 12 bytes of label text, hence the text at offset 5.
static_assert(sizeof(FSINFO) == 17 && offsetof(FSINFO, vol.szVolLabel) == 5);
static_assert(offsetof(FSQBUFFER2, szName) == 8);

namespace os2::dos {

// Sector size times sectors per unit gives back unitBytes before any halving: 4096 becomes 512 x
// 8, 1000 becomes 1000 x 1, and a larger odd size such as 100001 falls back to 1-byte sectors
// because cbSector is only 16 bits wide.
FSALLOCATE allocationFrom(std::uint64_t unitBytes, std::uint64_t units, std::uint64_t available,
                          std::optional<std::uint64_t> freeLimit, ULONG id) {
    FSALLOCATE a{};
    a.idFileSystem = id;
    // Zero would otherwise reach the division of the free limit below.
    if (unitBytes == 0) unitBytes = 512;
    std::uint64_t sectorBytes = unitBytes % 512 == 0 ? 512 : unitBytes <= 0xFFFF ? unitBytes : 1;
    std::uint64_t sectorsPerUnit = unitBytes / sectorBytes;
    // Must come before the loop, while a unit is still unitBytes long; the division rounds the
    // limit down to whole units.
    if (freeLimit) available = std::min(available, *freeLimit / unitBytes);
    constexpr std::uint64_t kMax = std::numeric_limits<ULONG>::max();
    // With 2^33 units of 4096 bytes, two rounds leave 2^31 units of 32 sectors, still 2^45 bytes.
    // An odd count loses its last unit. The second condition keeps the doubled value within 32
    // bits.
    while (units > kMax && sectorsPerUnit <= kMax / 2) {
        units >>= 1;
        available >>= 1;
        sectorsPerUnit <<= 1;
    }
    a.cbSector = static_cast<USHORT>(sectorBytes);
    a.cSectorUnit = static_cast<ULONG>(sectorsPerUnit);
    // Takes effect only if the loop stopped because the unit could not grow further; the count
    // then saturates instead of wrapping.
    a.cUnit = static_cast<ULONG>(std::min(units, kMax));
    a.cUnitAvail = static_cast<ULONG>(std::min(available, kMax));
    return a;
}

APIRET writeVolumeInfo(void* buffer, ULONG size, ULONG serial, const std::string& hostLabel) {
    if (size < sizeof(FSINFO)) return ERROR_BUFFER_OVERFLOW;
    // One byte is kept for the closing NUL and 255 is the most that cch can state. The smallest
    // buffer, 17 bytes, leaves room for 11 characters.
    std::size_t room = std::min<std::size_t>(size - offsetof(FSINFO, vol.szVolLabel) - 1, 255);
    // Converted before cutting, so the limit counts code page bytes and no UTF-8 sequence is
    // split.
    std::string label = text::cp850FromUtf8(hostLabel);
    if (label.size() > room) label.resize(room);
    FSINFO head{};
    head.ulVSN = serial;
    head.vol.cch = static_cast<BYTE>(label.size());
    std::memcpy(buffer, &head, sizeof head);
    // The text may run on past the 12 bytes of szVolLabel, into a larger buffer.
    std::memcpy(static_cast<char*>(buffer) + offsetof(FSINFO, vol.szVolLabel), label.c_str(),
                label.size() + 1);
    return NO_ERROR;
}

}  // namespace os2::dos

namespace {

// Drive number (1 = A:, 0 = current) to its table entry.
const Drive* driveNumbered(const DriveTable& table, ULONG number) {
    if (number == 0) return table.find(currentDrive(table));
    if (number > 26) return nullptr;
    // 3 gives 'C'; the check above keeps the letter within A to Z.
    return table.find(static_cast<char>('A' + number - 1));
}

APIRET statDrive(const Drive& d, struct statvfs& sv) {
    if (::statvfs(d.directory.c_str(), &sv) == 0) return NO_ERROR;
    // A mapped directory that is gone is a drive without its medium.
    return errno == ENOENT || errno == ENOTDIR || errno == EIO ? ERROR_NOT_READY
                                                               : fromErrno(errno, ERROR_NOT_READY);
}

APIRET fillLabel(const Drive& d, const DriveTable& table, const struct statvfs& sv, PVOID pBuf,
                 ULONG cbBuf) {
    return writeVolumeInfo(pBuf, cbBuf, static_cast<ULONG>(sv.f_fsid),
                           volumeLabel(volumeOf(table, d)));
}

// Packs drive name, file system name and source one after another from szName on, each with its
// NUL. The cb fields count the text without it.
APIRET fillAttach(const Drive& d, const DriveTable& table, PFSQBUFFER2 pfsqb, PULONG pcb) {
    VolumeInfo v = volumeOf(table, d);
    if (v.fsType.empty()) return ERROR_NOT_READY;
    const char name[3] = {d.letter, ':', 0};
    const std::string data = os2::text::cp850FromUtf8(v.source);
    // For "ext4" on "/dev/sda1" this is 8 + 3 + 5 + 10 = 26 bytes.
    ULONG need = static_cast<ULONG>(offsetof(FSQBUFFER2, szName) + 2 + 1 + v.fsType.size() + 1 +
                                    data.size() + 1);
    // Read before the required size overwrites it, so a caller with too small a buffer learns what
    // to allocate; on success it receives the bytes used.
    ULONG have = *pcb;
    *pcb = need;
    if (!pfsqb || have < need) return ERROR_BUFFER_OVERFLOW;
    pfsqb->iType = v.remote ? FSAT_REMOTEDRV : FSAT_LOCALDRV;
    pfsqb->cbName = 2;
    pfsqb->cbFSDName = static_cast<USHORT>(v.fsType.size());
    pfsqb->cbFSAData = static_cast<USHORT>(data.size());
    char* p = reinterpret_cast<char*>(pfsqb->szName);
    std::memcpy(p, name, 3);
    p += 3;
    std::memcpy(p, v.fsType.c_str(), v.fsType.size() + 1);
    p += v.fsType.size() + 1;
    std::memcpy(p, data.c_str(), data.size() + 1);
    return NO_ERROR;
}

}  // namespace

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
    if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    *pdisknum = static_cast<ULONG>(currentDrive(table) - 'A' + 1);
    *plogical = table.bitmap();
    return NO_ERROR;
}

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
    if (!pBuf) return ERROR_INVALID_PARAMETER;
    if (infolevel != FSIL_ALLOC && infolevel != FSIL_VOLSER) return ERROR_INVALID_LEVEL;
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    const Drive* d = driveNumbered(table, disknum);
    if (!d) return ERROR_INVALID_DRIVE;
    struct statvfs sv {};
    // Runs for both levels, so an unready drive is reported before a short buffer.
    if (APIRET rc = statDrive(*d, sv); rc != NO_ERROR) return rc;
    if (infolevel == FSIL_VOLSER) return fillLabel(*d, table, sv, pBuf, cbBuf);
    if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    // statvfs counts blocks in f_frsize units; f_bsize stands in only when that is zero.
    FSALLOCATE a = allocationFrom(sv.f_frsize ? sv.f_frsize : sv.f_bsize, sv.f_blocks, sv.f_bavail,
                                  d->freeLimit, static_cast<ULONG>(sv.f_fsid));
    std::memcpy(pBuf, &a, sizeof a);
    return NO_ERROR;
}

APIRET DosQueryFSAttach(PCSZ pszDeviceName, ULONG ulOrdinal, ULONG ulFSAInfoLevel,
                        PFSQBUFFER2 pfsqb, PULONG pcbBuffLength) {
    if (!pcbBuffLength) return ERROR_INVALID_PARAMETER;
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    const Drive* d = nullptr;
    if (ulFSAInfoLevel == FSAIL_QUERYNAME) {
        // Each test guards the next read, so a short string is never read past its NUL. The cast
        // keeps bytes above 127 valid for isalpha.
        if (!pszDeviceName || !std::isalpha(static_cast<unsigned char>(pszDeviceName[0])) ||
            pszDeviceName[1] != ':' || pszDeviceName[2] != '\0')
            return ERROR_INVALID_PARAMETER;
        d = table.find(pszDeviceName[0]);
    } else if (ulFSAInfoLevel == FSAIL_DRVNUMBER) {
        // Refused here because driveNumbered would take 0 as the current drive.
        if (ulOrdinal == 0) return ERROR_INVALID_DRIVE;
        d = driveNumbered(table, ulOrdinal);
    } else {
        return ERROR_INVALID_LEVEL;
    }
    if (!d) return ERROR_INVALID_DRIVE;
    return fillAttach(*d, table, pfsqb, pcbBuffLength);
}

// There are no hard-error pop-ups to turn off or on: a failing drive query
// just returns its error.
APIRET DosError(ULONG error) {
    return error > (FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION) ? ERROR_INVALID_PARAMETER
                                                                : NO_ERROR;
}
