/*
 * Runs the real AutomationServer on a socket in a fresh directory and talks to it as its clients
 * would. Client connects, sends lines and reads replies up to the closing dot; the tests compare
 * these line by line. They cover the answers themselves, what may already be at the socket path,
 * stopping, and several clients at once. A test starts the server before it connects, since Client
 * tries to connect just once.
 */
#include "gpi/desktop_surface.h"
#include "host/automation_server.h"
#include "host/png_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace os2::host {
namespace {

// A plain client: sends text, reads framed replies.
class Client {
public:
    explicit Client(const std::string& path) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A failed connect leaves fd_ at -1, which is what connected() reports and what keeps the
        // destructor from closing anything.
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Client() {
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return fd_ >= 0; }

    // ASSERT_TRUE returns from the function it stands in and so needs one that returns void;
    // trySend is there for callers that want the result.
    void send(const std::string& text) { ASSERT_TRUE(trySend(text)); }
    // False when the server has closed the connection (a refused client).
    bool trySend(const std::string& text) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would end the whole test program. A partly sent text counts as failed too.
        return ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }

    // The lines of one reply without the closing ".".
    std::vector<std::string> reply() {
        std::vector<std::string> lines;
        while (auto line = readLine()) {
            if (*line == ".") return lines;
            lines.push_back(*line);
        }
        // Also reached when nothing comes for 10 seconds. The marker follows the lines read so
        // far, so a reply that is cut short can't pass for a complete one.
        lines.push_back("<connection ended>");
        return lines;
    }

    std::vector<std::string> call(const std::string& line) {
        if (!trySend(line + "\n")) return {"<send failed>"};
        return reply();
    }

private:
    // One recv may bring several lines or half of one. What follows the first line break stays in
    // pending_ for the next call, so replies that arrive together are still handed out one by one.
    std::optional<std::string> readLine() {
        while (true) {
            size_t eol = pending_.find('\n');
            if (eol != std::string::npos) {
                std::string line = pending_.substr(0, eol);
                pending_.erase(0, eol + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0) return std::nullopt;
            char buf[1024];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return std::nullopt;
            pending_.append(buf, static_cast<size_t>(n));
        }
    }

    int fd_ = -1;
    std::string pending_;
};

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to the literal, because mkdtemp writes the real name over the
        // X's. The path is kept short, as a socket address has little room for it.
        char tmpl[] = "/tmp/korvex-srv-XXXXXX";
        dir_ = mkdtemp(tmpl);
        path_ = dir_ + "/s";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
    std::string path_;
};

