// Parsers of the /proc and /proc/sysvipc lines the process snapshot reads,
// and the mappings of their values to the snapshot's numbers. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace os2::dos::proc {

// The fields of /proc/PID/stat (or task/TID/stat) the snapshot uses.
struct StatFields {
    std::int64_t pid = 0;
    std::string comm;
    char state = '?';
    std::int64_t ppid = 0;
    std::int64_t session = 0;
    std::int64_t ttyNr = 0;
    std::uint64_t flags = 0;
    std::uint64_t utime = 0;  // clock ticks
    std::uint64_t stime = 0;
    std::int64_t nice = 0;
    std::int64_t numThreads = 0;
    std::uint64_t rtPriority = 0;
    std::uint64_t policy = 0;
};

// nullopt for a line that is not a whole stat line.
std::optional<StatFields> parseStat(std::string_view line);

// One line of /proc/PID/maps; path is empty for anonymous memory and
// keeps " (deleted)" where the kernel adds it.
struct MapsEntry {
    std::uint64_t start = 0, end = 0;
    bool exec = false;
    bool shared = false;
    std::uint32_t devMajor = 0, devMinor = 0;
    std::uint64_t inode = 0;
    std::string_view path;
};

std::optional<MapsEntry> parseMapsLine(std::string_view line);

// The first number of task/TID/syscall: the call a blocked thread is in;
// nullopt for "running" and for kernel threads (-1).
std::optional<std::uint32_t> parseSyscall(std::string_view text);

// A line of /proc/sysvipc/sem or /proc/sysvipc/shm (the header line and
// damaged lines give nullopt).
struct SysvSem {
    std::uint32_t key = 0;
    std::uint32_t id = 0;
    std::uint32_t nsems = 0;
};
struct SysvShm {
    std::uint32_t key = 0;
    std::uint32_t id = 0;
    std::uint64_t size = 0;
    std::uint32_t nattch = 0;
};
std::optional<SysvSem> parseSysvSemLine(std::string_view line);
std::optional<SysvShm> parseSysvShmLine(std::string_view line);

// "SYSV0000abcd": the name the kernel gives a System V object, from its key.
std::string sysvName(std::uint32_t key);

// The scheduler's state letter as a thread state: R running (3); S, D, I
// and P blocked (2); W waking, ready (1); any other letter 0.
std::uint8_t threadStateOf(char state);

// The scheduler's fields as a priority class << 8 | level:
//   SCHED_IDLE                     idle-time (1), level 0
//   SCHED_OTHER, SCHED_BATCH       regular (2), level (19 - nice) * 31 / 39
//   SCHED_FIFO, SCHED_RR           time-critical (3), level rt priority - 1, at most 31
//   SCHED_DEADLINE                 time-critical, level 31
std::uint32_t priorityOf(std::uint64_t policy, std::int64_t nice, std::uint64_t rtPriority);

// Process type from the controlling terminal: a virtual console (major 4,
// minor 1..63) full-screen, another terminal windowed text, none detached.
std::uint32_t processTypeOf(std::int64_t ttyNr, bool kernelThread);

// Status bits from the state letter and whether it is a kernel thread.
std::uint32_t processStatusOf(char state, bool kernelThread);

// PF_KTHREAD in the stat flags.
bool isKernelThread(std::uint64_t statFlags);

// A 64-bit count as a 32-bit field: counts past 32 bits stay at the top.
std::uint32_t saturate32(std::uint64_t value);

}  // namespace os2::dos::proc
