// File services that need no open handle.
#include <os2/bsedos.h>

#include "dos/errno_map.h"
#include "dos/handle_table.h"
#include "dos/host_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

using os2::dos::fromErrno;
using os2::dos::resolveHostName;

APIRET DosDelete(PCSZ pszFile) {
    if (!pszFile) return ERROR_INVALID_PARAMETER;
    auto name = resolveHostName(pszFile);
    if (!name) return *pszFile ? ERROR_INVALID_DRIVE : ERROR_FILE_NOT_FOUND;
    const std::string& path = name->path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
        // An open file stays, as on OS/2.
        if (os2::dos::HandleTable::instance().isOpen(st.st_dev, st.st_ino))
            return ERROR_SHARING_VIOLATION;
    }
    if (name->readOnly) return ERROR_WRITE_PROTECT;
    if (::unlink(path.c_str()) == 0) return NO_ERROR;
    int error = errno;
    if (error == ENOENT) {
        // A missing directory on the way is a path error, as on OS/2.
        auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0) {
            std::string dir = path.substr(0, slash);
            if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
        }
        return ERROR_FILE_NOT_FOUND;
    }
    return fromErrno(error, ERROR_ACCESS_DENIED);
}
