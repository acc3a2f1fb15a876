/*
 * Keeps the process's open handles under numbers and decides whether a new one may share its
 * object with those already there. A handle's access and share bits are set by applyOpenMode, and
 * add then compares them with the other handles on the same device and inode. The map is guarded
 * by one mutex, while callers get shared pointers, so a handle that is removed lives on until its
 * last user lets go.
 */
#include "dos/handle_table.h"

namespace os2::dos {
namespace {

// Symmetric: each side's use is held against what the other denies, so the order of opening does
// not matter.
bool conflicts(const OpenHandle& a, const OpenHandle& b) {
    return (a.reads && b.deniesRead) || (a.writes && b.deniesWrite) || (b.reads && a.deniesRead) ||
           (b.writes && a.deniesWrite);
}

}  // namespace

HandleTable& HandleTable::instance() {
    // Never destroyed: a worker may still read while the process exits.
    static HandleTable* table = new HandleTable;
    return *table;
}

APIRET HandleTable::add(std::shared_ptr<OpenHandle> handle, HFILE& number) {
    std::lock_guard lock(mutex_);
    // Inode 0 marks a handle without a file identity, which is not checked for sharing.
    if (handle->objectInode != 0) {
        for (const auto& [n, other] : handles_)
            if (other->objectDevice == handle->objectDevice &&
                other->objectInode == handle->objectInode && conflicts(*handle, *other))
                return ERROR_SHARING_VIOLATION;
    }
    // The map is ordered, so the first gap is the lowest free number: with 3, 4 and 6 taken, the
    // result is 5.
    HFILE free = kFirst;
    for (const auto& entry : handles_) {
        if (entry.first != free) break;
        ++free;
    }
    if (free >= kLimit) return ERROR_TOO_MANY_OPEN_FILES;
    handles_.emplace(free, std::move(handle));
    number = free;
    return NO_ERROR;
}

std::shared_ptr<OpenHandle> HandleTable::find(HFILE number) const {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(number);
    return it == handles_.end() ? nullptr : it->second;
}

std::shared_ptr<OpenHandle> HandleTable::remove(HFILE number, bool disk) {
    std::lock_guard lock(mutex_);
    auto it = handles_.find(number);
    if (it == handles_.end() || (it->second->kind == OpenHandle::Kind::Disk) != disk)
        return nullptr;
    auto handle = std::move(it->second);
    handles_.erase(it);
    return handle;
}

bool HandleTable::isOpen(dev_t device, ino_t inode) const {
    std::lock_guard lock(mutex_);
    for (const auto& [n, h] : handles_)
        if (h->objectInode == inode && h->objectDevice == device) return true;
    return false;
}

// Bits are only ever set here, so the handle has to come with its share fields false.
bool applyOpenMode(OpenHandle& h, ULONG openMode) {
    switch (openMode & 0x7) {
    case OPEN_ACCESS_READONLY: h.reads = true; break;
    case OPEN_ACCESS_WRITEONLY: h.writes = true; break;
    case OPEN_ACCESS_READWRITE: h.reads = h.writes = true; break;
    default: return false;
    }
    switch (openMode & 0x70) {
    case OPEN_SHARE_DENYREADWRITE: h.deniesRead = h.deniesWrite = true; break;
    case OPEN_SHARE_DENYWRITE: h.deniesWrite = true; break;
    case OPEN_SHARE_DENYREAD: h.deniesRead = true; break;
    case OPEN_SHARE_DENYNONE: break;
    default: return false;
    }
    return true;
}

}  // namespace os2::dos
