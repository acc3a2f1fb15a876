/*
 * Maps an errno value to a return code in one switch; several values share a code, so errno cannot
 * be recovered from the result.
 */
#include "dos/errno_map.h"

#include <os2/bseerr.h>

#include <cerrno>

namespace os2::dos {

APIRET fromErrno(int error, APIRET fallback) {
    switch (error) {
    case 0: return NO_ERROR;
    // ENOENT does not tell a missing file from a missing directory on the way, so both give this
    // code; ERROR_PATH_NOT_FOUND is kept for ENOTDIR.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EINTR: return ERROR_INTERRUPT;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ESRCH: return ERROR_INVALID_PROCID;
    default: return fallback;
    }
}

}  // namespace os2::dos
