// Runs a program for a test: captures its standard output, ends it after a timeout.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace os2::host::testing {

struct RunResult {
    int exitCode = -1;  // -1 when it did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    bool timedOut = false;
    std::string out;  // standard output
};

using EnvList = std::vector<std::pair<std::string, std::string>>;

// Runs argv (a full path) with env set on top of ours.
RunResult runProcess(const std::vector<std::string>& argv, const EnvList& env, int timeoutMs);

// A program that keeps running in the background until stop().
class Background {
public:
    Background() = default;
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;
    ~Background() { stop(); }

    // Starts argv with one extra pipe whose write end is fd 3 in the child;
    // returns the first line the child writes there (empty on failure).
    std::string startWithReportFd(const std::vector<std::string>& argv, int timeoutMs);
    void stop();

private:
    pid_t pid_ = -1;
};

// The full path of a program found on PATH, or empty.
std::string findOnPath(const std::string& name);

}  // namespace os2::host::testing
