// SIGINT and SIGTERM: the first asks the program to close as if the user
// closed its window; a second one while it closes ends the process.
#pragma once

#include <functional>

namespace os2::host {

// Installs the handlers once; onClose runs on a watch thread of its own.
// beforeKill runs just before the process ends on the second signal.
void watchTerminationSignals(std::function<void()> onClose, std::function<void()> beforeKill);

}  // namespace os2::host
