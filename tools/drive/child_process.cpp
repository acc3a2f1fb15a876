/*
 * Starts one program with fork and exec and follows it until its exit status is collected. start()
 * learns from a pipe whether exec worked. running() is where the status is collected and stored,
 * and waitFor() polls it. endedWell() and describeEnd() read just the stored status, so a
 * running() or waitFor() call must have seen the end first. Once ended_ is set no more signals are
 * sent, because the system may give the pid to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace korvex::drive {

namespace {

// Reports a failure between fork and exec through the pipe, then ends.
[[noreturn]] void childFail(int pipeFd, const char* what) {
    // Saved first, because the calls below may change errno.
    int err = errno;
    char buf[256];
    int n = std::snprintf(buf, sizeof buf, "%s: %s", what, std::strerror(err));
    if (n > 0) (void)!write(pipeFd, buf, static_cast<size_t>(n));
    // _exit skips the exit handlers and stdio buffers that the child copied from the driver.
    _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess() {
    // A program still alive is killed and then waited for, so that it leaves no zombie behind.
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitFor(2000);
    }
}

bool ChildProcess::start(const Launch& launch, std::string* error) {
    if (launch.argv.empty()) {
        if (error) *error = "no program given";
        return false;
    }
    std::vector<char*> argv;
    // The pointers refer to the strings in launch, which must stay unchanged until the exec.
    for (const auto& a : launch.argv) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // exec failures come back through a close-on-exec pipe.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    // Text still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        if (error) *error = std::string("fork: ") + std::strerror(errno);
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (pid == 0) {
        close(report[0]);
        // An ignored signal stays ignored across exec, and Driver::run() ignores SIGPIPE, so the
        // program gets the default back.
        signal(SIGPIPE, SIG_DFL);
        // Should the driver die, the program is asked to end as well.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the driver died before prctl took effect, no signal would come. A changed parent pid
        // shows that case.
        if (getppid() != parent) _exit(127);
        if (!launch.workdir.empty() && chdir(launch.workdir.c_str()) != 0)
            childFail(report[1], "chdir");
        for (const auto& [key, value] : launch.env)
            if (setenv(key.c_str(), value.c_str(), 1) != 0) childFail(report[1], "setenv");
        if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) childFail(report[1], "dup2");
        // Descriptors the driver was given (a test harness's pipes, say) stay
        // with the driver: a program holding them would keep them from ending.
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        execvp(argv[0], argv.data());
        childFail(report[1], launch.argv[0].c_str());
    }
    // While the parent held its own write end, the read below would not see the end of the pipe
    // after a good exec.
    close(report[1]);
    pid_ = pid;
    char buf[256];
    ssize_t n;
    do {
        n = read(report[0], buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    close(report[0]);
    // A successful exec closes the pipe and read gives 0. Any bytes are the text from childFail,
    // such as "chdir: No such file or directory", and the child is then reaped.
    if (n > 0) {
        if (error) *error = std::string(buf, static_cast<size_t>(n));
        waitFor(2000);
        return false;
    }
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0 || ended_) return false;
    int status = 0;
    // WNOHANG gives 0 while the program lives and its pid once it has ended. The status can be
    // collected just once, so it is kept.
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        ended_ = true;
        status_ = status;
        return false;
    }
    return r == 0;
}

bool ChildProcess::waitFor(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (running()) {
        // Tested after running(), so a timeout of 0 still checks the program once.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void ChildProcess::sendSignal(int sig) {
    if (pid_ > 0 && !ended_) kill(pid_, sig);
}

bool ChildProcess::endedWell() const {
    return ended_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

std::string ChildProcess::describeEnd() const {
    if (!ended_) return "still running";
    if (WIFEXITED(status_)) return "exited with status " + std::to_string(WEXITSTATUS(status_));
    if (WIFSIGNALED(status_)) {
        std::string s = "was killed by signal " + std::to_string(WTERMSIG(status_));
        // Signal 9, for example, gives "was killed by signal 9 (Killed)".
        if (const char* name = strsignal(WTERMSIG(status_))) s += std::string(" (") + name + ")";
        if (WCOREDUMP(status_)) s += ", core dumped";
        return s;
    }
    return "ended";
}

}  // namespace korvex::drive
