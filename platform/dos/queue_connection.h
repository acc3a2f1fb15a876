// A writer's connection to a queue owned by another process.
#pragma once

#include <os2/bsedos.h>

#include "dos/unique_fd.h"

#include <memory>
#include <mutex>
#include <string>

namespace os2::dos {

class QueueConnection {
public:
    // ERROR_QUE_NAME_NOT_EXIST when nobody owns the queue.
    static APIRET connect(const std::string& upperName, std::shared_ptr<QueueConnection>& out);

    PID ownerPid() const { return owner_; }
    // The owner still holds its end.
    bool alive();
    APIRET write(ULONG request, ULONG cbData, void* data, ULONG priority);
    APIRET count(ULONG* entries);

private:
    QueueConnection(UniqueFd fd, PID owner) : fd_(std::move(fd)), owner_(owner) {}

    std::mutex mutex_;
    UniqueFd fd_;
    PID owner_;
};

}  // namespace os2::dos
