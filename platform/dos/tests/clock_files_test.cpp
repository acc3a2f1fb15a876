/*
 * Checks deletion, the date and time, the high-resolution timer, sleeping and beeping through the
 * Dos calls, and compares the results with what the host reports. The clock tests take host
 * readings next to the calls under test and allow a small margin for the time that passes between
 * them, so the order of the readings matters.
 */
#include <os2/os2.h>

#include "dos/host_path.h"
#include "drive_fixture.h"

#include <gtest/gtest.h>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

TEST(Files, DeletingAMissingFileReportsIt) {
    os2::test::EnvVar drives("KORVEX_DRIVES", "");  // C: the root, whatever the user's setting
    EXPECT_EQ(DosDelete("korvex-surely-missing.log"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosDelete("no-such-dir\\file.log"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosDelete(nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosDelete("Q:\\x"), ERROR_INVALID_DRIVE);
}

TEST(Files, DeleteRemovesAFileButNotADirectory) {
    os2::test::EnvVar drives("KORVEX_DRIVES", "");
    // The process id in the name keeps test programs that run at the same time out of each other's
    // directory.
    auto dir = std::filesystem::temp_directory_path() / ("korvex-del-" + std::to_string(getpid()));
    std::filesystem::create_directory(dir);
    auto file = dir / "error.log";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::string os2Name = "C:" + file.string();
    for (char& c : os2Name)
        if (c == '/') c = '\\';
    EXPECT_EQ(DosDelete(os2Name.c_str()), NO_ERROR);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The directory is empty here, so the refusal comes from its being a directory and not from
    // its contents.
    EXPECT_EQ(DosDelete(dir.c_str()), ERROR_ACCESS_DENIED);
    std::filesystem::remove_all(dir);
}

TEST(Clock, DateTimeMatchesTheLocalClock) {
    DATETIME dt{};
    time_t before = time(nullptr);
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    tm local{};
    localtime_r(&before, &local);
    EXPECT_EQ(dt.year, local.tm_year + 1900);
    EXPECT_GE(dt.month, 1);
    EXPECT_LE(dt.month, 12);
    EXPECT_GE(dt.day, 1);
    EXPECT_LE(dt.day, 31);
    EXPECT_LT(dt.hours, 24);
    EXPECT_LT(dt.minutes, 60);
    EXPECT_LT(dt.hundredths, 100);
    EXPECT_LT(dt.weekday, 7);
    // tm_gmtoff counts seconds east of UTC, the DATETIME field minutes west of it: 3600 gives -60.
    EXPECT_EQ(dt.timezone, -local.tm_gmtoff / 60);
    // Same minute unless the clock just turned.
    int minutes = dt.hours * 60 + dt.minutes, expected = local.tm_hour * 60 + local.tm_min;
    // Adding a day keeps the difference positive across midnight: 00:00 against an expected 23:59
    // gives (0 - 1439 + 1440) % 1440 = 1.
    EXPECT_LE((minutes - expected + 1440) % 1440, 1);
    EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Clock, TimerRunsAtItsFrequency) {
    ULONG freq = 0;
    ASSERT_EQ(DosTmrQueryFreq(&freq), NO_ERROR);
    EXPECT_EQ(freq, 1193182u);
    QWORD a{}, b{};
    ASSERT_EQ(DosTmrQueryTime(&a), NO_ERROR);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    DosSleep(100);
    ASSERT_EQ(DosTmrQueryTime(&b), NO_ERROR);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    double ticks = (static_cast<double>(b.ulHi) * 4294967296.0 + b.ulLo) -
                   (static_cast<double>(a.ulHi) * 4294967296.0 + a.ulLo);
    double seconds = (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9;
    EXPECT_GE(ticks / freq, 0.099);
    EXPECT_NEAR(ticks / freq, seconds, 0.01);
    // The low word alone covers measuring windows of almost an hour.
    EXPECT_GT(4294967296.0 / freq, 3590.0);
}

// The count starts with the program, not with the machine.
TEST(Clock, TimerCountsFromTheProgramsStart) {
    QWORD qw{};
    ASSERT_EQ(DosTmrQueryTime(&qw), NO_ERROR);
    double seconds = ((static_cast<double>(qw.ulHi) * 4294967296.0) + qw.ulLo) / 1193182.0;
    // The process's age: uptime less its start time (field 22 of /proc/self/stat, in clock ticks).
    std::ifstream statFile("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or parentheses, so the split starts
    // after the last one; skipping ") " leaves field 3 as the first.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    // Reads fields 3 to 21, so that the next extraction yields field 22.
    for (int i = 3; i < 22; ++i) fields >> field;
    unsigned long long startTicks = 0;
    fields >> startTicks;
    double uptime = 0;
    std::ifstream("/proc/uptime") >> uptime;
    double age = uptime - static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
    EXPECT_GE(seconds, 0.0);
    // The slack covers the coarse units of both sources: the uptime has two decimals and the start
    // time is in clock ticks.
    EXPECT_LE(seconds, age + 0.05);
}

TEST(Clock, SleepAndBeep) {
    EXPECT_EQ(DosSleep(0), NO_ERROR);
    EXPECT_EQ(DosBeep(10, 1), ERROR_INVALID_FREQUENCY);
    timespec t0{}, t1{};
    clock_gettime(CLOCK_MONOTONIC, &t0);
    EXPECT_EQ(DosBeep(1000, 30), NO_ERROR);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    // DosBeep returns only after the tone's 30 ms; one millisecond is allowed for rounding.
    EXPECT_GE((t1.tv_sec - t0.tv_sec) * 1000.0 + (t1.tv_nsec - t0.tv_nsec) / 1e6, 29.0);
}
