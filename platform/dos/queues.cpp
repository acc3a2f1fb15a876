// Queue services: handles of queues this process owns or has opened.
#include <os2/bsedos.h>

#include "dos/name_codec.h"
#include "dos/queue_connection.h"
#include "dos/queue_server.h"

#include <unistd.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace os2::dos {
namespace {

// In source this is "\QUEUES\" with each backslash escaped. The part after it is what keys the
// handles and is passed to the server and the connection.
constexpr const char* kQueuePrefix = "\\QUEUES\\";

// One entry per queue and role. Exactly one of server and connection is set, and callers test
// server to tell an owned queue from an opened one.
struct QueueHandle {
    std::string name;
    std::shared_ptr<QueueServer> server;          // owned here
    std::shared_ptr<QueueConnection> connection;  // owned by another process
    // Starts at 1 for the create or first open that made the entry. A further open of the same
    // name adds one, and the entry goes when closes bring it to zero.
    std::uint64_t opens = 1;
};

class QueueHandles {
public:
    // The object is never deleted, so its mutex and map stay valid for threads or static
    // destructors that still use queues while the process exits.
    static QueueHandles& instance() {
        static QueueHandles* handles = new QueueHandles;
        return *handles;
    }

    // Refuses only a name this process already owns. A name it merely has open through a
    // connection does not count here, and QueueServer::create reports its own errors. On failure
    // nothing is added and *out is left alone.
    APIRET create(HQUEUE* out, ULONG order, const std::string& name) {
        std::lock_guard lock(mutex_);
        if (findLocked(name, true)) return ERROR_QUE_DUPLICATE;
        QueueHandle h;
        h.name = name;
        if (APIRET rc = QueueServer::create(name, order, h.server)) return rc;
        *out = add(std::move(h));
        return NO_ERROR;
    }

    // Tries three cases in order: a queue owned here, one already connected, then a new
    // connection. The first two hand back the existing handle, so two opens of one name give the
    // same number and need two closes. The lock is held through connect, so two threads opening
    // the same name cannot both add an entry.
    APIRET open(PID* owner, HQUEUE* out, const std::string& name) {
        std::lock_guard lock(mutex_);
        if (auto hq = findLocked(name, true)) {
            ++handles_[*hq].opens;
            *owner = static_cast<PID>(getpid());
            *out = *hq;
            return NO_ERROR;
        }
        if (auto hq = findLocked(name, false)) {
            QueueHandle& h = handles_[*hq];
            if (!h.connection->alive()) {
                // The owner went away (or was restarted): connect afresh.
                std::shared_ptr<QueueConnection> fresh;
                if (APIRET rc = QueueConnection::connect(name, fresh)) return rc;
                // The handle number stays valid across the reconnect. Calls that copied the entry
                // earlier keep the old connection until they finish, and a failed connect returns
                // before the entry or its count has changed.
                h.connection = std::move(fresh);
            }
            ++h.opens;
            *owner = h.connection->ownerPid();
            *out = *hq;
            return NO_ERROR;
        }
        QueueHandle h;
        h.name = name;
        if (APIRET rc = QueueConnection::connect(name, h.connection)) return rc;
        *owner = h.connection->ownerPid();
        *out = add(std::move(h));
        return NO_ERROR;
    }

    // Returns a copy, not a reference. Its shared pointers keep the server or connection alive
    // after the lock is dropped, so a read can wait for an element without blocking other queue
    // calls, and a close meanwhile cannot free the object in use.
    std::optional<QueueHandle> get(HQUEUE hq) {
        std::lock_guard lock(mutex_);
        auto it = handles_.find(hq);
        if (it == handles_.end()) return std::nullopt;
        return it->second;
    }

