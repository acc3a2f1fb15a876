#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace os2::host {
namespace {

// Reads one byte from fd within 20 seconds (a loaded machine, a sanitizer);
// 0 when none came.
char readByte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 20000) == 1 && read(fd, &c, 1) == 1) return c;
    return 0;
}

// A running signal_child; one the test did not see end is killed, so that
// a failing case fails rather than hangs.
struct Child {
    pid_t pid = -1;
    Child() = default;
    Child(Child&& other) noexcept : pid(std::exchange(other.pid, -1)) {}
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // Waits up to 20 seconds for the end; false (and killed) when it lives on.
    bool waitEnd(int& status) {
        for (int i = 0; i < 400; ++i) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return true;
            }
            usleep(50000);
        }
        return false;
    }
};

// Starts signal_child with the write end of report and args (pid -1 when it
// could not be started).
Child startChild(const int report[2], std::vector<std::string> args) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addclose(&fa, report[0]);
    args.insert(args.begin(), {SIGNAL_CHILD_PATH, std::to_string(report[1])});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child child;
    if (posix_spawn(&child.pid, SIGNAL_CHILD_PATH, &fa, nullptr, argv.data(), environ) != 0)
        child.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return child;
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

// In a process of its own (signal_child): the first signal asks to close and the
// process lives on; the second ends it, the way that signal ends a process,
// and takes its socket file with it. With nothing to close the first one
// already ends it.
TEST_P(TerminationSignals, CloseFirstThenEnd) {
    const SignalCase c = GetParam();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    std::vector<std::string> args = {"--socket", socket_};
    if (c.somethingToClose) args.push_back("--close");
    if (c.stuck) args.push_back("--stuck");
    Child child = startChild(report, args);
    ASSERT_GT(child.pid, 0);
    close(report[1]);
    ASSERT_EQ(readByte(report[0]), 'r');
    ASSERT_TRUE(exists(socket_));

    kill(child.pid, c.first);
    EXPECT_EQ(readByte(report[0]), 'c');
    int status = 0;
    int ended = c.first;
    if (c.somethingToClose) {
        EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0)
            << "the first signal must not end the process";
        EXPECT_TRUE(exists(socket_));
        kill(child.pid, c.second);
        ended = c.second;
    }
    ASSERT_TRUE(child.waitEnd(status)) << "the process did not end";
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
    Child child = startChild(report, {"--ignore-hup"});
    ASSERT_GT(child.pid, 0);
    close(report[1]);
    ASSERT_EQ(readByte(report[0]), 'r');
    kill(child.pid, SIGHUP);
    pollfd p{report[0], POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 300), 0) << "the hang-up reached the close";
    int status = 0;
    EXPECT_EQ(waitpid(child.pid, &status, WNOHANG), 0) << "the hang-up ended the process";
    kill(child.pid, SIGTERM);
    EXPECT_EQ(readByte(report[0]), 'c');
    ASSERT_TRUE(child.waitEnd(status)) << "the process did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    close(report[0]);
}

// The watch's signal descriptor closed under it (a stray close): no close
// can be asked for any more, but a closing signal still ends the process,
// the way that signal does, and takes the socket file with it.
TEST(LostSignalDescriptor, AClosingSignalStillEndsTheProcess) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        char tmpl[] = "/tmp/korvex-sig-XXXXXX";
        const std::string dir = mkdtemp(tmpl), socket = dir + "/s";
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        Child child = startChild(report, {"--socket", socket, "--close", "--lose-descriptor"});
        ASSERT_GT(child.pid, 0);
        close(report[1]);
        ASSERT_EQ(readByte(report[0]), 'r');
        kill(child.pid, sig);
        int status = 0;
        ASSERT_TRUE(child.waitEnd(status)) << "the process did not end";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_FALSE(exists(socket));
        close(report[0]);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace os2::host
