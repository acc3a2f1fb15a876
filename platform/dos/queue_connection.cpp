/*
 * Lets a writer reach a queue held by another process through a Unix socket. connect derives the
 * socket path from the queue name, checks who listens there and keeps that process id. write turns
 * an element into one packet with its memory attached as a descriptor, while count sends a query
 * and waits for the answer. alive, write and count take the same mutex around the socket, so
 * several threads may share one connection.
 */
#include "dos/queue_connection.h"

#include "dos/memory_table.h"
#include "dos/queue_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace os2::dos {
namespace {

constexpr int kReplyTimeoutMs = 5000;

APIRET sendError(int error) {
    switch (error) {
    case ENOBUFS:
    case ENOMEM: return ERROR_QUE_NO_MEMORY;
    default: return ERROR_QUE_INVALID_HANDLE;  // the owner has gone
    }
}

}  // namespace

APIRET QueueConnection::connect(const std::string& upperName,
                                std::shared_ptr<QueueConnection>& out) {
    auto dir = queueDirectory(false);
    if (!dir) return ERROR_QUE_NAME_NOT_EXIST;
    auto path = queueSocketPath(*dir, upperName);
    if (!path) return ERROR_QUE_NAME_NOT_EXIST;
    UniqueFd fd(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    if (!fd) return ERROR_QUE_NO_MEMORY;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Relies on queueSocketPath having kept the path, with its terminating zero, within sun_path.
    std::memcpy(addr.sun_path, path->c_str(), path->size() + 1);
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return ERROR_QUE_NAME_NOT_EXIST;
    // On the connecting side these are the credentials taken when the other process called listen,
    // so the pid names the queue's owner.
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return ERROR_QUE_NAME_NOT_EXIST;
    // A listener under another user is refused, root excepted.
    if (cred.uid != geteuid() && cred.uid != 0) return ERROR_QUE_PROC_NO_ACCESS;
    out.reset(new QueueConnection(std::move(fd), static_cast<PID>(cred.pid)));
    return NO_ERROR;
}

bool QueueConnection::alive() {
    std::lock_guard lock(mutex_);
    // POLLRDHUP has to be asked for; the other flags checked below are reported regardless. The
    // timeout of 0 makes this a look, not a wait.
    pollfd p{fd_.get(), POLLRDHUP, 0};
    if (poll(&p, 1, 0) < 0) return false;
    return !(p.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL));
}

APIRET QueueConnection::write(ULONG request, ULONG cbData, void* data, ULONG priority) {
    WireMessage message;
    message.kind = WireKind::Element;
    message.request = request;
    message.cbData = cbData;
    message.priority = priority;
    message.address = reinterpret_cast<std::uintptr_t>(data);

    UniqueFd block;
    if (data) {
        MemoryTable& table = MemoryTable::instance();
        if (auto view = table.viewFor(data, static_cast<pid_t>(owner_))) {
            // Given to the owner: it maps the very same pages.
            message.blockBase = view->base;
            message.blockSize = view->size;
            message.allocFlags = view->allocFlags;
            message.grantFlags = view->grantFlags;
            block = std::move(view->fd);
        } else {
            // Memory the owner may not see: it gets a copy of the bytes the
            // length names (its magnitude: a negative length is a mark).
            auto signedLength = static_cast<LONG>(cbData);
            // Widened before the negation, so the lowest 32-bit value has a magnitude too. A
            // length of 0xFFFFFFF0 is -16 and names 16 bytes.
            std::size_t bytes = signedLength < 0
                                    ? static_cast<std::size_t>(-static_cast<int64_t>(signedLength))
                                    : static_cast<std::size_t>(signedLength);
            if (auto copy = table.copyToSealedFile(data, bytes)) {
                message.blockBase = message.address;
                message.blockSize = bytes;
                message.grantFlags = PAG_READ | PAG_WRITE;
                block = std::move(*copy);
            }
        }
        message.hasBlock = block.valid() ? 1 : 0;
    }
    // Locked only for the send; the view or copy is prepared outside the lock.
    std::lock_guard lock(mutex_);
    int error = sendWire(fd_.get(), message, block.get());
    return error ? sendError(error) : NO_ERROR;
}

APIRET QueueConnection::count(ULONG* entries) {
    // Held across query and reply, so another thread's count cannot take this answer.
    std::lock_guard lock(mutex_);
    WireMessage query;
    query.kind = WireKind::QueryCount;
    if (int error = sendWire(fd_.get(), query, -1)) return sendError(error);
    pollfd p{fd_.get(), POLLIN, 0};
    if (poll(&p, 1, kReplyTimeoutMs) <= 0) return ERROR_QUE_INVALID_HANDLE;
    WireMessage reply;
    UniqueFd ignored;
    if (receiveWire(fd_.get(), reply, ignored) != 1 || reply.kind != WireKind::CountReply)
        return ERROR_QUE_INVALID_HANDLE;
    *entries = static_cast<ULONG>(reply.count);
    return NO_ERROR;
}

}  // namespace os2::dos
