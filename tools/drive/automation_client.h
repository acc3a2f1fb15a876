// The driver's end of the automation socket.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvex::drive {

struct Reply {
    bool ok = false;
    std::string status;              // "OK" or "ERR ..."
    std::vector<std::string> lines;  // data lines, unstuffed
};

class AutomationClient {
public:
    AutomationClient() = default;
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;
    ~AutomationClient();

    // One connection attempt.
    bool connectTo(const std::string& path);
    bool connected() const { return fd_ >= 0; }
    void disconnect();

    // Sends one command line and reads its reply; nullopt (and *error) when
    // the connection ends or no reply comes within timeoutMs.
    std::optional<Reply> call(const std::string& line, int timeoutMs, std::string* error);

private:
    std::optional<std::string> readLine(int timeoutMs, std::string* error);

    int fd_ = -1;
    std::string pending_;
};

}  // namespace korvex::drive
