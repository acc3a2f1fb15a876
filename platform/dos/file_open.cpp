#include "dos/file_ops.h"

#include "dos/errno_map.h"
#include "dos/handle_table.h"
#include "dos/host_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace os2::dos {
namespace {

// A missing file's error: its directory missing is a path error.
APIRET missingFileError(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return ERROR_OPEN_FAILED;
    struct stat st {};
    std::string dir = path.substr(0, slash);
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_OPEN_FAILED
                                                                : ERROR_PATH_NOT_FOUND;
}

// Opens an existing regular file by way of an O_PATH descriptor, so that
// nothing else (a device, a FIFO, a link that may not be followed) is ever
// opened for reading or writing.
int openExisting(const std::string& path, int flags, bool follow) {
    UniqueFd at(::open(path.c_str(), O_PATH | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    if (!at) return -1;
    struct stat st {};
    if (::fstat(at.get(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : EACCES;
        return -1;
    }
    return ::open(("/proc/self/fd/" + std::to_string(at.get())).c_str(), flags);
}

APIRET failWith(int error, APIRET fallback, int& hostErrno) {
    hostErrno = error;
    if (error == ELOOP) return ERROR_ACCESS_DENIED;  // a symbolic link that may not be followed
    return fromErrno(error, fallback);
}

// An existing file opened, or a new one created exclusively; again if the
// file came or went in between.
APIRET openOrCreate(const HostName& name, const FileOpen& how, int flags, bool mayWrite,
                    UniqueFd& fd, ULONG& action, int& hostErrno) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (how.ifExists != FileOpen::IfExists::Fail) {
            fd.reset(openExisting(name.path, flags, !mayWrite));
            if (fd) {
                action = FILE_EXISTED;
                return NO_ERROR;
            }
            if (errno != ENOENT) return failWith(errno, ERROR_OPEN_FAILED, hostErrno);
            if (!how.createIfNew) {
                hostErrno = ENOENT;
                return missingFileError(name.path);
            }
        } else if (!how.createIfNew) {
            hostErrno = EINVAL;
            return ERROR_INVALID_PARAMETER;
        }
        if (name.readOnly) {
            hostErrno = EROFS;
            return ERROR_WRITE_PROTECT;
        }
        // O_EXCL: never through a symbolic link, never onto anything that is there.
        fd.reset(::open(name.path.c_str(), flags | O_CREAT | O_EXCL, how.createMode));
        if (fd) {
            action = FILE_CREATED;
            return NO_ERROR;
        }
        if (errno == ENOENT) {
            hostErrno = ENOENT;
            return ERROR_PATH_NOT_FOUND;
        }
        if (errno != EEXIST) return failWith(errno, ERROR_OPEN_FAILED, hostErrno);
        if (how.ifExists == FileOpen::IfExists::Fail) {
            hostErrno = EEXIST;
            return ERROR_OPEN_FAILED;
        }
    }
    return failWith(EAGAIN, ERROR_OPEN_FAILED, hostErrno);
}

}  // namespace

APIRET openFile(const char* os2Name, const FileOpen& how, HFILE& handle, ULONG& action,
                int& hostErrno) {
    hostErrno = 0;
    auto name = resolveHostName(os2Name);
    if (!name) {
        hostErrno = ENOENT;
        return os2Name && *os2Name ? ERROR_INVALID_DRIVE : ERROR_FILE_NOT_FOUND;
    }
    auto h = std::make_shared<OpenHandle>();
    if (!applyOpenMode(*h, how.openMode)) {
        hostErrno = EINVAL;
        return ERROR_INVALID_PARAMETER;
    }
    bool replaces = how.ifExists == FileOpen::IfExists::Replace;
    if (!h->writes && (replaces || how.initialSize > 0)) {
        hostErrno = EINVAL;
        return ERROR_INVALID_PARAMETER;  // cutting or sizing a file needs write access
    }
    if (name->readOnly && h->writes) {
        hostErrno = EROFS;
        return ERROR_WRITE_PROTECT;
    }

    int flags = O_CLOEXEC | O_NOCTTY |
                (h->reads && h->writes ? O_RDWR
                 : h->writes           ? O_WRONLY
                                       : O_RDONLY);
    if (how.openMode & OPEN_FLAGS_WRITE_THROUGH) flags |= O_DSYNC;
    if (how.append) flags |= O_APPEND;
    UniqueFd fd;
    action = 0;
    if (APIRET rc =
            openOrCreate(*name, how, flags, h->writes || how.createIfNew, fd, action, hostErrno);
        rc != NO_ERROR)
        return rc;

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failWith(errno, ERROR_OPEN_FAILED, hostErrno);
    if (how.openMode & OPEN_FLAGS_NO_CACHE) {
        // O_DIRECT where the file system has it; the cache otherwise.
        h->direct = ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_DIRECT) == 0;
    }
    h->objectDevice = st.st_dev;
    h->objectInode = st.st_ino;
    int rawFd = fd.get();
    h->fd = std::move(fd);
    // A file this call created goes again on failure, if the name still means it.
    auto discardCreated = [&] {
        struct stat now {};
        if (action == FILE_CREATED && ::lstat(name->path.c_str(), &now) == 0 &&
            now.st_ino == st.st_ino && now.st_dev == st.st_dev)
            ::unlink(name->path.c_str());
    };
    // Registered before the file is cut, so that a share mode of another handle protects it.
    if (APIRET rc = HandleTable::instance().add(h, handle); rc != NO_ERROR) {
        hostErrno = rc == ERROR_SHARING_VIOLATION ? EACCES : EMFILE;
        discardCreated();
        return rc;
    }
    if (action == FILE_EXISTED && replaces) action = FILE_TRUNCATED;
    bool sized = action == FILE_TRUNCATED || (action == FILE_CREATED && how.initialSize > 0);
    if (sized && ::ftruncate(rawFd, static_cast<off_t>(how.initialSize)) != 0) {
        int error = errno;
        HandleTable::instance().remove(handle, false);
        discardCreated();
        return failWith(error, ERROR_DISK_FULL, hostErrno);
    }
    return NO_ERROR;
}

}  // namespace os2::dos
