// The Control Program's file handles: files, volumes (DASD opens) and
// partitionable disks (IOCtl handles) in one numbering, from 3 up and below
// 0x1000 (the program marks disk handles with bit 0x1000). Share modes are
// checked here among this process's handles.
#pragma once

#include <os2/bsedos.h>

#include "dos/block_device.h"
#include "dos/unique_fd.h"

#include <sys/types.h>

#include <map>
#include <memory>
#include <mutex>

namespace os2::dos {

struct OpenHandle {
    enum class Kind { File, Volume, Disk, OemHelp };  // OemHelp: the device OEMHLP$

    Kind kind = Kind::File;
    std::mutex io;  // one request at a time on a handle
    // Files.
    UniqueFd fd;
    bool direct = false;  // O_DIRECT is set
    bool stream = false;  // a pipe end: a read takes what is there
    // Volumes and disks.
    std::unique_ptr<BlockDevice> device;
    std::uint64_t position = 0;  // of DosRead on a volume
    char drive = 0;              // a volume's letter
    // Share checks: the object and how this handle uses it.
    dev_t objectDevice = 0;
    ino_t objectInode = 0;
    bool reads = false, writes = false;
    bool deniesRead = false, deniesWrite = false;
};

class HandleTable {
public:
    static constexpr HFILE kFirst = 3;
    static constexpr HFILE kLimit = 0x1000;

    static HandleTable& instance();

    // ERROR_SHARING_VIOLATION when another handle's share mode forbids this
    // use of the same object or this one's forbids theirs.
    APIRET add(std::shared_ptr<OpenHandle> handle, HFILE& number);
    std::shared_ptr<OpenHandle> find(HFILE number) const;
    // Takes a file or volume handle (or, with `disk`, a disk handle) out of
    // the table; empty if there is none.
    std::shared_ptr<OpenHandle> remove(HFILE number, bool disk);
    bool isOpen(dev_t device, ino_t inode) const;

private:
    mutable std::mutex mutex_;
    std::map<HFILE, std::shared_ptr<OpenHandle>> handles_;
};

// Access and share bits of an open mode into the handle's share fields;
// false for a mode without a valid access or share value.
bool applyOpenMode(OpenHandle& h, ULONG openMode);

}  // namespace os2::dos
