/*
 * Opens a disk or image file, works out its size and geometry, and serves byte ranges from it at
 * any offset. open checks what kind of file it got and then has refresh fill in size, alignment
 * and geometry before handing the object out. read clamps a range to that size and passes it to
 * readDirect, which calls readRaw directly or by way of the bounce buffer. Size, geometry and
 * bounce buffer are shared without a lock here, so refresh and read must not overlap on one
 * object.
 */
#include "dos/block_device.h"

#include "dos/clock.h"
#include "dos/disk_table.h"
#include "dos/errno_map.h"
#include "dos/test_clock.h"

#include <os2/bseerr.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/hdreg.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace os2::dos {
namespace {

// Image files: aligned to the largest sector size in use, whatever disk holds them.
constexpr std::size_t kImageAlignment = 4096;
// Reads through the bounce buffer go in pieces of at most this size.
constexpr std::size_t kBounceLimit = 1 << 20;

std::uint64_t roundUp(std::uint64_t v, std::uint64_t a) { return (v + a - 1) / a * a; }

}  // namespace

// Device values count as a pair: if either is zero, both come from the size. 1,032,192 sectors are
// exactly 1024 cylinders of 16 heads and 63 sectors, so 16 heads stay; one sector more gives 32
// heads and 512 cylinders.
DiskGeometry geometryFor(std::uint64_t sectors, unsigned deviceHeads, unsigned deviceSectors) {
    DiskGeometry g;
    if (deviceHeads && deviceSectors) {
        g.heads = deviceHeads;
        g.sectorsPerTrack = deviceSectors;
    } else {
        g.sectorsPerTrack = 63;
        g.heads = 255;
        for (std::uint32_t h : {16u, 32u, 64u, 128u}) {
            if (sectors <= 1024ull * h * 63) {
                g.heads = h;
                break;
            }
        }
    }
    std::uint64_t perCylinder = std::uint64_t{g.heads} * g.sectorsPerTrack;
    if (sectors < perCylinder) {
        // Less than one cylinder: one head, one track as long as it can be.
        g.heads = 1;
        // 1000 sectors are fewer than 16 * 63 = 1008, so they become 1 head, 63 sectors and 15
        // cylinders. Zero sectors make the track length zero, hence the test before the division
        // below.
        g.sectorsPerTrack = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, 63));
        perCylinder = g.sectorsPerTrack;
    }
    std::uint64_t cylinders = perCylinder ? sectors / perCylinder : 0;
    g.cylinders = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(cylinders, std::numeric_limits<std::uint32_t>::max()));
    return g;
}

// The buffer comes from posix_memalign, which pairs with free, not delete.
void BlockDevice::FreeAligned::operator()(std::byte* p) const { std::free(p); }

APIRET BlockDevice::open(const std::string& path, bool allowImage,
                         std::optional<DiskGeometry> geometry, std::unique_ptr<BlockDevice>& out) {
    // O_NONBLOCK keeps the open from waiting, since what the path names is known only after fstat.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    UniqueFd fd(::open(path.c_str(), flags | O_DIRECT));
    // Taken before the retry, so that a descriptor from the second open does not count as direct.
    bool direct = fd.valid();
    if (!fd && errno == EINVAL)
        fd.reset(::open(path.c_str(), flags));  // no O_DIRECT on this file system
    if (!fd) return fromErrno(errno, ERROR_OPEN_FAILED);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fromErrno(errno, ERROR_OPEN_FAILED);
    bool isImage = S_ISREG(st.st_mode);
    if (!S_ISBLK(st.st_mode) && !(allowImage && isImage)) return ERROR_ACCESS_DENIED;
    if (!isImage && !direct) return ERROR_NOT_SUPPORTED;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

    auto dev = std::unique_ptr<BlockDevice>(new BlockDevice());
    dev->fd_ = std::move(fd);
    dev->image_ = isImage;
    dev->direct_ = direct;
    dev->declared_ = geometry;
    if (!isImage) {
        dev->removable_ = isRemovable(st.st_rdev);
        dev->hiddenSectors_ = partitionStart(st.st_rdev);
    }
    if (APIRET rc = dev->refresh(); rc != NO_ERROR) return rc;
    // Assigned last: on failure the caller's pointer stays as it was.
    out = std::move(dev);
    return NO_ERROR;
}

