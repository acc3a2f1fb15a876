/*
 * Serves line-based commands on a Unix stream socket with one accepting thread and a detached
 * thread per client. start() claims the path and launches run(), which admits clients and hands
 * each to serve(), where lines are parsed, run and answered in order. The threads never touch the
 * server object: they share a counted block with the listener, a stop flag, a stop pipe and the
 * number of running threads. stop() sets the flag, makes the pipe readable to wake the polls, and
 * waits a limited time for that number to reach zero.
 */
#include "host/automation_server.h"

#include "host/automation_command.h"
#include "host/automation_commands.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>

namespace os2::host {

namespace {

// Measured on what is left after the complete lines are taken out, so it bounds an unfinished
// line.
constexpr size_t kMaxLine = 64 * 1024;
constexpr auto kStopTimeout = std::chrono::seconds(2);
constexpr int kAcceptPauseMs = 100;

// The terminating zero must fit too, so a path as long as sun_path is refused: with Linux's 108
// bytes, 107 characters is the longest.
bool fillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when some process accepts connections on the socket at path.
bool socketInUse(const sockaddr_un& addr) {
    // A socket file left behind by a dead process refuses the connection, which tells it from one
    // still served.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool live = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return live;
}

// send may take only part of the text, so the loop goes on from done. MSG_NOSIGNAL turns a client
// that has gone away into an error return; without it SIGPIPE could end the whole program.
bool sendAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// Closed when the last thread lets go of it.
struct AutomationServer::Shared {
    Shared(int listen, int stopR, int stopW)
        : listenFd(listen), stopRead(stopR), stopWrite(stopW) {}
    ~Shared() {
        close(listenFd);
        close(stopRead);
        close(stopWrite);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    // Until fd is readable (true) or the server stops (false).
    bool waitReadable(int fd);
    // Waits ms unless the server stops first (false).
    bool rest(int ms);
    // A thread ends.
    void leave();

    const int listenFd;
    // The stop byte is never read, so this end stays readable and wakes every polling thread, not
    // just the first.
    const int stopRead;
    const int stopWrite;
    std::atomic<bool> stop{false};
    // Guards running; ended is signalled with it held.
    std::mutex mutex;
    std::condition_variable ended;
    int running = 1;  // the accepting thread and one per client
};

std::unique_ptr<AutomationServer> AutomationServer::start(const std::string& path,
                                                          std::string* error) {
    auto failWith = [&](const std::string& message) -> std::unique_ptr<AutomationServer> {
        if (error) *error = message;
        return nullptr;
    };
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return failWith("socket path empty or too long: " + path);

    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) return failWith(path + " exists and is not a socket");
        if (socketInUse(addr)) return failWith(path + " is in use by another program");
        // bind fails on a path that exists, so the stale file has to go first.
        unlink(path.c_str());
    }

    // Non-blocking: a client gone before accept must not hold the thread.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return failWith(std::string("socket: ") + std::strerror(errno));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        // Taken before close and unlink, which may change errno.
        std::string e = std::strerror(errno);
        close(fd);
        return failWith("cannot bind " + path + ": " + e);
    }
    // The mode is narrowed before listen, so no client can connect while it still follows the
    // umask. The lstat fetches the inode number by which removeSocket() later knows the file.
    if (chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0 || lstat(path.c_str(), &st) != 0) {
        std::string e = std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return failWith("cannot listen on " + path + ": " + e);
    }
    int stopPipe[2];
    if (pipe2(stopPipe, O_CLOEXEC) != 0) {
        close(fd);
        unlink(path.c_str());
        return failWith("pipe failed");
    }
    auto shared = std::make_shared<Shared>(fd, stopPipe[0], stopPipe[1]);
    std::unique_ptr<AutomationServer> server(new AutomationServer(path, st.st_ino, shared));
    // The thread gets its own reference to the shared block and no pointer to the server, which
    // may be destroyed first.
    server->thread_ = std::thread(&AutomationServer::run, shared);
    return server;
}