TEST_F(ServerTest, AnswersCommandsOnAPrivateSocket) {
    std::string error;
    auto server = AutomationServer::start(path_, &error);
    ASSERT_TRUE(server) << error;

    struct stat st;
    ASSERT_EQ(lstat(path_.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    Client c(path_);
    ASSERT_TRUE(c.connected());
    EXPECT_EQ(c.call("ping"), (std::vector<std::string>{"OK"}));
    // The server runs in this process, so its answer can be compared with the same desktop object.
    auto& d = gpi::desktop();
    EXPECT_EQ(c.call("desktop"), (std::vector<std::string>{"OK", std::to_string(d.width()) + " " +
                                                                     std::to_string(d.height())}));

    auto bad = c.call("frobnicate 1 2");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_EQ(bad[0], "ERR unknown command \"frobnicate\"");
    auto usage = c.call("click 1");
    ASSERT_EQ(usage.size(), 1u);
    // rfind with position 0 looks only at the start, so this means "begins with".
    EXPECT_EQ(usage[0].rfind("ERR usage: click", 0), 0u) << usage[0];
    // The line has the right form; it is the point, with x at -1, that is refused.
    auto outside = c.call("click -1 5");
    ASSERT_EQ(outside.size(), 1u);
    EXPECT_EQ(outside[0], "ERR point outside the desktop");

    // Commands may come several at once and end in CR LF; each gets its reply in order.
    c.send("ping\r\nbogus\nping\n");
    EXPECT_EQ(c.reply(), (std::vector<std::string>{"OK"}));
    EXPECT_EQ(c.reply().at(0).rfind("ERR", 0), 0u);
    EXPECT_EQ(c.reply(), (std::vector<std::string>{"OK"}));

    const std::string shot = dir_ + "/shot one.png";
    // The quotes are needed because the file name has a blank in it. The image must come out as 40
    // x 30, the part asked for and not the whole desktop.
    auto saved = c.call("screenshot \"" + shot + "\" 0 0 40 30");
    ASSERT_EQ(saved.size(), 2u) << saved[0];
    EXPECT_EQ(saved[0], "OK");
    auto image = readPng(shot);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 40);
    EXPECT_EQ(image->height, 30);
}

// An ordinary file at the path must make start fail and keep its content, so that a mistyped path
// costs nobody a file.
TEST_F(ServerTest, RefusesAPathThatIsNotASocket) {
    { std::ofstream(path_) << "keep me"; }
    std::string error;
    EXPECT_FALSE(AutomationServer::start(path_, &error));
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    std::ifstream in(path_);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");

    // A name of 120 characters doesn't fit into sun_path, which holds 108 bytes on Linux. It has
    // to be refused, as a shortened path would name another file.
    EXPECT_FALSE(AutomationServer::start(dir_ + "/" + std::string(120, 'x'), &error));
    EXPECT_NE(error.find("too long"), std::string::npos) << error;
}

TEST_F(ServerTest, ReplacesAStaleSocketButNotALiveOne) {
    // A socket file nobody listens on, as a crashed program leaves it.
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path_.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Closing the socket doesn't remove its file, so the path now exists with no one behind it.
    close(fd);

    std::string error;
    auto first = AutomationServer::start(path_, &error);
    ASSERT_TRUE(first) << error;
    // first is still running, so its socket must not be taken over. The ping that follows shows
    // that the failed start has left it working.
    EXPECT_FALSE(AutomationServer::start(path_, &error));
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    Client c(path_);
    EXPECT_EQ(c.call("ping"), (std::vector<std::string>{"OK"}));
}

TEST_F(ServerTest, StopEndsWithAClientConnectedAndRemovesTheSocket) {
    std::string error;
    auto server = AutomationServer::start(path_, &error);
    ASSERT_TRUE(server) << error;
    Client idle(path_);
    ASSERT_TRUE(idle.connected());
    // The answer proves that the server has taken this client on, so stop() really meets an open
    // connection and not one still waiting to be accepted.
    EXPECT_EQ(idle.call("ping"), (std::vector<std::string>{"OK"}));
    server->stop();
    struct stat st;
    // Any result but 0 means that the socket file is gone.
    EXPECT_NE(lstat(path_.c_str(), &st), 0);
    // The connection is gone too.
    EXPECT_EQ(idle.reply(), (std::vector<std::string>{"<connection ended>"}));

    // A later server on the same path works.
    auto again = AutomationServer::start(path_, &error);
    ASSERT_TRUE(again) << error;
    Client c(path_);
    EXPECT_EQ(c.call("ping"), (std::vector<std::string>{"OK"}));
}

// A client that connects and says nothing holds up no other; each gets its
// replies in the order of its own commands.
TEST_F(ServerTest, AnIdleClientHoldsUpNoOther) {
    std::string error;
    auto server = AutomationServer::start(path_, &error);
    ASSERT_TRUE(server) << error;
    Client idle(path_);
    ASSERT_TRUE(idle.connected());
    Client busy(path_);
    ASSERT_TRUE(busy.connected());
    // Answered although idle connected first and has sent nothing so far.
    EXPECT_EQ(busy.call("ping"), (std::vector<std::string>{"OK"}));

    // Both at once, each in its own order.
    idle.send("bogus\nping\n");
    // The same two commands in the opposite order, so replies sent to the wrong client or mixed up
    // between the two would show.
    busy.send("ping\nbogus\n");
    EXPECT_EQ(busy.reply(), (std::vector<std::string>{"OK"}));
    EXPECT_EQ(busy.reply().at(0).rfind("ERR unknown command", 0), 0u);
    EXPECT_EQ(idle.reply().at(0).rfind("ERR unknown command", 0), 0u);
    EXPECT_EQ(idle.reply(), (std::vector<std::string>{"OK"}));
}

TEST_F(ServerTest, ClientsBeyondTheLimitAreToldAndClosed) {
    std::string error;
    auto server = AutomationServer::start(path_, &error);
    ASSERT_TRUE(server) << error;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < AutomationServer::kMaxClients; ++i) {
        clients.push_back(std::make_unique<Client>(path_));
        // Waiting for each answer makes sure that this client holds its place before the next one
        // connects; otherwise the extra client might not be the one over the limit.
        ASSERT_EQ(clients.back()->call("ping"), (std::vector<std::string>{"OK"})) << i;
    }
    Client extra(path_);
    // Nothing has been sent: the server speaks first, then closes the connection.
    EXPECT_EQ(extra.reply(), (std::vector<std::string>{"ERR too many clients"}));
    EXPECT_EQ(extra.reply(), (std::vector<std::string>{"<connection ended>"}));

    // A place that comes free is taken again.
    clients.front().reset();
    std::vector<std::string> reply;
    // The server may notice the closed connection a little later, so a refused client tries again
    // after 10 ms, up to 100 times. Each attempt needs a new Client, because a refused connection
    // is closed for good.
    for (int attempt = 0; attempt < 100 && reply != std::vector<std::string>{"OK"}; ++attempt) {
        Client late(path_);
        reply = late.call("ping");
        if (reply != std::vector<std::string>{"OK"}) usleep(10000);
    }
    EXPECT_EQ(reply, (std::vector<std::string>{"OK"}));
}

}  // namespace
}  // namespace os2::host
