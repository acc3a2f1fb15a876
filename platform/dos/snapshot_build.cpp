/*
 * Assembles a snapshot in a fixed order: IPC objects, processes, modules, then one record per
 * process. Samples and their module results are matched by index, so neither list may be reordered
 * in between. The catalog belongs to the caller and is updated in place.
 */
#include "dos/snapshot_build.h"

#include <os2/bseqps.h>

#include "dos/proc_parse.h"
#include "dos/proc_reader.h"

namespace os2::dos::snapshot {

ThreadRec threadRecordOf(const proc::ThreadSample& t, std::uint32_t slot) {
    ThreadRec r;
    // In a task's stat line the pid field holds the thread id.
    r.tid = static_cast<std::uint32_t>(t.stat.pid);
    r.slot = slot;
    r.state = proc::threadStateOf(t.stat.state);
    r.blockId = r.state == QPS_BLOCKED ? t.blockId : 0;
    r.priority = proc::priorityOf(t.stat.policy, t.stat.nice, t.stat.rtPriority);
    // Tick counts beyond 32 bits stay at the maximum instead of wrapping to small values.
    r.sysTime = proc::saturate32(t.stat.stime);
    r.userTime = proc::saturate32(t.stat.utime);
    return r;
}

BuildResult buildSnapshot(const Sources& sources, ModuleCatalog& catalog, Snapshot& out) {
    out = Snapshot{};
    proc::ProcReader reader(sources.procRoot);
    if (!reader.open()) return BuildResult::NoProc;
    // the named objects first: without any, no process has one mapped
    IpcSources ipc = sources.ipc;
    // The outer root replaces the one in sources.ipc, so objects and processes come from the same
    // tree.
    ipc.procRoot = sources.procRoot;
    IpcObjects objects = listIpc(ipc);
    // Has to precede readAll, which applies the setting while reading each process's mappings.
    reader.wantShared(objects.mapped());
    std::vector<proc::ProcessSample> samples = reader.readAll();
    countMappers(objects, samples);

    std::vector<ProcessModules> modules;
    if (!catalog.build(samples, sources.procRoot, out.modules, modules))
        return BuildResult::NoHandles;
    out.sems = std::move(objects.sems);
    out.shrMems = std::move(objects.shrMems);

    out.processes.reserve(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const proc::ProcessSample& s = samples[i];
        const bool kernel = proc::isKernelThread(s.stat.flags);
        ProcessRec p;
        p.pid = static_cast<std::uint32_t>(s.stat.pid);
        p.ppid = static_cast<std::uint32_t>(s.stat.ppid);
        p.session = static_cast<std::uint32_t>(s.stat.session);
        // The caller's own process gets the PM type whatever its terminal is.
        p.type = p.pid == sources.selfPid ? QPS_TYPE_PM : proc::processTypeOf(s.stat.ttyNr, kernel);
        p.status = proc::processStatusOf(s.stat.state, kernel);
        p.hModule = modules[i].hModule;
        // A kernel thread named kthreadd is shown as "[kthreadd]"; an empty name leaves the
        // record's default.
        if (!s.stat.comm.empty()) p.name = kernel ? "[" + s.stat.comm + "]" : s.stat.comm;
        p.cLibs = modules[i].cLibs;
        objects.countFor(s, p.c16Sem, p.cShrMem);
        // Slots count from 1 in stored order, so the leader gets 1; threads 100, 104 and 109 get
        // slots 1, 2 and 3.
        std::uint32_t slot = 0;
        for (const proc::ThreadSample& t : s.threads)
            p.threads.push_back(threadRecordOf(t, ++slot));
        out.processes.push_back(std::move(p));
    }
    return BuildResult::Ok;
}

}  // namespace os2::dos::snapshot