    APIRET close(HQUEUE hq) {
        std::shared_ptr<QueueServer> server;
        {
            std::lock_guard lock(mutex_);
            auto it = handles_.find(hq);
            if (it == handles_.end()) return ERROR_QUE_INVALID_HANDLE;
            if (--it->second.opens > 0) return NO_ERROR;
            // The server is taken out so that close runs without the lock. The explicit call
            // matters: a thread inside a read may hold another reference, so dropping this one
            // need not destroy the server.
            server = std::move(it->second.server);
            handles_.erase(it);
        }
        if (server) server->close();
        return NO_ERROR;
    }

private:
    // The caller must hold mutex_. The owned flag picks the role, since one name can have both a
    // server entry and a connection entry.
    std::optional<HQUEUE> findLocked(const std::string& name, bool owned) {
        for (auto& [hq, h] : handles_)
            if (h.name == name && (owned ? h.server != nullptr : h.connection != nullptr))
                return hq;
        return std::nullopt;
    }

    HQUEUE add(QueueHandle h) {
        // Numbers start at 1 and count up, so 0 is not a first handle and a just closed number
        // does not come back with the next queue.
        HQUEUE hq = next_++;
        handles_.emplace(hq, std::move(h));
        return hq;
    }

    std::mutex mutex_;
    std::map<HQUEUE, QueueHandle> handles_;
    HQUEUE next_ = 1;
};

std::optional<std::string> queueName(PCSZ name) { return nameAfterPrefix(name, kQueuePrefix); }

}  // namespace
}  // namespace os2::dos

using os2::dos::QueueHandles;

APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName) {
    if (!phq) return ERROR_INVALID_PARAMETER;
    auto name = os2::dos::queueName(pszName);
    if (!name) return ERROR_QUE_INVALID_NAME;
    // Only the two order bits and the address conversion flag may be set. The order bits can hold
    // 3, which lies above QUE_PRIORITY and is refused.
    if ((priority & ~static_cast<ULONG>(QUE_CONVERT_ADDRESS | 3)) || (priority & 3) > QUE_PRIORITY)
        return ERROR_QUE_INVALID_PRIORITY;
    return QueueHandles::instance().create(phq, priority, *name);
}

APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName) {
    if (!ppid || !phq) return ERROR_INVALID_PARAMETER;
    auto name = os2::dos::queueName(pszName);
    if (!name) return ERROR_QUE_INVALID_NAME;
    return QueueHandles::instance().open(ppid, phq, *name);
}

// The owner puts the element straight into its server under its own process id; other processes
// send it over their connection.
APIRET DosWriteQueue(HQUEUE hq, ULONG request, ULONG cbData, PVOID pbData, ULONG priority) {
    auto h = QueueHandles::instance().get(hq);
    if (!h) return ERROR_QUE_INVALID_HANDLE;
    if (h->server)
        return h->server->write(static_cast<PID>(getpid()), request, cbData, pbData, priority);
    return h->connection->write(request, cbData, pbData, priority);
}

APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG element,
                    ULONG wait, PBYTE ppriority, HEV hsem) {
    // Event semaphores are not supported, so any hsem but 0 is refused, as is a wait value above
    // DCWW_NOWAIT. These checks come before the handle lookup, so a bad argument wins over a bad
    // handle.
    if (!pRequest || !pcbData || !ppbuf || wait > DCWW_NOWAIT || hsem != 0)
        return ERROR_INVALID_PARAMETER;
    auto h = QueueHandles::instance().get(hq);
    if (!h) return ERROR_QUE_INVALID_HANDLE;
    if (!h->server) return ERROR_QUE_PROC_NOT_OWNED;
    return h->server->read(pRequest, pcbData, ppbuf, element, wait == DCWW_WAIT, ppriority);
}

APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries) {
    if (!pcbEntries) return ERROR_INVALID_PARAMETER;
    auto h = QueueHandles::instance().get(hq);
    if (!h) return ERROR_QUE_INVALID_HANDLE;
    if (h->server) {
        *pcbEntries = h->server->count();
        return NO_ERROR;
    }
    return h->connection->count(pcbEntries);
}

APIRET DosPurgeQueue(HQUEUE hq) {
    auto h = QueueHandles::instance().get(hq);
    if (!h) return ERROR_QUE_INVALID_HANDLE;
    if (!h->server) return ERROR_QUE_PROC_NOT_OWNED;
    h->server->purge();
    return NO_ERROR;
}

APIRET DosCloseQueue(HQUEUE hq) { return QueueHandles::instance().close(hq); }
