/*
 * Turns text lines from /proc into plain values and those values into the numbers of the process
 * snapshot. The parsers take words off the front of a string_view in the kernel's field order and
 * give up with nullopt at the first field that is missing or malformed, so a caller does not see a
 * half-filled result. The mapping functions work on the parsed numbers and give a result for
 * unknown letters and policies as well. Nothing here keeps state or reads files.
 */
#include "dos/proc_parse.h"

#include <os2/bseqps.h>

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#ifndef SCHED_IDLE
// Linux's own policy numbers, for a sched.h that does not offer the names. priorityOf compares
// them with the raw number from the stat line.
#define SCHED_IDLE 5
#endif
#ifndef SCHED_DEADLINE
#define SCHED_DEADLINE 6
#endif

namespace os2::dos::proc {
namespace {

constexpr std::uint64_t kPfKthread = 0x00200000;

// Splits off the next blank-separated word of s.
std::string_view nextWord(std::string_view& s) {
    // A newline ends a word but is not skipped as a blank. At the end of a line the word is
    // therefore empty and s stays put, so reading does not run on into the next line.
    size_t begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        s = {};
        return {};
    }
    size_t end = s.find_first_of(" \t\n", begin);
    if (end == std::string_view::npos) end = s.size();
    std::string_view word = s.substr(begin, end - begin);
    s.remove_prefix(end);
    return word;
}

// The whole word must be a number that fits T: "12x", a value too large, and "-1" for an unsigned
// T all fail.
template <typename T>
bool toNumber(std::string_view word, T& out, int base = 10) {
    if (word.empty()) return false;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), out, base);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// The word is consumed even when it is not a number.
template <typename T>
bool nextNumber(std::string_view& s, T& out, int base = 10) {
    return toNumber(nextWord(s), out, base);
}

bool skipWords(std::string_view& s, int n) {
    for (int i = 0; i < n; ++i)
        if (nextWord(s).empty()) return false;
    return true;
}

}  // namespace

std::optional<StatFields> parseStat(std::string_view line) {
    StatFields f;
    // The command name may hold blanks and parentheses: it ends at the last ')'.
    size_t open = line.find('(');
    size_t close = line.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    std::string_view head = line.substr(0, open);
    if (!nextNumber(head, f.pid) || f.pid <= 0) return std::nullopt;
    // Copied into a string, so the result outlives the caller's buffer. For "7 (a) b) S 1" the
    // name is "a) b".
    f.comm = std::string(line.substr(open + 1, close - open - 1));
    std::string_view s = line.substr(close + 1);
    std::string_view state = nextWord(s);
    if (state.size() != 1) return std::nullopt;
    f.state = state[0];
    // Read only to check it and to get past it.
    std::int64_t pgrp = 0;
    if (!nextNumber(s, f.ppid) || !nextNumber(s, pgrp) || !nextNumber(s, f.session) ||
        !nextNumber(s, f.ttyNr))
        return std::nullopt;
    if (!skipWords(s, 1) || !nextNumber(s, f.flags)) return std::nullopt;  // tpgid, flags
    // The four skipped words are the page fault counters.
    if (!skipWords(s, 4) || !nextNumber(s, f.utime) || !nextNumber(s, f.stime)) return std::nullopt;
    if (!skipWords(s, 3) || !nextNumber(s, f.nice) ||
        !nextNumber(s, f.numThreads))  // cutime cstime priority
        return std::nullopt;
    // itrealvalue (21) to processor (39), then rt_priority (40) and policy (41)
    if (!skipWords(s, 19) || !nextNumber(s, f.rtPriority) || !nextNumber(s, f.policy))
        return std::nullopt;
    return f;
}

// The path in the result points into line, so the caller's text must stay unchanged while the
// entry is used.
std::optional<MapsEntry> parseMapsLine(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    MapsEntry e;
    std::string_view s = line;
    std::string_view range = nextWord(s);
    size_t dash = range.find('-');
    if (dash == std::string_view::npos || !toNumber(range.substr(0, dash), e.start, 16) ||
        !toNumber(range.substr(dash + 1), e.end, 16))
        return std::nullopt;
    std::string_view perms = nextWord(s);
    if (perms.size() != 4) return std::nullopt;
    e.exec = perms[2] == 'x';
    e.shared = perms[3] == 's';
    std::uint64_t offset = 0;
    // The offset is checked but not kept. It and the device numbers are hexadecimal, while the
    // inode below is decimal.
    if (!nextNumber(s, offset, 16)) return std::nullopt;
    std::string_view dev = nextWord(s);
    size_t colon = dev.find(':');
    if (colon == std::string_view::npos || !toNumber(dev.substr(0, colon), e.devMajor, 16) ||
        !toNumber(dev.substr(colon + 1), e.devMinor, 16))
        return std::nullopt;
    if (!nextNumber(s, e.inode)) return std::nullopt;
    // The path is the rest of the line, not the next word, because file names may contain blanks.
    size_t path = s.find_first_not_of(' ');
    e.path = path == std::string_view::npos ? std::string_view() : s.substr(path);
    return e;
}

