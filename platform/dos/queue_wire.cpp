/*
 * Moves fixed-size queue messages over a Unix packet socket, each with at most one descriptor
 * beside it, and works out where the sockets of queues live. sendWire and receiveWire are
 * counterparts: one message is one packet, so a wrong size or magic number is enough to reject it.
 * queueDirectory picks and checks the directory under which queueSocketPath then places a queue's
 * socket.
 */
#include "dos/queue_wire.h"

#include "dos/name_codec.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace os2::dos {
namespace {

bool safeDirectory(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link to a directory is refused. No group or other bit may
    // be set: 0700 passes, 0750 leaves 050 and fails.
    if (lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

bool ownedDirectory(const char* path) {
    struct stat st {};
    return path && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == geteuid();
}

}  // namespace

// Returns 0 or a positive errno, unlike receiveWire, which negates it. A negative passFd sends the
// message alone.
int sendWire(int socket, const WireMessage& message, int passFd) {
    iovec iov{const_cast<WireMessage*>(&message), sizeof message};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))]{};
    if (passFd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* cmsg = CMSG_FIRSTHDR(&msg);
        cmsg->cmsg_level = SOL_SOCKET;
        cmsg->cmsg_type = SCM_RIGHTS;
        cmsg->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(cmsg), &passFd, sizeof(int));
    }
    for (;;) {
        // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE, which by default ends the
        // process.
        ssize_t sent = sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(sizeof message)) return 0;
        if (sent < 0 && errno == EINTR) continue;
        return sent < 0 ? errno : EMSGSIZE;
    }
}

// Returns 1 for a message, 0 when the peer has closed, otherwise a negative errno. Descriptors are
// gathered before the size check, so those of a bad packet are closed too.
int receiveWire(int socket, WireMessage& message, UniqueFd& passedFd) {
    passedFd.reset();
    iovec iov{&message, sizeof message};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 4)]{};
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t got;
    do {
        got = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return -errno;
    for (cmsghdr* cmsg = CMSG_FIRSTHDR(&msg); cmsg; cmsg = CMSG_NXTHDR(&msg, cmsg)) {
        if (cmsg->cmsg_level != SOL_SOCKET || cmsg->cmsg_type != SCM_RIGHTS) continue;
        std::size_t n = (cmsg->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < n; ++i) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(cmsg) + i * sizeof(int), sizeof fd);
            if (i == 0 && !passedFd)
                passedFd.reset(fd);
            else
                close(fd);
        }
    }
    if (got == 0) return 0;
    if (got != static_cast<ssize_t>(sizeof message) || (msg.msg_flags & MSG_TRUNC) ||
        message.magic != WireMessage::kMagic) {
        passedFd.reset();
        return -EPROTO;
    }
    // A descriptor lost on the way (the receiver had none free) leaves the
    // message whole: it arrives without its block.
    if (msg.msg_flags & MSG_CTRUNC) passedFd.reset();
    return 1;
}

std::optional<std::string> queueDirectory(bool create) {
    std::string dir;
    if (const char* forced = std::getenv("KORVEX_QUEUE_DIR"); forced && *forced) {
        if (forced[0] != '/') return std::nullopt;
        dir = forced;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); ownedDirectory(runtime)) {
        dir = std::string(runtime) + "/korvex-queues";
    } else {
        dir = "/tmp/korvex-queues-" + std::to_string(geteuid());
    }
    // The result is ignored: the directory may exist already, and the check below decides either
    // way.
    if (create) mkdir(dir.c_str(), 0700);
    if (!safeDirectory(dir)) return std::nullopt;
    return dir;
}

std::optional<std::string> queueSocketPath(const std::string& directory,
                                           const std::string& upperName) {
    // One byte is kept for the terminating zero. With the 108 bytes of Linux, a 20-character
    // directory makes fixed 23 and leaves 84 for the encoded name.
    constexpr std::size_t kPathMax = sizeof(sockaddr_un::sun_path) - 1;
    std::size_t fixed = directory.size() + 3;  // "/q-"
    if (fixed + 18 > kPathMax) return std::nullopt;
    return directory + "/q-" + encodeName(upperName, kPathMax - fixed);
}

}  // namespace os2::dos
