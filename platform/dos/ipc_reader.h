// Named semaphores and shared memory for the snapshot: POSIX objects (the
// files of the shm file system: "sem.NAME" semaphores, the rest shared
// memory) and the System V tables of /proc/sysvipc.
#pragma once

#include "dos/proc_reader.h"
#include "dos/snapshot_model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace os2::dos::snapshot {

struct IpcSources {
    std::string shmDir = "/dev/shm";
    std::string procRoot = "/proc";
    // Threads waiting on a System V set; the default asks the kernel.
    std::function<std::uint32_t(std::uint32_t semid, std::uint32_t nsems)> sysvWaiters;
};

struct IpcObjects {
    std::vector<SemRec> sems;
    std::vector<ShrMemRec> shrMems;
    // the records of the POSIX objects, by their files
    std::unordered_map<proc::FileId, size_t, proc::FileIdHash> semAt, shmAt;
    std::unordered_set<std::uint64_t> sysvShmIds;

    // What one process has open of them: semaphores and shared memory.
    void countFor(const proc::ProcessSample& p, std::uint32_t& cSems, std::uint32_t& cShrMem) const;
    // Whether there is anything a process could have mapped.
    bool mapped() const;
};

// Lists the objects. The references of System V segments are the kernel's
// nattch; those of POSIX objects come from countMappers.
IpcObjects listIpc(const IpcSources& sources);
// The processes that map each POSIX object.
void countMappers(IpcObjects& objects, const std::vector<proc::ProcessSample>& processes);

// GETNCNT + GETZCNT over the semaphores of a set; 0 when not permitted.
std::uint32_t kernelSysvWaiters(std::uint32_t semid, std::uint32_t nsems);

}  // namespace os2::dos::snapshot
