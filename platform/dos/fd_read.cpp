/*
 * Reads files and lists directories through plain descriptors, folding errno into a few statuses.
 * readFileAt opens a file and leaves the loop to readFd, while openDirAt yields the kind of
 * descriptor listDir takes. The readers clear their output first, so after a failure it holds just
 * what arrived before the error.
 */
#include "dos/fd_read.h"

#include "dos/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace os2::dos::proc {

ReadStatus statusOfErrno(int error) {
    switch (error) {
    case ENOENT:
    // A read in /proc gives ESRCH once the process has ended, even though the open succeeded.
    case ESRCH:
    case ENOTDIR: return ReadStatus::Gone;
    case EACCES:
    case EPERM: return ReadStatus::Denied;
    default: return ReadStatus::Failed;
    }
}

ReadStatus readFd(int fd, std::string& out, bool shortReadEnds) {
    out.clear();
    char chunk[16384];
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return statusOfErrno(errno);
        if (n == 0) return ReadStatus::Ok;
        out.append(chunk, static_cast<size_t>(n));
        // With shortReadEnds, 300 bytes end the loop at once, but a full chunk still needs another
        // read.
        if (shortReadEnds && static_cast<size_t>(n) < sizeof chunk) return ReadStatus::Ok;
    }
}

ReadStatus readFileAt(int dirfd, const char* name, std::string& out, bool shortReadEnds) {
    out.clear();
    UniqueFd fd(::openat(dirfd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd) return statusOfErrno(errno);
    return readFd(fd.get(), out, shortReadEnds);
}

int openDirAt(int dirfd, const char* name, ReadStatus* status) {
    int fd = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        *status = statusOfErrno(errno);
    else
        *status = ReadStatus::Ok;
    // The caller owns this descriptor and has to close it.
    return fd;
}

ReadStatus listDir(int dirfd, std::vector<std::string>& names) {
    names.clear();
    alignas(8) char buf[16384];
    while (true) {
        long n = ::syscall(SYS_getdents64, dirfd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return statusOfErrno(errno);
        if (n == 0) return ReadStatus::Ok;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const dirent64*>(buf + at);
            const char* name = d->d_name;
            if (!(name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))))
                names.emplace_back(name);
            // Records differ in length, so only d_reclen leads to the next one.
            at += d->d_reclen;
        }
    }
}

}  // namespace os2::dos::proc
