// DosCreatePipe and DosDupHandle. Pipe ends are file handles of the handle
// table; handles 0, 1 and 2 are the process's own standard descriptors, so
// that what is duplicated there is what a started program inherits.
#include "dos/errno_map.h"
#include "dos/handle_table.h"

#include <os2/bsedos.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace os2::dos {
namespace {

constexpr HFILE kStandardHandles = 3;  // 0 input, 1 output, 2 error

std::shared_ptr<OpenHandle> streamHandle(int fd) {
    auto h = std::make_shared<OpenHandle>();
    h->fd.reset(fd);
    h->stream = true;
    const int mode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
    h->reads = mode == O_RDONLY || mode == O_RDWR;
    h->writes = mode == O_WRONLY || mode == O_RDWR;
    return h;
}

// The host descriptor behind a handle, or -1. A table entry is held while
// its descriptor is used.
int descriptorOf(HFILE handle, std::shared_ptr<OpenHandle>& keep) {
    if (handle < kStandardHandles) return static_cast<int>(handle);
    keep = HandleTable::instance().find(handle);
    if (!keep || keep->kind != OpenHandle::Kind::File) return -1;
    return keep->fd.get();
}

}  // namespace
}  // namespace os2::dos

using namespace os2::dos;

APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG) {
    if (!phfRead || !phfWrite) return ERROR_INVALID_PARAMETER;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return fromErrno(errno, ERROR_TOO_MANY_OPEN_FILES);
    HFILE r = 0, w = 0;
    auto readEnd = streamHandle(fds[0]);
    auto writeEnd = streamHandle(fds[1]);
    if (APIRET rc = HandleTable::instance().add(readEnd, r); rc != NO_ERROR) return rc;
    if (APIRET rc = HandleTable::instance().add(writeEnd, w); rc != NO_ERROR) {
        HandleTable::instance().remove(r, false);
        return rc;
    }
    *phfRead = r;
    *phfWrite = w;
    return NO_ERROR;
}

APIRET DosDupHandle(HFILE hFile, PHFILE pHfile) {
    if (!pHfile) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<OpenHandle> source;
    const int from = descriptorOf(hFile, source);
    if (from < 0 || ::fcntl(from, F_GETFD) < 0) return ERROR_INVALID_HANDLE;
    const HFILE target = *pHfile;

    if (target == 0xFFFFFFFFUL) {
        const int fd = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return fromErrno(errno, ERROR_TOO_MANY_OPEN_FILES);
        HFILE made = 0;
        if (APIRET rc = HandleTable::instance().add(streamHandle(fd), made); rc != NO_ERROR)
            return rc;
        *pHfile = made;
        return NO_ERROR;
    }
    if (target < kStandardHandles) {
        // Left inheritable: started programs get it as their own.
        if (from != static_cast<int>(target) && ::dup2(from, static_cast<int>(target)) < 0)
            return fromErrno(errno, ERROR_INVALID_TARGET_HANDLE);
        return NO_ERROR;
    }
    // An open handle of the table becomes a duplicate; the old one is closed.
    std::shared_ptr<OpenHandle> old = HandleTable::instance().find(target);
    if (!old || old->kind != OpenHandle::Kind::File) return ERROR_INVALID_TARGET_HANDLE;
    if (old == source) return NO_ERROR;
    const int fd = ::fcntl(from, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return fromErrno(errno, ERROR_TOO_MANY_OPEN_FILES);
    std::shared_ptr<OpenHandle> made = streamHandle(fd);
    std::lock_guard lock(old->io);
    old->fd = std::move(made->fd);
    old->direct = false;
    old->stream = true;
    old->reads = made->reads;
    old->writes = made->writes;
    old->deniesRead = old->deniesWrite = false;
    old->objectDevice = 0;
    old->objectInode = 0;
    return NO_ERROR;
}
