// DosOpen, DosRead, DosWrite, DosSetFilePtr and DosClose over the handle table.
#include "dos/drive_table.h"
#include "dos/errno_map.h"
#include "dos/file_ops.h"
#include "dos/handle_table.h"
#include "dos/oemhlp.h"
#include "dos/volume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <limits>

namespace os2::dos {
namespace {

// Stores the host's reason and passes rc through, so that an error path can set both in one return
// statement.
APIRET failed(int& hostErrno, int error, APIRET rc) {
    hostErrno = error;
    return rc;
}

// O_DIRECT wants buffer, length and position on this boundary.
constexpr std::uintptr_t kDirectAlignment = 4096;

// Runs `op` on the descriptor, through the cache when the request does not
// meet O_DIRECT's alignment.
template <class Op>
ssize_t directAware(OpenHandle& h, const void* buffer, std::size_t length, Op op) {
    if (!h.direct) return op();
    // The kernel's file position counts for alignment too, so it is asked for here. With position
    // 4096 and length 100 the length fails the test and the request goes through the cache. A
    // descriptor that cannot seek gives -1 and goes the same way.
    off_t pos = ::lseek(h.fd.get(), 0, SEEK_CUR);
    bool aligned = reinterpret_cast<std::uintptr_t>(buffer) % kDirectAlignment == 0 &&
                   length % kDirectAlignment == 0 && pos >= 0 &&
                   pos % static_cast<off_t>(kDirectAlignment) == 0;
    if (aligned) return op();
    // O_DIRECT belongs to the open file description, not to this one call, so it is taken off just
    // around op and then put back. The callers hold h.io meanwhile, which keeps other reads and
    // writes on this handle from running while the flag is off.
    int flags = ::fcntl(h.fd.get(), F_GETFL);
    ::fcntl(h.fd.get(), F_SETFL, flags & ~O_DIRECT);
    ssize_t n = op();
    // Restoring the flags may overwrite errno, and the callers still need the value op left.
    int error = errno;
    ::fcntl(h.fd.get(), F_SETFL, flags);
    errno = error;
    return n;
}

APIRET readFile(OpenHandle& h, std::byte* out, std::size_t length, std::size_t& got,
                int& hostErrno) {
    if (!h.reads) return failed(hostErrno, EBADF, ERROR_ACCESS_DENIED);
    // Each pass asks for the remainder only, and directAware checks alignment afresh, because a
    // short read can leave buffer, length and position off the boundary. Bytes already counted in
    // got stay counted when a later pass fails.
    while (got < length) {
        ssize_t n = directAware(h, out + got, length - got,
                                [&] { return ::read(h.fd.get(), out + got, length - got); });
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(hostErrno, errno, fromErrno(errno, ERROR_READ_FAULT));
        // The end of the file is no error: the caller sees NO_ERROR with got below length, or 0
        // when nothing was left.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
        // A stream hands over what its first successful read brought; looping on to fill the
        // buffer could block until more input comes.
        if (h.stream) break;
    }
    return NO_ERROR;
}

APIRET writeFile(OpenHandle& h, const std::byte* in, std::size_t length, std::size_t& put,
                 int& hostErrno) {
    if (!h.writes) return failed(hostErrno, EBADF, ERROR_ACCESS_DENIED);
    while (put < length) {
        ssize_t n = directAware(h, in + put, length - put,
                                [&] { return ::write(h.fd.get(), in + put, length - put); });
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(hostErrno, errno, fromErrno(errno, ERROR_WRITE_FAULT));
        // Zero bytes written for a non-zero length means no progress, so it is reported as a full
        // disk; going round again could loop forever.
        if (n == 0) return failed(hostErrno, ENOSPC, ERROR_DISK_FULL);
        put += static_cast<std::size_t>(n);
    }
    return NO_ERROR;
}

}  // namespace

APIRET openVolume(const char* os2Name, ULONG openMode, HFILE& handle, int& hostErrno) {
    hostErrno = EINVAL;
    // Exactly a letter and a colon are accepted: "C:" passes, "C:\" and "CD:" do not. The tests
    // run left to right and stop at the first mismatch, so nothing past the ending NUL is read.
    if (!os2Name || !std::isalpha(static_cast<unsigned char>(os2Name[0])) || os2Name[1] != ':' ||
        os2Name[2] != '\0')
        return ERROR_INVALID_PARAMETER;
    auto h = std::make_shared<OpenHandle>();
    if (!applyOpenMode(*h, openMode)) return ERROR_INVALID_PARAMETER;
    // A device is never opened for writing.
    if (h->writes) return failed(hostErrno, EACCES, ERROR_ACCESS_DENIED);
    // Held in a local for the whole function, because table and d both refer to what it gives
    // access to.
    auto current = DriveTable::current();
    const DriveTable& table = *current;
    const Drive* d = table.find(os2Name[0]);
    if (!d) return failed(hostErrno, ENOENT, ERROR_INVALID_DRIVE);
    VolumeInfo v = volumeOf(table, *d);
    if (v.devicePath.empty()) return failed(hostErrno, ENODEV, ERROR_NOT_SUPPORTED);
    if (APIRET rc = BlockDevice::open(v.devicePath, v.image, v.geometry, h->device); rc != NO_ERROR)
        return failed(hostErrno, EACCES, rc);
    struct stat st {};
    ::fstat(h->device->fd(), &st);
    h->kind = OpenHandle::Kind::Volume;
    h->drive = d->letter;
    // Device and inode identify the opened object in the handle table, as they do for ordinary
    // files.
    h->objectDevice = st.st_dev;
    h->objectInode = st.st_ino;
    hostErrno = 0;
    return HandleTable::instance().add(h, handle);
}

APIRET openOemHelp(ULONG openFlags, ULONG openMode, HFILE& handle) {
    // Only the low four bits, the action for an existing file, are compared here; the create bits
    // do not matter for a device that is there already.
    if ((openFlags & 0x0F) != OPEN_ACTION_OPEN_IF_EXISTS) return ERROR_ACCESS_DENIED;
    auto h = std::make_shared<OpenHandle>();
    if (!applyOpenMode(*h, openMode)) return ERROR_INVALID_PARAMETER;
    h->kind = OpenHandle::Kind::OemHelp;
    return HandleTable::instance().add(h, handle);
}

APIRET readHandle(HFILE handle, void* buffer, std::size_t length, std::size_t& got,
                  int& hostErrno) {
    // Cleared before any check, so DosRead can store the count whatever the outcome. EBADF
    // likewise stands ready for the early returns on an unsuitable handle.
    got = 0;
    hostErrno = EBADF;
    auto h = HandleTable::instance().find(handle);
    if (!h || h->kind == OpenHandle::Kind::Disk) return ERROR_INVALID_HANDLE;
    if (h->kind == OpenHandle::Kind::OemHelp) return ERROR_INVALID_FUNCTION;
    // A null buffer is accepted when length is 0, since nothing is then stored.
    if (length && !buffer) return failed(hostErrno, EFAULT, ERROR_INVALID_PARAMETER);
    // Covers both fetching the data and moving the position, so two threads reading one handle get
    // successive pieces, not the same one twice.
    std::lock_guard lock(h->io);
    hostErrno = 0;
    if (h->kind == OpenHandle::Kind::File)
        return readFile(*h, static_cast<std::byte*>(buffer), length, got, hostErrno);
    if (h->position >= h->device->size()) return NO_ERROR;  // the end of the volume
    APIRET rc = h->device->read(h->position, buffer, length, got);
    // Volumes keep their own position in the handle. It moves by the bytes delivered even when rc
    // reports an error, so the next read continues behind them.
    h->position += got;
    if (rc != NO_ERROR) hostErrno = EIO;
    return rc;
}

APIRET writeHandle(HFILE handle, const void* buffer, std::size_t length, std::size_t& put,
                   int& hostErrno) {
    put = 0;
    hostErrno = EBADF;
    auto h = HandleTable::instance().find(handle);
    if (!h) return ERROR_INVALID_HANDLE;
    // Volumes land here as well, in keeping with openVolume, which refuses any mode with write
    // access.
    if (h->kind != OpenHandle::Kind::File) return ERROR_WRITE_PROTECT;
    if (length && !buffer) return failed(hostErrno, EFAULT, ERROR_INVALID_PARAMETER);
    std::lock_guard lock(h->io);
    hostErrno = 0;
    return writeFile(*h, static_cast<const std::byte*>(buffer), length, put, hostErrno);
}

// Works out the absolute target first and moves only after every check has passed, so a refused
// seek leaves the position and result as they were. The lock spans both steps, as a relative seek
// depends on the position not changing in between.
APIRET seekHandle(HFILE handle, std::int64_t offset, ULONG method, std::int64_t limit,
                  std::int64_t& result, int& hostErrno) {
    hostErrno = EBADF;
    auto h = HandleTable::instance().find(handle);
    if (!h || h->kind == OpenHandle::Kind::Disk || h->kind == OpenHandle::Kind::OemHelp)
        return ERROR_INVALID_HANDLE;
    hostErrno = EINVAL;
    if (method > FILE_END) return ERROR_INVALID_FUNCTION;
    std::lock_guard lock(h->io);
    // Zero is already the right base for FILE_BEGIN; the other two methods replace it.
    std::int64_t base = 0;
    bool file = h->kind == OpenHandle::Kind::File;
    if (method == FILE_CURRENT) {
        base = file ? ::lseek(h->fd.get(), 0, SEEK_CUR) : static_cast<std::int64_t>(h->position);
    } else if (method == FILE_END) {
        struct stat st {};
        if (file && ::fstat(h->fd.get(), &st) != 0)
            return failed(hostErrno, errno, fromErrno(errno, ERROR_SEEK));
        base = file ? st.st_size : static_cast<std::int64_t>(h->device->size());
    }
    // Catches the -1 of lseek on a descriptor that cannot seek, with errno still set by that call.
    if (base < 0) return failed(hostErrno, errno, ERROR_SEEK);
    // base is not negative here, so adding a negative offset cannot overflow; for a positive one
    // the room is tested by subtraction before the sum is formed. Base 100 with offset -101 gives
    // ERROR_NEGATIVE_SEEK.
    if ((offset < 0 && base + offset < 0) ||
        (offset > 0 && base > std::numeric_limits<std::int64_t>::max() - offset))
        return offset < 0 ? ERROR_NEGATIVE_SEEK : ERROR_SEEK;
    std::int64_t target = base + offset;
    // With limit 100, base 90 and offset 20 the target 110 is refused before anything moves.
    if (target > limit) return failed(hostErrno, EOVERFLOW, ERROR_SEEK);
    if (file && ::lseek(h->fd.get(), target, SEEK_SET) < 0)
        return failed(hostErrno, errno, fromErrno(errno, ERROR_SEEK));
    // A volume position may lie past the end; readHandle then returns no bytes and NO_ERROR.
    if (!file) h->position = static_cast<std::uint64_t>(target);
    result = target;
    hostErrno = 0;
    return NO_ERROR;
}

APIRET closeHandle(HFILE handle) {
    return HandleTable::instance().remove(handle, false) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

}  // namespace os2::dos

using namespace os2::dos;

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
    if (!phf || !pulAction || !pszFileName) return ERROR_INVALID_PARAMETER;
    if (peaop2) return ERROR_NOT_SUPPORTED;  // no extended attributes here
    if (fsOpenMode > 0xFFFF || fsOpenFlags > 0xFF || (ulAttribute & FILE_DIRECTORY))
        return ERROR_INVALID_PARAMETER;
    int hostErrno = 0;
    HFILE handle = 0;
    // Tested ahead of the DASD flag, so the device name wins even when that flag is set. The
    // results are stored only on success, here and in the branches below.
    if (oemhlp::isDeviceName(pszFileName)) {
        APIRET rc = openOemHelp(fsOpenFlags, fsOpenMode, handle);
        if (rc == NO_ERROR) {
            *phf = handle;
            *pulAction = FILE_EXISTED;
        }
        return rc;
    }
    if (fsOpenMode & OPEN_FLAGS_DASD) {
        // Compares all the flags, unlike openOemHelp, so asking to create a volume is refused as
        // well.
        if (fsOpenFlags != OPEN_ACTION_OPEN_IF_EXISTS) return ERROR_ACCESS_DENIED;
        APIRET rc = openVolume(pszFileName, fsOpenMode, handle, hostErrno);
        if (rc == NO_ERROR) {
            *phf = handle;
            *pulAction = FILE_EXISTED;
        }
        return rc;
    }
    FileOpen how;
    // The low four bits say what to do with an existing file, the next four what to do with a
    // missing one. For example 0x12 is replace (0x02) plus create (0x10). Unlisted values in
    // either half are refused.
    switch (fsOpenFlags & 0x0F) {
    case OPEN_ACTION_FAIL_IF_EXISTS: how.ifExists = FileOpen::IfExists::Fail; break;
    case OPEN_ACTION_OPEN_IF_EXISTS: how.ifExists = FileOpen::IfExists::Open; break;
    case OPEN_ACTION_REPLACE_IF_EXISTS: how.ifExists = FileOpen::IfExists::Replace; break;
    default: return ERROR_INVALID_PARAMETER;
    }
    switch (fsOpenFlags & 0xF0) {
    case OPEN_ACTION_FAIL_IF_NEW: how.createIfNew = false; break;
    case OPEN_ACTION_CREATE_IF_NEW: how.createIfNew = true; break;
    default: return ERROR_INVALID_PARAMETER;
    }
    how.openMode = fsOpenMode;
    how.initialSize = cbFile;
    // The mode affects later opens only: the handle that creates a read-only file can still write
    // to it.
    how.createMode = (ulAttribute & FILE_READONLY) ? 0444 : 0666;
    ULONG action = 0;
    APIRET rc = openFile(pszFileName, how, handle, action, hostErrno);
    if (rc == NO_ERROR) {
        *phf = handle;
        *pulAction = action;
    }
    return rc;
}

