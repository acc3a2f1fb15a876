#include "host/signal_watch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace os2::host {
namespace {

// Reads one byte from fd within five seconds; 0 when none came.
char readByte(int fd) {
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    if (poll(&p, 1, 5000) == 1 && read(fd, &c, 1) == 1) return c;
    return 0;
}

struct SignalCase {
    int first;
    int second;
};

class TerminationSignals : public ::testing::TestWithParam<SignalCase> {};

// In a child process of its own: the first signal asks to close and the
// process lives on; the second ends it, the way that signal ends a process.
TEST_P(TerminationSignals, FirstAsksToCloseSecondEnds) {
    const SignalCase c = GetParam();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(report[0]);
        const int fd = report[1];
        watchTerminationSignals([fd] { (void)!write(fd, "c", 1); }, [fd] { (void)!write(fd, "k", 1); });
        (void)!write(fd, "r", 1);
        while (true) pause();
    }
    close(report[1]);
    ASSERT_EQ(readByte(report[0]), 'r');

    kill(pid, c.first);
    EXPECT_EQ(readByte(report[0]), 'c');
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the first signal must not end the process";

    kill(pid, c.second);
    EXPECT_EQ(readByte(report[0]), 'k');
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), c.second);
    }
    close(report[0]);
}

INSTANTIATE_TEST_SUITE_P(Pairs, TerminationSignals,
                         ::testing::Values(SignalCase{SIGTERM, SIGTERM}, SignalCase{SIGINT, SIGINT},
                                           SignalCase{SIGINT, SIGTERM}));

}  // namespace
}  // namespace os2::host
