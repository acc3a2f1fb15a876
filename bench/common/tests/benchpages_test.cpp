// The CPU, FPU, graphic and memory pages' records against one table of their
// ids and texts as the pages document them, and each record's ties to its
// own page: the running flag, thread id, worker window, row cursors, worker.
#include "bench/common/benchpage.h"
#include "bench/cpu/page13.h"
#include "bench/cpu/page14.h"
#include "bench/gfx/page15.h"
#include "bench/gfx/page16.h"

#include <gtest/gtest.h>

namespace {

struct PageRow {
    const char *page;
    const BENCHPAGE *pbp;
    ULONG idDialog, idFirstTest, idAll, cTests;
    const BENCHTEST *aTests;  // null where the page runs its own rows
    const char *valueFormat;  // null where each row has its own
    const char *logTitle, *logHeader, *logFormat;
    bool closingLine;  // 89 '=' after the rows
    const char *logRefused;
    std::atomic<int> *pbRunning;
    TID *ptidThread;
    HWND *phwndPage;
    PBENCHRECORD *ppusrrec, *ppusrrecA;
    void (*pfnWorker)(void *);
};

const PageRow kPages[] = {
    {"CPU", &bpCpu, 13000, 13010, 13030, 4, aCpuTests, "%8.4f", "CPU benchmark",
     "mode \t\t\t value \t\t\t comment\n", "%-20s %10s %30s", false,
     "Sorry, calculation thread still running !", &bThread13Running, &tidPage13Thread, &hwndPage13,
     &pusrrec13, &pusrrecA_13, Page13Function},
    // four buttons, five rows: "%5.4f" and "%d" by row
    {"FPU", &bpFpu, 14000, 14010, 14030, 4, nullptr, nullptr, "fpu benchmark",
     "mode \t\t\t value \t\t\t comment\n", "%-20s %10s %30s", false,
     "Sorry, calculation thread still running !", &bThread14Running, &tidPage14Thread, &hwndPage14,
     &pusrrec14, &pusrrecA_14, Page14Function},
    {"graphic", &bpGfx, 15000, 15010, 15030, 8, aGfxTests, "%5.4f", "graphic benchmark",
     "mode \t\t\t value \t\t\t comment\n", "%-20s %10s %30s", true,
     "Please wait, thread still running !", &bThread15Running, &tidPage15Thread, &hwndPage15,
     &pusrrec15, &pusrrecA_15, Page15Function},
    // three kinds, each over nine sizes
    {"memory", &bpMem, 16000, 16010, 16020, 3, nullptr, "%6.4f", "memory benchmark",
     "memory benchmark \t\t value", "%-20s %10s %4s", true, "Please wait, thread still running !",
     &bThread16Running, &tidPage16Thread, &hwndPage16, &pusrrec16, &pusrrecA_16, Page16Function},
};

TEST(BenchPages, EachRecordHoldsItsPageIdsTextsAndState)
{
    for (const PageRow &r : kPages) {
        SCOPED_TRACE(r.page);
        const BENCHPAGE &bp = *r.pbp;
        EXPECT_EQ(bp.idDialog, r.idDialog);
        EXPECT_EQ(bp.idFirstTest, r.idFirstTest);
        EXPECT_EQ(bp.idAll, r.idAll);
        EXPECT_EQ(bp.cTests, r.cTests);
        EXPECT_EQ(bp.aTests, r.aTests);
        if (r.valueFormat)
            EXPECT_STREQ(bp.pszValueFormat, r.valueFormat);
        else
            EXPECT_EQ(bp.pszValueFormat, nullptr);
        EXPECT_STREQ(bp.pszLogTitle, r.logTitle);
        EXPECT_STREQ(bp.pszLogHeader, r.logHeader);
        EXPECT_STREQ(bp.pszLogFormat, r.logFormat);
        EXPECT_EQ(bool(bp.fLogClosingLine), r.closingLine);
        EXPECT_STREQ(bp.pszLogRefused, r.logRefused);
        EXPECT_EQ(bp.pbRunning, r.pbRunning);
        EXPECT_EQ(bp.ptidThread, r.ptidThread);
        EXPECT_EQ(bp.phwndPage, r.phwndPage);
        EXPECT_EQ(bp.ppusrrec, r.ppusrrec);
        EXPECT_EQ(bp.ppusrrecA, r.ppusrrecA);
        EXPECT_EQ(bp.pfnWorker, r.pfnWorker);
    }
}

}  // namespace
