// A child process with its standard output on a pipe, for tests.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace os2::test {

// Owns the child and the read end of its pipe. Copying is deleted because two destructors would
// kill the same process and close the same descriptor.
class Subprocess {
public:
    explicit Subprocess(const std::vector<std::string>& argv) {
        int fds[2];
        // Both ends close in the child at exec. The copy dup2 puts on standard output does not
        // inherit the flag, so it stays open.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> args;
        // The pointers borrow from argv, which outlives the spawn call. args[0] is used as a path,
        // with no search through PATH.
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this write end, read() could not report the end of the output.
        close(fds[1]);
        out_ = fds[0];
    }
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;
    ~Subprocess() {
        // Once wait() has reaped the child, its id may belong to another process, so it is not
        // signalled.
        if (pid_ > 0 && !reaped_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }

    pid_t pid() const { return pid_; }

    // The next line of output without its line feed; empty on timeout or end.
    std::optional<std::string> readLine(int timeoutMs = 10000) {
        for (;;) {
            auto nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            // timeoutMs bounds each poll, not the whole line.
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    // Exit status, or -1 when it did not end within the time.
    int wait(int timeoutMs = 10000) {
        // Tries every 10 ms, so the default allows 1001 tries.
        for (int waited = 0; waited <= timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                // A child killed by signal 9 gives 137, as in a shell.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10000);
        }
        return -1;
    }

    void signal(int sig) { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool reaped_ = false;
    std::string buffer_;
};

}  // namespace os2::test
