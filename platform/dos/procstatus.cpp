// DosQProcStatus and DosKillProcess over /proc and kill(2).
#include <os2/bsedos.h>
#include <os2/bseqps.h>

#include "dos/snapshot_build.h"
#include "dos/snapshot_layout.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>

namespace {

using namespace os2::dos::snapshot;

// The module handles live from one snapshot to the next; snapshots are
// taken one at a time.
class ProcStatusService {
public:
    static ProcStatusService& instance() {
        static ProcStatusService* service = new ProcStatusService;
        return *service;
    }

    APIRET query(void* buffer, ULONG cb) {
        if (APIRET rc = checkSnapshotBuffer(buffer, cb)) return rc;
        std::lock_guard lock(mutex_);
        Sources sources;
        sources.selfPid = static_cast<std::uint32_t>(::getpid());
        Snapshot snapshot;
        switch (buildSnapshot(sources, catalog_, snapshot)) {
        case BuildResult::NoProc: return ERROR_PATH_NOT_FOUND;
        case BuildResult::NoHandles: return ERROR_TOO_MANY_HANDLES;
        case BuildResult::Ok: break;
        }
        return layoutSnapshot(snapshot, buffer, cb);
    }

private:
    std::mutex mutex_;
    ModuleCatalog catalog_;
};

}  // namespace

APIRET DosQProcStatus(PVOID pBuf, ULONG cbBuf) {
    return ProcStatusService::instance().query(pBuf, cbBuf);
}

APIRET DosKillProcess(ULONG action, PID pid) {
    if (action != DKP_PROCESS) return ERROR_INVALID_PARAMETER;
    // 0 and values past INT_MAX would reach a process group or every process
    if (pid == 0 || pid > static_cast<PID>(INT_MAX)) return ERROR_INVALID_PROCID;
    if (::kill(static_cast<pid_t>(pid), SIGTERM) == 0) return NO_ERROR;
    return errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PROCID;
}
