#include "host/signal_watch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace os2::host {
namespace {

// Reads one byte from fd within five seconds; 0 when none came.
char readByte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 5000) == 1 && read(fd, &c, 1) == 1) return c;
    return 0;
}

// Waits for signals for ever. Short polls rather than pause: ThreadSanitizer
// runs a handler at the next call it watches, and a signal that comes just
// before a thread blocks would wait for ever.
[[noreturn]] void waitForSignals() {
    while (true) poll(nullptr, 0, 50);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

struct SignalCase {
    int first;
    int second;
    bool somethingToClose;
    bool stuck = false;  // the close never returns (a hung window manager)
};

class TerminationSignals : public ::testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/korvex-sig-XXXXXX";
        dir_ = mkdtemp(tmpl);
        socket_ = dir_ + "/s";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string dir_;
    std::string socket_;
};

// In a child process of its own: the first signal asks to close and the
// process lives on; the second ends it, the way that signal ends a process,
// and takes its socket file with it. With nothing to close the first one
// already ends it.
TEST_P(TerminationSignals, CloseFirstThenEnd) {
    const SignalCase c = GetParam();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        const int fd = report[1];
        int s = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket_.c_str(), sizeof addr.sun_path - 1);
        struct stat st;
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            lstat(socket_.c_str(), &st) != 0)
            _exit(3);
        removeOnSignalExit(socket_, st.st_ino);
        const bool close = c.somethingToClose;
        const bool stuck = c.stuck;
        watchTerminationSignals([fd, close, stuck] {
            (void)!write(fd, "c", 1);
            if (stuck) waitForSignals();
            return close;
        });
        (void)!write(fd, "r", 1);
        waitForSignals();
    }
    close(report[1]);
    ASSERT_EQ(readByte(report[0]), 'r');
    ASSERT_TRUE(exists(socket_));

    kill(pid, c.first);
    EXPECT_EQ(readByte(report[0]), 'c');
    int status = 0;
    int ended = c.first;
    if (c.somethingToClose) {
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the first signal must not end the process";
        EXPECT_TRUE(exists(socket_));
        kill(pid, c.second);
        ended = c.second;
    }
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), ended);
    }
    EXPECT_FALSE(exists(socket_));
    close(report[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TerminationSignals,
    ::testing::Values(SignalCase{SIGTERM, SIGTERM, true}, SignalCase{SIGINT, SIGINT, true},
                      SignalCase{SIGINT, SIGTERM, true}, SignalCase{SIGTERM, 0, false},
                      SignalCase{SIGHUP, SIGHUP, true}, SignalCase{SIGHUP, SIGTERM, true},
                      SignalCase{SIGHUP, 0, false}, SignalCase{SIGTERM, SIGINT, true, true}));

// Started under nohup (SIGHUP ignored), the program keeps ignoring it: a
// hang-up does not close it, SIGTERM still does.
TEST(HangupSignal, StaysIgnoredWhenTheProgramWasStartedIgnoringIt) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        const int fd = report[1];
        signal(SIGHUP, SIG_IGN);
        watchTerminationSignals([fd] {
            (void)!write(fd, "c", 1);
            return false;
        });
        (void)!write(fd, "r", 1);
        waitForSignals();
    }
    close(report[1]);
    ASSERT_EQ(readByte(report[0]), 'r');
    kill(pid, SIGHUP);
    pollfd p{report[0], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 300), 0) << "the hang-up reached the close";
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the hang-up ended the process";
    kill(pid, SIGTERM);
    EXPECT_EQ(readByte(report[0]), 'c');
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    close(report[0]);
}

}  // namespace
}  // namespace os2::host
