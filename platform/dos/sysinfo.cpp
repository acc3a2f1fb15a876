/*
 * Answers system information queries from live host data: /proc and /sys files, sysconf, resource
 * limits and clocks. The two entry points check the range and buffer, collect the requested values
 * as 64-bit numbers through querySystemValues, and differ only in how they store them. Each index
 * is computed on its own, with fallbacks where a host source is missing. One HostSnapshot lives
 * for the length of a query, so the values that need meminfo share a single reading.
 */
#include "dos/sysinfo.h"

#include <os2/bsedos.h>

#include "dos/clock.h"
#include "dos/drive_settings.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

namespace os2::dos {
namespace {

// Being the largest value, it drops out of a std::min with any real bound.
constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

// Gives nothing for a missing or unreadable file, text that is not a number, or a negative number,
// so callers can chain value_or. Use readSigned where a negative setting has a meaning.
std::optional<std::uint64_t> readNumber(const char* path) {
    std::ifstream in(path);
    long long value = 0;
    if (!(in >> value) || value < 0) return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

std::optional<long long> readSigned(const char* path) {
    std::ifstream in(path);
    long long value = 0;
    if (!(in >> value)) return std::nullopt;
    return value;
}

std::string readText(const char* path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint64_t pathLimit(int name, std::uint64_t fallback) {
    long v = pathconf("/", name);
    // pathconf returns -1 both on error and for no limit; either way the fallback is used.
    return v > 0 ? static_cast<std::uint64_t>(v) : fallback;
}

std::uint64_t softLimit(int resource) {
    rlimit lim{};
    if (getrlimit(resource, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return kUnlimited;
    return static_cast<std::uint64_t>(lim.rlim_cur);
}

std::uint64_t pageBytes() { return static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)); }

// A missing entry counts as 0, so sums over meminfo still work on kernels that lack a field.
std::uint64_t field(const std::map<std::string, std::uint64_t>& info, const char* name) {
    auto it = info.find(name);
    return it == info.end() ? 0 : it->second;
}

// Bytes every process together can still allocate.
std::uint64_t availableBytes(const std::map<std::string, std::uint64_t>& info) {
    // In mode 2 the kernel enforces a commit limit, so what is left of it counts rather than free
    // memory. Already committed memory can exceed the limit, which gives 0 instead of a wrapped
    // difference.
    if (readNumber("/proc/sys/vm/overcommit_memory").value_or(0) == 2) {
        std::uint64_t limit = field(info, "CommitLimit"), used = field(info, "Committed_AS");
        return limit > used ? limit - used : 0;
    }
    return field(info, "MemAvailable") + field(info, "SwapFree");
}

// VmSize and VmData of this process, in bytes.
std::pair<std::uint64_t, std::uint64_t> ownVirtualSizes() {
    // The status file uses the same "Name: value kB" lines as meminfo, so one parser serves both;
    // its text lines are skipped.
    auto status = parseMeminfo(readText("/proc/self/status"));
    return {field(status, "VmSize"), field(status, "VmData")};
}

std::uint64_t remaining(std::uint64_t limit, std::uint64_t used) {
    if (limit == kUnlimited) return kUnlimited;
    return limit > used ? limit - used : 0;
}

// Takes the first scheduler setting that is readable and positive. Otherwise it estimates from the
// processors online: 4 of them give 750000 * (1 + 2) = 2250000 ns, rounded up to 3 ms.
std::uint64_t minSliceMs() {
    const char* sources[] = {"/sys/kernel/debug/sched/base_slice_ns",
                             "/proc/sys/kernel/sched_min_granularity_ns",
                             "/sys/kernel/debug/sched/min_granularity_ns"};
    double ns = 0;
    for (const char* s : sources)
        if (auto v = readNumber(s); v && *v > 0) {
            ns = static_cast<double>(*v);
            break;
        }
    if (ns == 0) {
        // The clamp also turns a sysconf failure of -1 into 1, which keeps the logarithm defined.
        long cpus = std::clamp(sysconf(_SC_NPROCESSORS_ONLN), 1L, 8L);
        ns = 750000.0 * (1 + std::floor(std::log2(static_cast<double>(cpus))));
    }
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(ns / 1e6)));
}

std::uint64_t maxWaitSeconds() {
    std::uint64_t us = 0;
    // A runtime of -1 means real-time throttling is off, so the period bounds nothing and is left
    // out. An unreadable file is treated the same way.
    if (readSigned("/proc/sys/kernel/sched_rt_runtime_us").value_or(-1) >= 0)
        us = readNumber("/proc/sys/kernel/sched_rt_period_us").value_or(0);
    if (auto latency = readNumber("/proc/sys/kernel/sched_latency_ns"))
        us = std::max(us, *latency / 1000);
    // Rounds up to whole seconds: 1000000 us gives 1 and 1000001 us gives 2. With no source at all
    // the result is still 1.
    return std::max<std::uint64_t>(1, (us + 999999) / 1000000);
}

std::uint64_t timerTenthsOfMs() {
    timespec res{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &res) != 0) return 10;
    std::uint64_t ns = static_cast<std::uint64_t>(res.tv_sec) * 1000000000ull +
                       static_cast<std::uint64_t>(res.tv_nsec);
    // Rounds to the nearest tenth of a millisecond: a 4 ms tick is 4000000 ns and gives 40. The
    // fallback of 10 above stands for 1 ms.
    return std::max<std::uint64_t>(1, (ns + 50000) / 100000);
}

}  // namespace

