// Runs a script of user actions against a program over its automation socket.
#pragma once

#include "automation_client.h"
#include "child_process.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace korvex::drive {

// One command with the place it came from. main.cpp drops comments and blank lines before making
// these, so the place keeps the original numbering.
struct ScriptLine {
    std::string text;
    std::string where;  // "file:line" or "-e N", for messages
};

struct Options {
    std::string presenter = "headless";
    // Pairs stay in command-line order and a repeated name is not merged: --env A=1 --env A=2
    // gives two entries.
    std::vector<std::pair<std::string, std::string>> env;
    std::string workdir;
    std::vector<ScriptLine> script;
    // The program followed by its arguments. main.cpp refuses an empty list before it makes a
    // Driver.
    std::vector<std::string> program;
    // The three limits are in milliseconds, while the command line takes seconds: --timeout 1.5 is
    // stored as 1500.
    int replyTimeoutMs = 60000;
    int startTimeoutMs = 30000;
    int exitTimeoutMs = 15000;
    bool keepGoing = false;
    bool waitForWindow = true;  // start the script once a window is shown
};

// Exit statuses of korvex-drive.
enum ExitCode { kAllGood = 0, kCommandFailed = 1, kProgramFailed = 2, kCannotRun = 3 };

class Driver {
public:
    // Takes the options by value and moves them in, so main can hand over the script without
    // copying it.
    explicit Driver(Options options) : options_(std::move(options)) {}
    // main returns the result unchanged as the exit status of the tool.
    int run();

private:
    enum class Step { Next, Stop, Ended };

    bool makeSocketDir();
    void removeSocketDir();
    bool startProgram();
    void waitForFirstWindow(std::chrono::steady_clock::time_point deadline);
    Step runLine(const ScriptLine& line);
    Step forward(const std::string& line, const std::vector<std::string>& words);
    Step expectText(const std::vector<std::string>& words);
    Step expectWindow(const std::vector<std::string>& words);
    Step expectRows(const std::vector<std::string>& words);
    enum class Poll { Met, Missed, Lost };
    Poll poll(const std::string& query, int waitMs, const std::function<bool(const Reply&)>& met);
    Step sendSignal(const std::vector<std::string>& words);
    Step failed(const std::string& message);
    void finishProgram();
    void printReply(const Reply& reply);

    Options options_;
    std::string socketDir_;
    std::string socketPath_;
    ChildProcess child_;
    AutomationClient client_;
    bool anyFailed_ = false;
    bool closeSent_ = false;
    bool signalSent_ = false;
    bool programFailed_ = false;
};

}  // namespace korvex::drive
