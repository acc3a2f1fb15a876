// A block device (or an image file standing for one) opened for reading only.
// Reads bypass the page cache (O_DIRECT) through buffers aligned to the
// device's sector size, so that they measure the device; nothing is ever written.
#pragma once

#include <os2/os2def.h>

#include "dos/disk_geometry.h"
#include "dos/unique_fd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace os2::dos {

class BlockDevice {
public:
    // A block device, or with `allowImage` a regular file too. Read-only,
    // always. `geometry` stands in for the device's own (for tests: a disk
    // that claims more than the image holds).
    static APIRET open(const std::string& path, bool allowImage,
                       std::optional<DiskGeometry> geometry, std::unique_ptr<BlockDevice>& out);

    std::uint64_t size() const { return size_; }
    const DiskGeometry& geometry() const { return geometry_; }
    std::uint64_t hiddenSectors() const { return hiddenSectors_; }
    bool removable() const { return removable_; }
    bool direct() const { return direct_; }
    int fd() const { return fd_.get(); }

    // Size and geometry read again (a new medium).
    APIRET refresh();
    // `length` bytes at `offset`; `got` is short only at the end of the device.
    // A read moves a stepping test clock on by one step.
    APIRET read(std::uint64_t offset, void* buffer, std::size_t length, std::size_t& got);

    APIRET lock();
    APIRET unlock();

private:
    struct FreeAligned {
        void operator()(std::byte* p) const;
    };

    APIRET readRaw(std::uint64_t offset, std::byte* buffer, std::size_t length, std::size_t& got);
    // read() without its step of the test clock.
    APIRET readDirect(std::uint64_t offset, std::byte* buffer, std::size_t length,
                      std::size_t& got);

    UniqueFd fd_;
    bool image_ = false;
    bool direct_ = false;
    bool removable_ = false;
    std::size_t alignment_ = kSectorBytes;
    std::uint64_t size_ = 0;
    std::uint64_t hiddenSectors_ = 0;
    DiskGeometry geometry_;
    std::optional<DiskGeometry> declared_;
    std::unique_ptr<std::byte, FreeAligned> bounce_;
    std::size_t bounceSize_ = 0;
};

}  // namespace os2::dos