APIRET BlockDevice::refresh() {
    unsigned heads = 0, sectors = 0;
    if (image_) {
        struct stat st {};
        if (::fstat(fd_.get(), &st) != 0) return fromErrno(errno, ERROR_NOT_READY);
        size_ = static_cast<std::uint64_t>(st.st_size);
        alignment_ = kImageAlignment;
    } else {
        std::uint64_t bytes = 0;
        int logical = 0;
        if (::ioctl(fd_.get(), BLKGETSIZE64, &bytes) != 0) return fromErrno(errno, ERROR_NOT_READY);
        size_ = bytes;
        // A failed query, or an answer below 512, falls back to 512.
        alignment_ = ::ioctl(fd_.get(), BLKSSZGET, &logical) == 0 &&
                             logical >= static_cast<int>(kSectorBytes)
                         ? static_cast<std::size_t>(logical)
                         : kSectorBytes;
        hd_geometry hd{};
        if (::ioctl(fd_.get(), HDIO_GETGEO, &hd) == 0) {
            heads = hd.heads;
            sectors = hd.sectors;
        }
    }
    // One request can carry at most 64 sectors of a track.
    if (sectors > 64) heads = sectors = 0;
    // A declared geometry leaves size_ alone, so it can name sectors that read then refuses.
    geometry_ = declared_ ? *declared_ : geometryFor(size_ / kSectorBytes, heads, sectors);
    return NO_ERROR;
}

// pread may deliver less than asked, so this loops until the range is full or the end is reached.
// The end is not an error: the caller sees it as a short got.
APIRET BlockDevice::readRaw(std::uint64_t offset, std::byte* buffer, std::size_t length,
                            std::size_t& got) {
    got = 0;
    while (got < length) {
        ssize_t n =
            ::pread(fd_.get(), buffer + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_READ_FAULT;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return NO_ERROR;
}

APIRET BlockDevice::read(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got) {
    // On a stepping test clock a read takes one step, as a reading does, so
    // that a window measured in reads ends.
    if (test_clock::installed()) monotonicNanos();
    got = 0;
    if (offset >= size_) return length ? ERROR_SECTOR_NOT_FOUND : NO_ERROR;
    // offset is below size_ here, so the subtraction cannot wrap.
    length = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - offset));
    return readDirect(offset, static_cast<std::byte*>(buffer), length, got);
}

APIRET BlockDevice::readDirect(std::uint64_t offset, std::byte* out, std::size_t length,
                               std::size_t& got) {
    got = 0;
    // O_DIRECT wants memory address, file offset and length aligned; one odd value sends the read
    // through the bounce buffer.
    const std::size_t a = alignment_;
    bool aligned =
        reinterpret_cast<std::uintptr_t>(out) % a == 0 && offset % a == 0 && length % a == 0;
    if (!direct_ || aligned) return readRaw(offset, out, length, got);

    // Through an aligned buffer, in pieces.
    while (got < length) {
        // With 4096-byte alignment, 512 bytes at offset 4608 give start 4096, skip 512 and span
        // 4096: one whole block is read and its second sector copied out.
        std::uint64_t start = (offset + got) / a * a;
        std::size_t skip = static_cast<std::size_t>(offset + got - start);
        std::size_t want = std::min(length - got, kBounceLimit - a);
        std::size_t span = static_cast<std::size_t>(roundUp(skip + want, a));
        // The buffer only grows and is kept for later reads. Its old contents can go, as each
        // piece is read afresh.
        if (span > bounceSize_) {
            void* p = nullptr;
            if (posix_memalign(&p, std::max<std::size_t>(a, 4096), span) != 0)
                return ERROR_NOT_ENOUGH_MEMORY;
            bounce_.reset(static_cast<std::byte*>(p));
            bounceSize_ = span;
        }
        std::size_t n = 0;
        if (APIRET rc = readRaw(start, bounce_.get(), span, n); rc != NO_ERROR) return rc;
        // The device ended before the first wanted byte; got tells how far the copy came.
        if (n <= skip) break;
        std::size_t take = std::min(want, n - skip);
        std::memcpy(out + got, bounce_.get() + skip, take);
        got += take;
        if (n < span) break;
    }
    return NO_ERROR;
}

// flock is advisory and belongs to this open file: it keeps out others that call flock on the same
// file, even in this process, but stops no reads. LOCK_NB makes a conflict return at once.
APIRET BlockDevice::lock() {
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) return NO_ERROR;
    return errno == EWOULDBLOCK ? ERROR_DRIVE_LOCKED : fromErrno(errno, ERROR_GEN_FAILURE);
}

APIRET BlockDevice::unlock() {
    return ::flock(fd_.get(), LOCK_UN) == 0 ? NO_ERROR : fromErrno(errno, ERROR_GEN_FAILURE);
}

}  // namespace os2::dos
