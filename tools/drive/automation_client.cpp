/*
 * Speaks a line protocol over a Unix stream socket: one command out, then one reply back. call()
 * sends the command and reads through readLine(), first the status line and then data lines up to
 * an end marker. Bytes received past a newline wait in pending_ for the next readLine(), so they
 * belong to the current connection and are dropped with it. A failed send or receive disconnects,
 * after which call() refuses until connectTo() succeeds.
 */
#include "automation_client.h"

#include "host/automation_text.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace korvex::drive {

namespace automation = os2::host::automation;

AutomationClient::~AutomationClient() { disconnect(); }

void AutomationClient::disconnect() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    // Leftover bytes of the old connection must not be taken for the start of a reply on a new
    // one.
    pending_.clear();
}

bool AutomationClient::connectTo(const std::string& path) {
    disconnect();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The array must also hold the terminating zero. Linux gives it 108 bytes, so 107 characters
    // is the longest path accepted.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

std::optional<std::string> AutomationClient::readLine(int timeoutMs, std::string* error) {
    // The deadline covers one line, however many reads it takes. call() comes here once per line,
    // so a long reply may take longer than timeoutMs in total.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        size_t eol = pending_.find('\n');
        if (eol != std::string::npos) {
            std::string line = pending_.substr(0, eol);
            pending_.erase(0, eol + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            if (error) *error = "no reply within " + std::to_string(timeoutMs) + " ms";
            return std::nullopt;
        }
        pollfd p{fd_, POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR) continue;
        // A timed-out poll goes back to the top, where the deadline test reports it.
        if (n <= 0) continue;
        char buf[4096];
        ssize_t got = recv(fd_, buf, sizeof buf, 0);
        if (got < 0 && errno == EINTR) continue;
        // Zero bytes mean the other end closed the stream, which is handled like a read error.
        if (got <= 0) {
            if (error) *error = "connection to the program lost";
            disconnect();
            return std::nullopt;
        }
        pending_.append(buf, static_cast<size_t>(got));
    }
}

std::optional<Reply> AutomationClient::call(const std::string& line, int timeoutMs,
                                            std::string* error) {
    if (fd_ < 0) {
        if (error) *error = "not connected";
        return std::nullopt;
    }
    std::string out = line + "\n";
    size_t done = 0;
    while (done < out.size()) {
        // MSG_NOSIGNAL makes a closed peer an error here instead of a SIGPIPE. send may take only
        // part of the data, hence the loop.
        ssize_t n = send(fd_, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (error) *error = "connection to the program lost";
            disconnect();
            return std::nullopt;
        }
        done += static_cast<size_t>(n);
    }
    auto status = readLine(timeoutMs, error);
    if (!status) return std::nullopt;
    Reply reply;
    reply.status = *status;
    reply.ok = *status == "OK";
    while (true) {
        auto data = readLine(timeoutMs, error);
        if (!data) return std::nullopt;
        // The marker is compared with the raw line, before unstuffing, so a stuffed data line is
        // not mistaken for the end.
        if (*data == automation::kReplyEnd) break;
        reply.lines.push_back(automation::unstuffLine(*data));
    }
    return reply;
}

}  // namespace korvex::drive
