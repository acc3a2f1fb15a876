/*
 * Starts programs for tests with fork and execv, either to their end with the output captured or
 * in the background until stopped. runProcess reads a pipe until it ends or the deadline passes,
 * then collects the child; Background keeps the pid between startWithReportFd and stop. Both build
 * the argument array with cArgs and end the child through reap, which kills it once its deadline
 * is over.
 */
#include "run_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace os2::host::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings of argv, so the result is good only while argv lives
// unchanged. execv needs the null pointer at the end.
std::vector<char*> cArgs(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// Waits for pid until the deadline; kills it then. Returns the wait status.
int reap(pid_t pid, Clock::time_point deadline, bool* timedOut) {
    int status = 0;
    while (true) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0 && errno != EINTR) return 0;
        // Checked after waitpid, so a child that has already ended is reported as ended even when
        // the deadline is past.
        if (Clock::now() >= deadline) {
            *timedOut = true;
            // SIGKILL can't be caught, so the blocking wait that follows comes to an end and
            // collects the child.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace

RunResult runProcess(const std::vector<std::string>& argv, const EnvList& env, int timeoutMs) {
    RunResult result;
    int outPipe[2];
    // Close-on-exec keeps both pipe ends out of the new program; the copy that dup2 makes as
    // standard output doesn't carry the flag and stays open.
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    auto args = cArgs(argv);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    // While the parent held a write end, read would never report the end of the output.
    close(outPipe[1]);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    char buf[4096];
    while (true) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{outPipe[0], POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t got = read(outPipe[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        result.out.append(buf, static_cast<size_t>(got));
    }
    close(outPipe[0]);
    int status = reap(pid, deadline, &result.timedOut);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

std::string Background::startWithReportFd(const std::vector<std::string>& argv, int timeoutMs) {
    int report[2];
    // No close-on-exec here: if the write end already is fd 3, no dup2 clears the flag and exec
    // would close it.
    if (pipe(report) != 0) return {};
    auto args = cArgs(argv);
    pid_t pid = fork();
    if (pid == 0) {
        // Must come before dup2, since the read end may itself be fd 3.
        close(report[0]);
        if (report[1] != 3) {
            dup2(report[1], 3);
            close(report[1]);
        }
        int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    close(report[1]);
    // Stored before waiting, so stop() also ends a child that never reports.
    pid_ = pid;
    std::string line;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (line.find('\n') == std::string::npos) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{report[0], POLLIN, 0};
        int n = poll(&p, 1, static_cast<int>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char c;
        if (read(report[0], &c, 1) != 1) break;
        line += c;
    }
    close(report[0]);
    // A line cut off by the deadline or by the child's end counts as a failure.
    if (line.find('\n') == std::string::npos) return {};
    line.pop_back();
    return line;
}

void Background::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    bool timedOut = false;
    reap(pid_, Clock::now() + std::chrono::seconds(5), &timedOut);
    // Makes a second stop(), such as the destructor's, do nothing.
    pid_ = -1;
}

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" start runs 0, 3, 6, and 6 is past the size of 5.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

}  // namespace os2::host::testing
