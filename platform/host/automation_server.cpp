#include "host/automation_server.h"

#include "host/automation_command.h"
#include "host/automation_commands.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace os2::host {

namespace {

constexpr size_t kMaxLine = 64 * 1024;
constexpr auto kStopTimeout = std::chrono::seconds(2);

bool fillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when some process accepts connections on the socket at path.
bool socketInUse(const sockaddr_un& addr) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool live = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return live;
}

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

std::unique_ptr<AutomationServer> AutomationServer::start(const std::string& path, std::string* error) {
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
        unlink(path.c_str());
    }

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return failWith(std::string("socket: ") + std::strerror(errno));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        std::string e = std::strerror(errno);
        close(fd);
        return failWith("cannot bind " + path + ": " + e);
    }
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
    std::unique_ptr<AutomationServer> server(
        new AutomationServer(path, fd, stopPipe[0], stopPipe[1], st.st_ino));
    server->thread_ = std::thread(&AutomationServer::run, server.get());
    return server;
}

AutomationServer::AutomationServer(std::string path, int listenFd, int stopRead, int stopWrite, ino_t inode)
    : path_(std::move(path)), listenFd_(listenFd), stopRead_(stopRead), stopWrite_(stopWrite), inode_(inode) {}

AutomationServer::~AutomationServer() { stop(); }

void AutomationServer::removeSocket() {
    // Only our own socket: someone may have put another file there since.
    struct stat st;
    if (lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_ino == inode_) unlink(path_.c_str());
}

void AutomationServer::stop() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    char byte = 1;
    (void)!write(stopWrite_, &byte, 1);
    bool done;
    {
        std::unique_lock lock(mutex_);
        done = cv_.wait_for(lock, kStopTimeout, [&] { return done_; });
    }
    removeSocket();
    if (done) {
        thread_.join();
        close(listenFd_);
        close(stopRead_);
        close(stopWrite_);
    } else {
        // A command stuck in the window manager must not hold up the exit.
        thread_.detach();
    }
}

bool AutomationServer::waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stopRead_, POLLIN, 0}};
    while (!stop_.load()) {
        int n = poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (fds[1].revents) return false;
        if (fds[0].revents) return true;
    }
    return false;
}

void AutomationServer::run() {
    while (waitReadable(listenFd_)) {
        int client = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            break;
        }
        serve(client);
        close(client);
    }
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    cv_.notify_all();
}

void AutomationServer::serve(int client) {
    std::string pending;
    char buf[4096];
    while (waitReadable(client)) {
        ssize_t n = recv(client, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        pending.append(buf, static_cast<size_t>(n));
        size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            automation::Reply reply;
            std::string error;
            if (auto command = automation::parseCommand(line, &error))
                reply = automation::runCommand(*command, stop_);
            else
                reply = automation::Reply{false, error, {}};
            if (!sendAll(client, automation::formatReply(reply))) return;
        }
        if (pending.size() > kMaxLine) {
            sendAll(client, automation::formatReply({false, "line too long", {}}));
            return;
        }
    }
}

}  // namespace os2::host
