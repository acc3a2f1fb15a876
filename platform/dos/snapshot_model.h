// The process snapshot as data, before it is laid out in the caller's
// buffer: what DosQProcStatus gathered from /proc and the IPC tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace os2::dos::snapshot {

struct ThreadRec {
    std::uint32_t tid = 0, slot = 0, blockId = 0, priority = 0, sysTime = 0, userTime = 0;
    std::uint8_t state = 0;
};

struct ProcessRec {
    std::uint32_t pid = 0, ppid = 0, type = 0, status = 0, session = 0;
    std::uint16_t hModule = 0;
    std::uint32_t c16Sem = 0, cLibs = 0, cShrMem = 0;
    std::string name;  // the command name, a kernel thread's in brackets
    std::vector<ThreadRec> threads;
};

struct ModuleRec {
    std::uint16_t handle = 0;
    std::uint16_t type = 1;  // QPS_MOD32
    std::uint32_t segments = 0;
    std::string name;
    std::vector<std::uint16_t> refs;
};

struct SemRec {
    std::string name;  // without the "\S" the pages add
    std::uint32_t requests = 0, refs = 0, index = 0;
    std::uint8_t flags = 0;
};

struct ShrMemRec {
    std::string name;
    std::uint32_t handle = 0, selector = 0, refs = 0;
};

struct Snapshot {
    std::vector<ProcessRec> processes;
    std::vector<ModuleRec> modules;
    std::vector<SemRec> sems;
    std::vector<ShrMemRec> shrMems;
};

}  // namespace os2::dos::snapshot
