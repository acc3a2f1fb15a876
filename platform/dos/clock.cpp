// Date, time, sleeping, beeping and the high-resolution timer.
#include "dos/clock.h"

#include <os2/bsedos.h>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace os2::dos {

std::uint64_t monotonicNanos() {
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t bootMillis() {
    timespec ts {};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000ull + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000ull;
}

std::uint64_t timerTicks() {
    unsigned __int128 ns = monotonicNanos();
    return static_cast<std::uint64_t>(ns * kTimerFrequency / 1000000000u);
}

}  // namespace os2::dos

APIRET DosGetDateTime(PDATETIME pdt) {
    if (!pdt) return ERROR_INVALID_PARAMETER;
    timespec ts {};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local {};
    if (!localtime_r(&ts.tv_sec, &local)) return ERROR_TS_DATETIME;
    pdt->hours = static_cast<UCHAR>(local.tm_hour);
    pdt->minutes = static_cast<UCHAR>(local.tm_min);
    pdt->seconds = static_cast<UCHAR>(local.tm_sec > 59 ? 59 : local.tm_sec);
    pdt->hundredths = static_cast<UCHAR>(ts.tv_nsec / 10000000);
    pdt->day = static_cast<UCHAR>(local.tm_mday);
    pdt->month = static_cast<UCHAR>(local.tm_mon + 1);
    pdt->year = static_cast<USHORT>(local.tm_year + 1900);
    pdt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    pdt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}

APIRET DosSleep(ULONG msec) {
    if (msec == 0) {
        sched_yield();
        return NO_ERROR;
    }
    timespec left {static_cast<time_t>(msec / 1000), static_cast<long>(msec % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return NO_ERROR;
}

// There is no speaker to program: a terminal on stderr gets a bell, and the
// call lasts as long as the tone would.
APIRET DosBeep(ULONG frequency, ULONG duration) {
    if (frequency < 0x25 || frequency > 0x7FFF) return ERROR_INVALID_FREQUENCY;
    if (isatty(STDERR_FILENO)) {
        ssize_t ignored = write(STDERR_FILENO, "\a", 1);
        (void)ignored;
    }
    return DosSleep(duration);
}

APIRET DosTmrQueryFreq(PULONG pulFreq) {
    if (!pulFreq) return ERROR_INVALID_PARAMETER;
    *pulFreq = os2::dos::kTimerFrequency;
    return NO_ERROR;
}

APIRET DosTmrQueryTime(PQWORD pqw) {
    if (!pqw) return ERROR_INVALID_PARAMETER;
    std::uint64_t t = os2::dos::timerTicks();
    pqw->ulLo = static_cast<ULONG>(t);
    pqw->ulHi = static_cast<ULONG>(t >> 32);
    return NO_ERROR;
}
