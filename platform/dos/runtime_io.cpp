// The runtime's unbuffered file calls on the platform's file handles.
#include <os2/rtio.h>

#include "dos/file_ops.h"

#include <cerrno>
#include <climits>
#include <limits>

using namespace os2::dos;

namespace {

// Sets errno and returns -1 for the caller to pass on. A failure that brought no host error
// becomes EIO, so errno is never left at 0.
int failedWith(int hostErrno) {
    errno = hostErrno ? hostErrno : EIO;
    return -1;
}

}  // namespace

int rt_open(const char* pszName, int oflag, int pmode) {
    FileOpen how;
    // The access mode is a value in the low two bits, not a set of flags, so the one unused
    // combination is refused with EINVAL.
    switch (oflag & 0x3) {
    case RT_O_RDONLY: how.openMode = OPEN_ACCESS_READONLY; break;
    case RT_O_WRONLY: how.openMode = OPEN_ACCESS_WRITEONLY; break;
    case RT_O_RDWR: how.openMode = OPEN_ACCESS_READWRITE; break;
    default: return failedWith(EINVAL);
    }
    how.openMode |= OPEN_SHARE_DENYNONE;
    how.createIfNew = (oflag & RT_O_CREAT) != 0;
    // RT_O_EXCL counts only together with RT_O_CREAT, and then wins over RT_O_TRUNC. Without
    // RT_O_CREAT it is ignored and an existing file is opened or replaced.
    if (how.createIfNew && (oflag & RT_O_EXCL))
        how.ifExists = FileOpen::IfExists::Fail;
    else
        how.ifExists =
            (oflag & RT_O_TRUNC) ? FileOpen::IfExists::Replace : FileOpen::IfExists::Open;
    how.append = (oflag & RT_O_APPEND) != 0;
    // Only the write bit of pmode matters: with it a new file gets 0666, without it 0444.
    how.createMode = (pmode & RT_S_IWRITE) ? 0666 : 0444;
    HFILE handle = 0;
    ULONG action = 0;
    int hostErrno = 0;
    if (openFile(pszName, how, handle, action, hostErrno) != NO_ERROR) return failedWith(hostErrno);
    return static_cast<int>(handle);
}

int64_t rt_lseek(int handle, int64_t offset, int origin) {
    // The origin goes to seekHandle as a plain cast, which is right only while both sets of
    // constants agree.
    static_assert(RT_SEEK_SET == FILE_BEGIN && RT_SEEK_CUR == FILE_CURRENT &&
                  RT_SEEK_END == FILE_END);
    if (origin < RT_SEEK_SET || origin > RT_SEEK_END) return failedWith(EINVAL);
    std::int64_t result = 0;
    int hostErrno = 0;
    APIRET rc = seekHandle(static_cast<HFILE>(handle), offset, static_cast<ULONG>(origin),
                           std::numeric_limits<std::int64_t>::max(), result, hostErrno);
    return rc == NO_ERROR ? result : failedWith(hostErrno);
}

int rt_read(int handle, void* buffer, unsigned count) {
    std::size_t got = 0;
    int hostErrno = 0;
    // The count is capped because the result is an int: a request for 3,000,000,000 bytes asks for
    // 2,147,483,647, and the caller sees a short read.
    APIRET rc = readHandle(static_cast<HFILE>(handle), buffer, count > INT_MAX ? INT_MAX : count,
                           got, hostErrno);
    // An error after some bytes arrived still returns those bytes; only a failure with nothing
    // read gives -1.
    if (rc != NO_ERROR && got == 0) return failedWith(hostErrno);
    return static_cast<int>(got);
}

int rt_write(int handle, const void* buffer, unsigned count) {
    std::size_t put = 0;
    int hostErrno = 0;
    APIRET rc = writeHandle(static_cast<HFILE>(handle), buffer, count > INT_MAX ? INT_MAX : count,
                            put, hostErrno);
    // As in rt_read, a partial write reports the bytes written, so the caller must compare the
    // result with count.
    if (rc != NO_ERROR && put == 0) return failedWith(hostErrno);
    return static_cast<int>(put);
}

int rt_close(int handle) {
    // closeHandle passes back no host error, so any failure is reported as EBADF.
    return closeHandle(static_cast<HFILE>(handle)) == NO_ERROR ? 0 : failedWith(EBADF);
}