// Reads up to three dotted numbers and stops at the first character that does not fit.
// "6.8.0-45-generic" gives 6, 8, 0; "6.12-rc1" fills only the first two parts.
KernelVersion parseKernelRelease(std::string_view release) {
    KernelVersion v;
    unsigned* parts[] = {&v.major, &v.minor, &v.patch};
    std::size_t i = 0;
    for (unsigned* part : parts) {
        if (i >= release.size() || release[i] < '0' || release[i] > '9') break;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9')
            *part = *part * 10 + (release[i++] - '0');
        if (i >= release.size() || release[i] != '.') break;
        ++i;
    }
    return v;
}

// Returns bytes for lines marked kB and the bare number for the rest, such as huge page counts.
// "MemTotal: 16 kB" becomes 16384. Lines without a colon or a leading number are skipped, and a
// repeated name keeps its last value.
std::map<std::string, std::uint64_t> parseMeminfo(std::string_view text) {
    std::map<std::string, std::uint64_t> result;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 1));
        unsigned long long value = 0;
        std::string unit;
        if (!(rest >> value)) continue;
        rest >> unit;
        result[line.substr(0, colon)] = unit == "kB" ? value * 1024ull : value;
    }
    return result;
}

namespace {

// Host files read at most once per query, and only when a value needs them.
class HostSnapshot {
public:
    const std::map<std::string, std::uint64_t>& meminfo() {
        if (!meminfo_) meminfo_ = parseMeminfo(readText("/proc/meminfo"));
        return *meminfo_;
    }
    std::uint64_t available() { return availableBytes(meminfo()); }

private:
    std::optional<std::map<std::string, std::uint64_t>> meminfo_;
};

KernelVersion runningKernel() {
    // The running kernel cannot change during the process, so uname is asked once; the static
    // initialisation is thread-safe.
    static const KernelVersion kernel = [] {
        utsname uts{};
        return uname(&uts) == 0 ? parseKernelRelease(uts.release) : KernelVersion{};
    }();
    return kernel;
}

std::uint64_t systemValue(unsigned index, HostSnapshot& host) {
    switch (index) {
    case QSV_MAX_PATH_LENGTH: return pathLimit(_PC_PATH_MAX, 4096);
    case QSV_MAX_TEXT_SESSIONS: return readNumber("/proc/sys/kernel/pty/max").value_or(63);
    case QSV_MAX_PM_SESSIONS:
        // An unlimited process limit is the largest 64-bit value, so pid_max then decides.
        return std::min(softLimit(RLIMIT_NPROC),
                        readNumber("/proc/sys/kernel/pid_max").value_or(32768));
    case QSV_MAX_VDM_SESSIONS: return 0;
    case QSV_BOOT_DRIVE:
        // Drives count from 1 for A, so the default C gives 3.
        return static_cast<std::uint64_t>(currentDriveSettings().bootDrive.value_or('C') - 'A' + 1);
    case QSV_DYN_PRI_VARIATION: return 1;
    case QSV_MAX_WAIT: return maxWaitSeconds();
    case QSV_MIN_SLICE: return minSliceMs();
    case QSV_MAX_SLICE: return readNumber("/proc/sys/kernel/sched_rr_timeslice_ms").value_or(100);
    case QSV_PAGE_SIZE: return pageBytes();
    // The major version is scaled by ten: kernel 6 reports 60.
    case QSV_VERSION_MAJOR: return runningKernel().major * 10ull;
    case QSV_VERSION_MINOR: return runningKernel().minor;
    case QSV_VERSION_REVISION: return runningKernel().patch;
    // Keeps the low 32 bits, so the count starts again from 0 after about 49.7 days of uptime.
    case QSV_MS_COUNT: return bootMillis() & 0xFFFFFFFFull;
    case QSV_TIME_LOW: return static_cast<std::uint64_t>(time(nullptr)) & 0xFFFFFFFFull;
    case QSV_TIME_HIGH: return static_cast<std::uint64_t>(time(nullptr)) >> 32;
    case QSV_TOTPHYSMEM: {
        long pages = sysconf(_SC_PHYS_PAGES);
        return pages > 0 ? static_cast<std::uint64_t>(pages)
                         : field(host.meminfo(), "MemTotal") / pageBytes();
    }
    case QSV_TOTRESMEM: {
        const auto& info = host.meminfo();
        return (field(info, "Unevictable") + field(info, "SUnreclaim") +
                field(info, "KernelStack") + field(info, "PageTables")) /
               pageBytes();
    }
    case QSV_TOTAVAILMEM: return host.available() / pageBytes();
    // The smallest of three bounds: memory the system can still give, and the room left under this
    // process's address space and data limits. A limit that is not set drops out.
    case QSV_MAXPRMEM: {
        auto [vmSize, vmData] = ownVirtualSizes();
        return std::min({host.available(), remaining(softLimit(RLIMIT_AS), vmSize),
                         remaining(softLimit(RLIMIT_DATA), vmData)});
    }
    case QSV_MAXSHMEM: {
        std::uint64_t shm = host.available();
        struct statvfs fs {};
        // Shared memory is also bounded by the free space of its file system, counted in blocks
        // open to ordinary users. If statvfs fails, memory alone decides.
        if (statvfs("/dev/shm", &fs) == 0)
            shm = std::min(shm, static_cast<std::uint64_t>(fs.f_bavail) *
                                    static_cast<std::uint64_t>(fs.f_frsize));
        return shm;
    }
    case QSV_TIMER_INTERVAL: return timerTenthsOfMs();
    case QSV_MAX_COMP_LENGTH: return pathLimit(_PC_NAME_MAX, 255);
    default: return 0;
    }
}

}  // namespace

