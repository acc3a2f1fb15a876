/*
 * Checks DosQuerySysInfo and its 64-bit form against what the host itself reports through uname,
 * sysconf, pathconf, the clocks and /proc. Most tests take one snapshot of the 23 values with
 * queryAll() and compare entries with a fresh host reading, so values that move are given a
 * tolerance. The kernel release and meminfo parsers are used to work out expected values, and the
 * release parser also has a table of its own.
 */
#include <os2/os2.h>

#include "dos/sysinfo.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// The query writes from v[1] on, so a QSV_ constant indexes its own value directly and v[0] stays
// 0.
std::array<ULONG, 24> queryAll() {
    std::array<ULONG, 24> v{};
    EXPECT_EQ(DosQuerySysInfo(1, QSV_MAX, &v[1], 23 * sizeof(ULONG)), NO_ERROR);
    return v;
}

// Takes the first field of the file, the seconds since boot.
double procUptimeSeconds() {
    std::ifstream in("/proc/uptime");
    double up = 0;
    in >> up;
    return up;
}

}  // namespace

TEST(SysInfo, IndexesOneToTwentyThreeAreTheRange) {
    ULONG buf[30]{};
    struct Case {
        ULONG first, last, cb;
        APIRET rc;
    };
    // 23 values of 4 bytes need 92 bytes, so 88 is an overflow. The rows with a bad range have
    // room enough for what they ask, which leaves the range as the only reason to refuse them.
    const Case cases[] = {
        {1, 23, 92, NO_ERROR},
        {5, 5, 4, NO_ERROR},
        {23, 23, 4, NO_ERROR},
        {0, 5, 120, ERROR_INVALID_PARAMETER},
        {1, 24, 120, ERROR_INVALID_PARAMETER},
        {24, 24, 4, ERROR_INVALID_PARAMETER},
        {0, 0, 4, ERROR_INVALID_PARAMETER},
        {6, 5, 8, ERROR_INVALID_PARAMETER},
        {1, 23, 88, ERROR_BUFFER_OVERFLOW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosQuerySysInfo(c.first, c.last, buf, c.cb), c.rc) << c.first << ".." << c.last;
    EXPECT_EQ(DosQuerySysInfo(1, 1, nullptr, 4), ERROR_INVALID_PARAMETER);
}

TEST(SysInfo, FixedFacts) {
    auto v = queryAll();
    EXPECT_EQ(v[QSV_BOOT_DRIVE], 3u);
    EXPECT_EQ(v[QSV_PAGE_SIZE], static_cast<ULONG>(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(v[QSV_MAX_PATH_LENGTH], static_cast<ULONG>(pathconf("/", _PC_PATH_MAX)));
    EXPECT_EQ(v[QSV_MAX_COMP_LENGTH], static_cast<ULONG>(pathconf("/", _PC_NAME_MAX)));
    EXPECT_EQ(v[QSV_MAX_VDM_SESSIONS], 0u);
    EXPECT_EQ(v[QSV_DYN_PRI_VARIATION], 1u);
    EXPECT_GE(v[QSV_MAX_TEXT_SESSIONS], 1u);
    EXPECT_GE(v[QSV_MAX_PM_SESSIONS], 1u);
}

TEST(SysInfo, VersionIsTheKernelRelease) {
    auto v = queryAll();
    utsname uts{};
    ASSERT_EQ(uname(&uts), 0);
    auto kernel = os2::dos::parseKernelRelease(uts.release);
    // The major number is scaled by ten: release 6.1.0 is reported as 60, 1 and 0.
    EXPECT_EQ(v[QSV_VERSION_MAJOR], kernel.major * 10);
    EXPECT_EQ(v[QSV_VERSION_MINOR], kernel.minor);
    EXPECT_EQ(v[QSV_VERSION_REVISION], kernel.patch);
    std::string shown =
        std::to_string(v[QSV_VERSION_MAJOR] / 10) + "." + std::to_string(v[QSV_VERSION_MINOR]);
    // rfind with position 0 matches only at the start, so "6.1" must be a prefix of the release
    // text.
    EXPECT_EQ(std::string(uts.release).rfind(shown, 0), 0u) << shown << " vs " << uts.release;
}

TEST(SysInfo, KernelReleasesParse) {
    struct Case {
        const char* text;
        unsigned major, minor, patch;
    };
    // Parts that are absent count as 0, a fourth number is ignored, and text without a leading
    // number gives all zeros.
    const Case cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0}, {"5.15.133.1-microsoft-standard-WSL2", 5, 15, 133},
        {"6.10", 6, 10, 0},          {"4.19.0+", 4, 19, 0},
        {"garbage", 0, 0, 0},        {"3", 3, 0, 0},
    };
    for (const Case& c : cases) {
        auto k = os2::dos::parseKernelRelease(c.text);
        EXPECT_EQ(k.major, c.major) << c.text;
        EXPECT_EQ(k.minor, c.minor) << c.text;
        EXPECT_EQ(k.patch, c.patch) << c.text;
    }
}

TEST(SysInfo, ClocksAgreeWithTheSystem) {
    auto v = queryAll();
    double uptimeMs = procUptimeSeconds() * 1000.0;
    double msCount = static_cast<double>(v[QSV_MS_COUNT]);
    // The millisecond count has 32 bits and runs out after about 49.7 days, so a longer uptime is
    // not compared.
    if (uptimeMs < 4294967295.0) {
        EXPECT_NEAR(msCount, uptimeMs, 2000.0);
    }
    unsigned long long now = static_cast<unsigned long long>(time(nullptr));
    unsigned long long reported =
        (static_cast<unsigned long long>(v[QSV_TIME_HIGH]) << 32) | v[QSV_TIME_LOW];
    // The subtraction is unsigned: a reported time later than now would wrap to a huge number and
    // fail too.
    EXPECT_LE(now - reported, 2ull);
}

TEST(SysInfo, MemoryIsInPagesAndMatchesProc) {
    auto v = queryAll();
    std::ifstream in("/proc/meminfo");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto info = os2::dos::parseMeminfo(text);
    double page = static_cast<double>(sysconf(_SC_PAGESIZE));
    // Dividing by the page size turns the parsed byte counts into pages, the unit of the reported
    // value.
    EXPECT_NEAR(v[QSV_TOTPHYSMEM], info["MemTotal"] / page, 2.0);
    double avail = (info["MemAvailable"] + info["SwapFree"]) / page;
    // Free memory changes between the two readings, hence 5 percent plus 4096 pages of slack.
    EXPECT_NEAR(v[QSV_TOTAVAILMEM], avail, avail * 0.05 + 4096);
    EXPECT_LT(v[QSV_TOTRESMEM], v[QSV_TOTPHYSMEM]);
    EXPECT_LE(v[QSV_TOTAVAILMEM], v[QSV_TOTPHYSMEM] + info["SwapTotal"] / page + 1);
}

TEST(SysInfo, ByteCountsSaturateInThirtyTwoBitsAndAreWholeInSixtyFour) {
    auto v = queryAll();
    ULONGLONG wide[23]{};
    ASSERT_EQ(DosQuerySysInfoLL(1, QSV_MAX, wide, sizeof wide), NO_ERROR);
    for (ULONG i : {static_cast<ULONG>(QSV_MAXPRMEM), static_cast<ULONG>(QSV_MAXSHMEM)}) {
        // The wide array has no spare first entry, so value i is at i - 1.
        ULONGLONG full = wide[i - 1];
        EXPECT_GT(full, 0u);
        // A limit of 8 GiB, for example, must read 0xFFFFFFFF in the 32-bit form, not its low
        // half, which would be 0.
        if (full > 0xFFFFFFFFull)
            EXPECT_EQ(v[i], 0xFFFFFFFFu);
        else
            EXPECT_NEAR(static_cast<double>(v[i]), static_cast<double>(full), full * 0.05);
    }
    EXPECT_EQ(wide[QSV_PAGE_SIZE - 1], v[QSV_PAGE_SIZE]);
    // 92 bytes would do for the 32-bit form but are half of the 184 needed here.
    EXPECT_EQ(DosQuerySysInfoLL(1, 23, wide, 23 * 4), ERROR_BUFFER_OVERFLOW);
}

TEST(SysInfo, SchedulerValuesAreSane) {
    auto v = queryAll();
    EXPECT_GE(v[QSV_MIN_SLICE], 1u);
    EXPECT_GE(v[QSV_MAX_SLICE], v[QSV_MIN_SLICE]);
    std::ifstream rr("/proc/sys/kernel/sched_rr_timeslice_ms");
    ULONG rrMs = 0;
    // Where the file cannot be read, this comparison is skipped.
    if (rr >> rrMs) {
        EXPECT_EQ(v[QSV_MAX_SLICE], rrMs);
    }
    EXPECT_GE(v[QSV_MAX_WAIT], 1u);
    timespec res{};
    clock_getres(CLOCK_MONOTONIC_COARSE, &res);
    // The interval is in tenths of a millisecond: a resolution of 4,000,000 ns gives 40.
    EXPECT_NEAR(v[QSV_TIMER_INTERVAL], res.tv_nsec / 100000.0, 1.0);
    EXPECT_GE(v[QSV_TIMER_INTERVAL], 1u);
}
