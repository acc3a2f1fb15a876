// Runs automation commands against the window manager and the presenter.
#pragma once

#include "host/automation_command.h"

#include <atomic>
#include <string>
#include <vector>

namespace os2::host::automation {

struct Reply {
    bool ok = true;
    std::string error;               // for "ERR <error>"
    std::vector<std::string> lines;  // data lines
};

// Runs one command; long waits end early when *stop becomes true.
Reply runCommand(const Command& command, const std::atomic<bool>& stop);

// The framed reply text: status line, data lines, ".".
std::string formatReply(const Reply& reply);

}  // namespace os2::host::automation