std::optional<std::uint32_t> parseSyscall(std::string_view text) {
    std::int64_t nr = 0;
    // "running" fails as a number, and -1 is read as one but refused for its sign.
    if (!nextNumber(text, nr) || nr < 0 || nr > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(nr);
}

std::optional<SysvSem> parseSysvSemLine(std::string_view line) {
    // key semid perms nsems uid gid cuid cgid otime ctime
    SysvSem sem;
    // The kernel prints the key as a signed number, so it is read as one and then reinterpreted:
    // -1 becomes 0xffffffff. The header line fails here, on the word "key".
    std::int32_t key = 0;
    std::uint32_t perms = 0;
    if (!nextNumber(line, key) || !nextNumber(line, sem.id) || !nextNumber(line, perms) ||
        !nextNumber(line, sem.nsems))
        return std::nullopt;
    sem.key = static_cast<std::uint32_t>(key);
    return sem;
}

std::optional<SysvShm> parseSysvShmLine(std::string_view line) {
    // key shmid perms size cpid lpid nattch uid gid cuid cgid atime dtime ctime rss swap
    SysvShm shm;
    std::int32_t key = 0;
    // The permissions are printed in octal, but the digits also pass as decimal, and the value is
    // only read to reach the next field.
    std::uint32_t perms = 0;
    std::int64_t cpid = 0, lpid = 0;
    if (!nextNumber(line, key) || !nextNumber(line, shm.id) || !nextNumber(line, perms) ||
        !nextNumber(line, shm.size) || !nextNumber(line, cpid) || !nextNumber(line, lpid) ||
        !nextNumber(line, shm.nattch))
        return std::nullopt;
    shm.key = static_cast<std::uint32_t>(key);
    return shm;
}

std::string sysvName(std::uint32_t key) {
    // Four letters, eight hex digits and the terminator take 13 bytes.
    char buf[16];
    std::snprintf(buf, sizeof buf, "SYSV%08x", static_cast<unsigned>(key));
    return buf;
}

// Zombie and stopped tasks fall under the default; processStatusOf reports those conditions.
std::uint8_t threadStateOf(char state) {
    switch (state) {
    case 'R': return QPS_RUNNING;
    case 'S':
    case 'D':
    case 'I':
    case 'P': return QPS_BLOCKED;
    case 'W': return QPS_READY;
    default: return 0;
    }
}

std::uint32_t priorityOf(std::uint64_t policy, std::int64_t nice, std::uint64_t rtPriority) {
    constexpr std::uint32_t kIdle = 1, kRegular = 2, kTimeCritical = 3, kTop = 31;
    switch (policy) {
    case SCHED_IDLE: return kIdle << 8;
    case SCHED_FIFO:
    case SCHED_RR: {
        // Undoes the 1 + level used when a time-critical priority is set. Priority 1 is level 0,
        // and 50 is cut to 31. The test for 0 keeps the unsigned subtraction from wrapping.
        std::uint64_t level = rtPriority > 0 ? rtPriority - 1 : 0;
        return kTimeCritical << 8 |
               static_cast<std::uint32_t>(std::min<std::uint64_t>(level, kTop));
    }
    case SCHED_DEADLINE: return kTimeCritical << 8 | kTop;
    default: {
        std::int64_t n = std::clamp<std::int64_t>(nice, -20, 19);
        // Spreads the 40 nice values over 32 levels: 19 gives 0, 0 gives 19 * 31 / 39 = 15, and
        // -20 gives 31.
        return kRegular << 8 | static_cast<std::uint32_t>((19 - n) * kTop / 39);
    }
    }
}

std::uint32_t processTypeOf(std::int64_t ttyNr, bool kernelThread) {
    if (kernelThread || ttyNr == 0) return QPS_TYPE_DETACHED;
    // the kernel's encoding: major in bits 8..19, minor in bits 0..7 and 20..31
    const auto dev = static_cast<std::uint32_t>(ttyNr);
    const std::uint32_t major = (dev >> 8) & 0xFFF;
    // The shift by 12 brings bits 20..31 down to 8..19, just above the low byte. A ttyNr of 0x0401
    // is major 4, minor 1, a full-screen console; 0x0440 is minor 64 and so windowed.
    const std::uint32_t minor = (dev & 0xFF) | ((dev >> 12) & 0xFFF00);
    if (major == 4 && minor >= 1 && minor <= 63) return QPS_TYPE_FULLSCREEN;
    return QPS_TYPE_VIO;
}

std::uint32_t processStatusOf(char state, bool kernelThread) {
    std::uint32_t status = kernelThread ? QPS_STATUS_KERNEL : 0;
    if (state == 'Z' || state == 'X') status |= QPS_STATUS_EXITING;
    if (state == 'T' || state == 't') status |= QPS_STATUS_STOPPED;
    return status;
}

bool isKernelThread(std::uint64_t statFlags) { return (statFlags & kPfKthread) != 0; }

// A plain cast would wrap, turning 4294967296 into 0; here it stays at 4294967295.
std::uint32_t saturate32(std::uint64_t value) {
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace os2::dos::proc