// Values sit at their own index, so slot 0 is unused and slots outside the requested range stay 0.
// The bounds are clamped to 1 through 23 to stay inside the array.
std::array<std::uint64_t, 24> querySystemValues(unsigned first, unsigned last) {
    std::array<std::uint64_t, 24> v{};
    HostSnapshot host;
    for (unsigned i = std::max(first, 1u); i <= std::min(last, 23u); ++i)
        v[i] = systemValue(i, host);
    return v;
}

}  // namespace os2::dos

namespace {

APIRET checkRange(ULONG iStart, ULONG iLast, const void* pBuf, ULONG cbBuf, ULONG width) {
    if (iStart < 1 || iLast > QSV_MAX || iStart > iLast || !pBuf) return ERROR_INVALID_PARAMETER;
    // The first check guarantees iStart <= iLast, so the subtraction cannot wrap. Indexes 5 to 7
    // at 4 bytes each need 12 bytes.
    if (cbBuf < (iLast - iStart + 1) * width) return ERROR_BUFFER_OVERFLOW;
    return NO_ERROR;
}

}  // namespace

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
    if (APIRET rc = checkRange(iStart, iLast, pBuf, cbBuf, sizeof(ULONG))) return rc;
    auto values = os2::dos::querySystemValues(iStart, iLast);
    auto* out = static_cast<ULONG*>(pBuf);
    for (ULONG i = iStart; i <= iLast; ++i)
        out[i - iStart] = static_cast<ULONG>(std::min<std::uint64_t>(values[i], 0xFFFFFFFFull));
    return NO_ERROR;
}

// The 64-bit form stores the values uncapped, so large memory sizes come through exactly; its
// buffer needs 8 bytes per index.
APIRET DosQuerySysInfoLL(ULONG iStart, ULONG iLast, PULONGLONG pBuf, ULONG cbBuf) {
    if (APIRET rc = checkRange(iStart, iLast, pBuf, cbBuf, sizeof(ULONGLONG))) return rc;
    auto values = os2::dos::querySystemValues(iStart, iLast);
    for (ULONG i = iStart; i <= iLast; ++i) pBuf[i - iStart] = values[i];
    return NO_ERROR;
}
