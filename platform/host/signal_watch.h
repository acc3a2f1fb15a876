// SIGINT, SIGTERM and SIGHUP (unless the process was started ignoring it):
// the first asks the program to close as if the user closed its window; a
// second one while it closes ends the process at once, even when the
// program is stuck.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace os2::host {

// Installs the handlers once. onClose runs on a watch thread of its own and
// returns false when there was nothing to close, which ends the process at
// once, the way the signal ends a process by default.
void watchTerminationSignals(std::function<bool()> onClose);

// A socket file to remove when a signal ends the process (only while the
// path still names that inode).
void removeOnSignalExit(const std::string& path, ino_t inode);

}  // namespace os2::host