APIRET DosRead(HFILE hf, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
    if (!pcbActual) return ERROR_INVALID_PARAMETER;
    std::size_t got = 0;
    int hostErrno = 0;
    APIRET rc = readHandle(hf, pBuffer, cbRead, got, hostErrno);
    *pcbActual = static_cast<ULONG>(got);
    return rc;
}

APIRET DosWrite(HFILE hf, const void* pBuffer, ULONG cbWrite, PULONG pcbActual) {
    if (!pcbActual) return ERROR_INVALID_PARAMETER;
    std::size_t put = 0;
    int hostErrno = 0;
    APIRET rc = writeHandle(hf, pBuffer, cbWrite, put, hostErrno);
    *pcbActual = static_cast<ULONG>(put);
    return rc;
}

APIRET DosSetFilePtr(HFILE hf, LONG ib, ULONG method, PULONG pibActual) {
    if (!pibActual) return ERROR_INVALID_PARAMETER;
    std::int64_t result = 0;
    int hostErrno = 0;
    // The largest ULONG as limit guarantees that the cast below loses nothing.
    APIRET rc = seekHandle(hf, ib, method, std::numeric_limits<ULONG>::max(), result, hostErrno);
    if (rc == NO_ERROR) *pibActual = static_cast<ULONG>(result);
    return rc;
}

APIRET DosSetFilePtrL(HFILE hf, LONGLONG ib, ULONG method, PLONGLONG pibActual) {
    if (!pibActual) return ERROR_INVALID_PARAMETER;
    std::int64_t result = 0;
    int hostErrno = 0;
    // This limit refuses nothing by itself; the overflow test in seekHandle is what bounds the
    // 64-bit result.
    APIRET rc =
        seekHandle(hf, ib, method, std::numeric_limits<std::int64_t>::max(), result, hostErrno);
    if (rc == NO_ERROR) *pibActual = result;
    return rc;
}

APIRET DosClose(HFILE hf) { return closeHandle(hf); }
