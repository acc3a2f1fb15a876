// The program under test: started with its environment, watched, ended.
#pragma once

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace korvex::drive {

struct Launch {
    std::vector<std::string> argv;                         // program and arguments
    std::vector<std::pair<std::string, std::string>> env;  // set on top of ours
    std::string workdir;                                   // empty: ours
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Starts the program; its standard output goes to our standard error, so
    // our standard output carries only the replies.
    bool start(const Launch& launch, std::string* error);

    pid_t pid() const { return pid_; }
    bool running();
    // Waits up to timeoutMs for the end; true when it ended.
    bool waitFor(int timeoutMs);
    void sendSignal(int sig);

    // After the end: true for exit status 0.
    bool endedWell() const;
    std::string describeEnd() const;

private:
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

}  // namespace korvex::drive
