/*
 * Owns a named queue: binds a Unix socket for it, keeps the elements in a deque and serves local
 * calls and remote writers alike. Remote packets travel from run through receive to push, the same
 * insertion point write uses, and read takes elements from the front. The mutex guards the deque
 * and closed_; the client list and the accept pause belong to the I/O thread alone. create has the
 * socket listening before the constructor starts that thread, and close stops the thread before it
 * resets the listener and discards what is queued.
 */
#include "dos/queue_server.h"

#include "dos/memory_table.h"
#include "dos/queue_wire.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace os2::dos {
namespace {

constexpr ULONG kMaxElementPriority = 15;

sockaddr_un socketAddress(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return addr;
}

// Someone is listening on path.
bool listening(const std::string& path) {
    UniqueFd probe(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un addr = socketAddress(path);
    return probe && connect(probe.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool acceptablePeer(uid_t uid) { return uid == geteuid() || uid == 0; }

}  // namespace

APIRET QueueServer::create(const std::string& upperName, ULONG order,
                           std::shared_ptr<QueueServer>& out) {
    auto dir = queueDirectory(true);
    if (!dir) return ERROR_ACCESS_DENIED;
    auto path = queueSocketPath(*dir, upperName);
    if (!path) return ERROR_QUE_INVALID_NAME;

    // One creator at a time in this directory.
    UniqueFd dirLock(open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Held until create returns, past listen: between bind and listen a connect is refused, so a
    // second creator would take the new socket for a dead one and unlink it.
    if (!dirLock || flock(dirLock.get(), LOCK_EX) != 0) return ERROR_QUE_UNABLE_TO_INIT;

    // Non-blocking: a connection gone before accept must not stop the I/O thread.
    UniqueFd listener(socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener) return ERROR_QUE_NO_MEMORY;
    sockaddr_un addr = socketAddress(*path);
    if (bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno != EADDRINUSE) return ERROR_QUE_UNABLE_TO_INIT;
        if (listening(*path)) return ERROR_QUE_DUPLICATE;
        unlink(path->c_str());  // left behind by an owner that died
        if (bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            return ERROR_QUE_UNABLE_TO_INIT;
    }
    struct stat st {};
    if (listen(listener.get(), 64) != 0 || stat(path->c_str(), &st) != 0) {
        unlink(path->c_str());
        return ERROR_QUE_UNABLE_TO_INIT;
    }
    out.reset(new QueueServer(std::move(listener), *path, st.st_ino, order));
    if (!out->wake_) {
        out->close();
        out.reset();
        return ERROR_QUE_NO_MEMORY;
    }
    return NO_ERROR;
}

// Only the two low bits of order choose the queue type: 6 is kept as 2. The thread starts in the
// body, once the members it uses exist.
QueueServer::QueueServer(UniqueFd listener, std::string path, ino_t inode, ULONG order)
    : order_(order & 3),
      listener_(std::move(listener)),
      wake_(eventfd(0, EFD_CLOEXEC)),
      path_(std::move(path)),
      inode_(inode) {
    if (wake_) io_ = std::thread([this] { run(); });
}

QueueServer::~QueueServer() { close(); }

// A second call returns at once. closed_ is set and the mutex dropped before the join, because the
// I/O thread takes the same mutex in push and count and could otherwise never finish.
void QueueServer::close() {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
    }
    if (wake_) {
        // run does not read the counter back, so the descriptor stays readable and the wake-up
        // cannot be missed.
        uint64_t one = 1;
        ssize_t ignored = ::write(wake_.get(), &one, sizeof one);
        (void)ignored;
    }
    if (io_.joinable()) {
        // A thread cannot join itself; called on the I/O thread, close detaches it instead.
        if (io_.get_id() == std::this_thread::get_id())
            io_.detach();
        else
            io_.join();
    }
    // Remove the socket only if it is still ours.
    struct stat st {};
    if (stat(path_.c_str(), &st) == 0 && st.st_ino == inode_) unlink(path_.c_str());
    listener_.reset();
    std::lock_guard lock(mutex_);
    for (Element& e : elements_) release(e);
    elements_.clear();
    arrived_.notify_all();
}

// Data from a local writer is not mapped here and is left alone. A repeated call does nothing,
// since data is null by then.
void QueueServer::release(Element& element) {
    // A block mapped for this element is ours to free.
    if (element.mapped && element.data) MemoryTable::instance().freeContaining(element.data);
    element.data = nullptr;
}

void QueueServer::push(Element element) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        release(element);
        return;
    }
    if (order_ == QUE_LIFO) {
        elements_.push_front(element);
    } else if (order_ == QUE_PRIORITY) {
        // Passes elements of equal priority, so they stay in arrival order: a new 5 put into 9, 5,
        // 5, 2 lands before the 2.
        auto it = elements_.begin();
        while (it != elements_.end() && it->priority >= element.priority) ++it;
        elements_.insert(it, element);
    } else {
        elements_.push_back(element);
    }
    arrived_.notify_all();
}

APIRET QueueServer::write(PID pid, ULONG request, ULONG cbData, void* data, ULONG priority) {
    if (order_ == QUE_PRIORITY && priority > kMaxElementPriority) return ERROR_QUE_INVALID_PRIORITY;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return ERROR_QUE_INVALID_HANDLE;
    }
    Element e;
    e.pid = pid;
    e.request = request;
    e.cbData = cbData;
    e.data = data;
    // Fits a BYTE, as the check above caps it at 15; the other orders accept any priority and
    // store 0.
    e.priority = static_cast<BYTE>(order_ == QUE_PRIORITY ? priority : 0);
    push(e);
    return NO_ERROR;
}

