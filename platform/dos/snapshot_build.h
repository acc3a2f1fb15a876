// Gathers one process snapshot from a /proc tree and the shm file system.
#pragma once

#include "dos/ipc_reader.h"
#include "dos/module_catalog.h"
#include "dos/snapshot_model.h"

#include <cstdint>
#include <string>

namespace os2::dos::snapshot {

struct Sources {
    std::string procRoot = "/proc";
    IpcSources ipc;             // its procRoot follows procRoot
    std::uint32_t selfPid = 0;  // the calling program, shown as a PM process
};

enum class BuildResult { Ok, NoProc, NoHandles };

BuildResult buildSnapshot(const Sources& sources, ModuleCatalog& catalog, Snapshot& out);

// One thread sample as its record: slot is its place in the process (1 up).
ThreadRec threadRecordOf(const proc::ThreadSample& t, std::uint32_t slot);

}  // namespace os2::dos::snapshot
