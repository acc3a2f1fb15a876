// DosQuerySysInfo from the running Linux.
//
//  1 path length        pathconf("/", _PC_PATH_MAX)
//  2 text sessions      /proc/sys/kernel/pty/max (each terminal needs a pty); 63 consoles without it
//  3 PM sessions        processes the user may run: RLIMIT_NPROC, at most kernel.pid_max
//  4 DOS sessions       0: Linux runs none
//  5 boot drive         3 (C:, the root file system)
//  6 priority variation 1: the scheduler varies priorities dynamically
//  7 max wait (s)       the longest a runnable thread waits: the real-time
//                       throttling period or the scheduler latency, at least 1
//  8 min slice (ms)     the fair scheduler's base slice (debugfs or sysctl), else
//                       its default 0.75 ms * (1 + log2(min(cpus, 8))); at least 1
//  9 max slice (ms)     the round-robin time slice (kernel.sched_rr_timeslice_ms), else 100
// 10 page size          sysconf(_SC_PAGESIZE)
// 11 version major      kernel major * 10, so the version row shows the kernel's "6.1"
// 12 version minor      kernel minor
// 13 revision           kernel patch level
// 14 ms count           CLOCK_BOOTTIME in ms, modulo 2^32
// 15/16 time            time(2), low and high 32 bits
// 17 physical memory    pages: sysconf(_SC_PHYS_PAGES)
// 18 resident memory    pages Linux never pages out: Unevictable + SUnreclaim +
//                       KernelStack + PageTables
// 19 available memory   pages: MemAvailable + SwapFree (CommitLimit - Committed_AS
//                       under strict overcommit)
// 20 private arena      bytes this process can still allocate: available memory,
//                       limited by RLIMIT_AS and RLIMIT_DATA
// 21 shared arena       bytes of shared memory: available memory, limited by the
//                       free space of /dev/shm
// 22 timer interval     tenths of ms: the kernel tick (resolution of CLOCK_MONOTONIC_COARSE)
// 23 component length   pathconf("/", _PC_NAME_MAX)
//
// The 32-bit call gives byte counts above 4 GiB - 1 as 0xFFFFFFFF;
// DosQuerySysInfoLL gives them whole.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace os2::dos {

struct KernelVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned patch = 0;
};

// "6.1.0-18-amd64" -> 6, 1, 0.
KernelVersion parseKernelRelease(std::string_view release);
// /proc/meminfo as field -> bytes.
std::map<std::string, std::uint64_t> parseMeminfo(std::string_view text);

// The values of indexes first..last (within 1..23) at their index; the
// others are 0. Only what is asked for is read from the host.
std::array<std::uint64_t, 24> querySystemValues(unsigned first, unsigned last);

}  // namespace os2::dos