APIRET QueueServer::read(REQUESTDATA* request, ULONG* cbData, void** data, ULONG element, bool wait,
                         BYTE* priority) {
    if (element != 0) return ERROR_QUE_ELEMENT_NOT_EXIST;
    std::unique_lock lock(mutex_);
    if (!wait && elements_.empty()) return closed_ ? ERROR_QUE_INVALID_HANDLE : ERROR_QUE_EMPTY;
    arrived_.wait(lock, [&] { return closed_ || !elements_.empty(); });
    if (elements_.empty()) return ERROR_QUE_INVALID_HANDLE;
    // The element leaves the queue together with its mapped mark, so purge and close no longer
    // free the block; it is now the reader's.
    Element e = elements_.front();
    elements_.pop_front();
    request->pid = e.pid;
    request->ulData = e.request;
    *cbData = e.cbData;
    *data = e.data;
    if (priority) *priority = e.priority;
    return NO_ERROR;
}

ULONG QueueServer::count() {
    std::lock_guard lock(mutex_);
    return static_cast<ULONG>(elements_.size());
}

void QueueServer::purge() {
    std::lock_guard lock(mutex_);
    for (Element& e : elements_) release(e);
    elements_.clear();
}

void QueueServer::run() {
    std::vector<Client> clients;
    AcceptPause pause;
    for (;;) {
        const int waitMs = pause.remainingMs();
        std::vector<pollfd> fds;
        fds.push_back({wake_.get(), POLLIN, 0});
        // poll skips a negative descriptor: no accepting while paused.
        fds.push_back({waitMs ? -1 : listener_.get(), POLLIN, 0});
        for (const Client& c : clients) fds.push_back({c.fd.get(), POLLIN, 0});
        // During a pause the timeout is what remains of it, so the listener returns to the set
        // afterwards; otherwise the wait has no limit.
        if (poll(fds.data(), fds.size(), waitMs ? waitMs : -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[0].revents) return;
        // fds[2..] are the clients polled above; one accepted now joins after.
        std::vector<Client> kept;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            bool keep = true;
            // One packet is read per client and round; poll reports the rest again. A hang-up goes
            // to receive as well, so packets sent before it are still read.
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))
                receive(clients[i].fd.get(), clients[i].pid, keep);
            if (keep) kept.push_back(std::move(clients[i]));
        }
        clients = std::move(kept);
        if (fds[1].revents & POLLIN) acceptClient(clients, pause);
    }
}

void QueueServer::acceptClient(std::vector<Client>& clients, AcceptPause& pause) {
    UniqueFd conn(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!conn) {
        // Out of descriptors the listener stays readable: wait before trying
        // again instead of spinning. Other errors (a writer that gave up) pass.
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            pause.lengthen();
        return;
    }
    pause.clear();
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(conn.get(), SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 &&
        acceptablePeer(cred.uid))
        clients.push_back({std::move(conn), cred.pid});
}

// Rounded up, since 0 means accept now: 0.4 ms left becomes 1. An expired pause keeps its length,
// so the next failure doubles it.
int QueueServer::AcceptPause::remainingMs() const {
    if (length_.count() == 0) return 0;
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Successive failures give 10, 20, 40, 80, 160 and then 250 ms, as 320 is capped.
void QueueServer::AcceptPause::lengthen() {
    length_ = length_.count() == 0 ? kFirst : std::min(length_ * 2, kLongest);
    until_ = std::chrono::steady_clock::now() + length_;
}

void QueueServer::AcceptPause::clear() { length_ = {}; }

// Handles one packet. keep turns false only when the connection has ended or failed; packets of
// another kind or with too high a priority are dropped without a reply.
void QueueServer::receive(int socket, pid_t peer, bool& keep) {
    WireMessage message;
    UniqueFd fd;
    int got = receiveWire(socket, message, fd);
    if (got == -EPROTO) return;  // a bad packet is dropped, the writer stays
    if (got <= 0) {
        keep = false;
        return;
    }
    if (message.kind == WireKind::QueryCount) {
        WireMessage reply;
        reply.kind = WireKind::CountReply;
        reply.count = count();
        sendWire(socket, reply, -1);
        return;
    }
    if (message.kind != WireKind::Element) return;
    if (order_ == QUE_PRIORITY && message.priority > kMaxElementPriority) return;
    Element e;
    e.pid = static_cast<PID>(peer);  // the kernel's word, not the packet's
    e.request = message.request;
    e.cbData = message.cbData;
    e.priority = static_cast<BYTE>(order_ == QUE_PRIORITY ? message.priority : 0);
    if (message.hasBlock) {
        // A block that cannot be mapped still delivers the element, without data.
        bool inside = message.address >= message.blockBase &&
                      message.address - message.blockBase < message.blockSize;
        // The offset is compared with the size, not the address with the block's end, so a huge
        // blockSize cannot overflow a sum.
        auto base = fd && inside ? MemoryTable::instance().adopt(
                                       std::move(fd), message.blockBase, message.blockSize,
                                       message.allocFlags, message.grantFlags)
                                 : std::nullopt;
        if (base) {
            // The data may start inside its block: base 0x20000000 and address 0x20000010 give the
            // offset 0x10, added to wherever adopt mapped the block.
            e.data = reinterpret_cast<void*>(*base + (message.address - message.blockBase));
            e.mapped = true;
        }
    } else {
        // A writer's null pointer arrives as address 0 and stays null.
        e.data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(message.address));
    }
    push(e);
}

}  // namespace os2::dos
