// The program started without a window under the platform's automation, in
// a directory of its own, and the commands sent to it.
#pragma once

#include "automation_client.h"
#include "child_process.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvex::report {

class Session {
public:
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    // Starts program in workdir with env on top of ours; true once its first
    // window is shown and it is idle.
    bool start(const std::string& program, const std::string& workdir,
               const std::vector<std::pair<std::string, std::string>>& env, std::string* error);

    // One command; nullopt (and *error) when the program does not answer.
    std::optional<drive::Reply> call(const std::string& line, std::string* error,
                                     int timeoutMs = 120000);
    // One command that must succeed; false and *error otherwise.
    bool run(const std::string& line, std::string* error, int timeoutMs = 120000);

    // Asks the program to close and waits for its end; false (and *error)
    // when it had to be killed or ended with another status than 0.
    bool finish(std::string* error);

private:
    std::string socketDir_;
    drive::ChildProcess child_;
    drive::AutomationClient client_;
};

}  // namespace korvex::report