AutomationServer::AutomationServer(std::string path, ino_t inode, std::shared_ptr<Shared> shared)
    : path_(std::move(path)), inode_(inode), shared_(std::move(shared)) {}

AutomationServer::~AutomationServer() { stop(); }

void AutomationServer::removeSocket() {
    // Only our own socket: someone may have put another file there since.
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_)
        unlink(path_.c_str());
}

void AutomationServer::stop() {
    // Joined or detached, the thread is no longer joinable, so a second call, such as the
    // destructor's, does nothing.
    if (!thread_.joinable()) return;
    shared_->stop.store(true);
    char byte = 1;
    (void)!write(shared_->stopWrite, &byte, 1);
    bool done;
    {
        std::unique_lock lock(shared_->mutex);
        // Waits on the count because join has no time limit and the client threads are detached.
        done = shared_->ended.wait_for(lock, kStopTimeout, [&] { return shared_->running == 0; });
    }
    removeSocket();
    // A command stuck in the window manager must not hold up the exit: its
    // thread keeps the shared part alive until it ends.
    if (done)
        thread_.join();
    else
        thread_.detach();
    shared_.reset();
}

// Stop wins when both descriptors are ready. Hang-ups and errors on fd count as readable too, so
// the caller's recv or accept4 gets to report them.
bool AutomationServer::Shared::waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopRead, POLLIN, 0}};
    while (!stop.load()) {
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || fds[1].revents) return false;
        if (fds[0].revents) return true;
    }
    return false;
}

bool AutomationServer::Shared::rest(int ms) {
    pollfd p{stopRead, POLLIN, 0};
    return poll(&p, 1, ms) == 0 && !stop.load();
}

// Each counted thread calls this once, as its last step; a missed call would make stop() wait out
// its timeout.
void AutomationServer::Shared::leave() {
    std::lock_guard lock(mutex);
    --running;
    ended.notify_all();
}

void AutomationServer::run(std::shared_ptr<Shared> shared) {
    while (shared->waitReadable(shared->listenFd)) {
        // The accepted socket does not inherit SOCK_NONBLOCK, so sendAll() can block instead of
        // failing with EAGAIN.
        int client = accept4(shared->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            // Out of descriptors the listener stays readable: rest a moment.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                if (!shared->rest(kAcceptPauseMs)) break;
                continue;
            }
            if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN) continue;
            break;
        }
        bool admitted = false;
        {
            // Held across thread creation: a client thread that ends at once waits in leave()
            // until it has been counted. Counting after creation leaves the number right if the
            // constructor throws.
            std::lock_guard lock(shared->mutex);
            // With a limit of 8, the eighth client finds running at 8 and makes it 9; the next one
            // is refused.
            if (shared->running <= kMaxClients) {  // the accepting thread counts itself
                try {
                    std::thread(&AutomationServer::serve, shared, client).detach();
                    ++shared->running;
                    admitted = true;
                } catch (const std::system_error&) {
                    // no thread to be had: refused like one too many
                }
            }
        }
        // An admitted client's descriptor now belongs to serve(), which closes it; a refused one
        // is closed here.
        if (admitted) continue;
        sendAll(client, automation::formatReply({false, "too many clients", {}}));
        close(client);
    }
    shared->leave();
}

void AutomationServer::serve(std::shared_ptr<Shared> shared, int client) {
    // Keeps bytes between reads: "a\nb" runs "a" and holds "b" until its newline comes. An
    // unfinished line is dropped when the client closes.
    std::string pending;
    char buf[4096];
    while (shared->waitReadable(client)) {
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        bool sent = true;
        while (sent && (eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            automation::Reply reply;
            std::string error;
            if (auto command = automation::parseCommand(line, &error))
                reply = automation::runCommand(*command, shared->stop);
            else
                reply = automation::Reply{false, error, {}};
            sent = sendAll(client, automation::formatReply(reply));
        }
        if (!sent) break;
        if (pending.size() > kMaxLine) {
            sendAll(client, automation::formatReply({false, "line too long", {}}));
            break;
        }
    }
    close(client);
    shared->leave();
}

}  // namespace os2::host
