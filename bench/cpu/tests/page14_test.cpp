// The FPU page: its five rows and the buttons that select them, a fresh
// page with nothing checked, "All" greying out the buttons, the refusals,
// the Log layout, and runs of the short tests through the worker.
#include "bench/cpu/page14.h"

#include "bench/common/tests/page_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

TEST(FpuPage, FiveRowsFromFourButtons)
{
    struct Row {
        const char *status, *name, *comment;
        ULONG button;
    };
    const Row rows[FPU_TESTS] = {
        {"calculating FLOPS, (this may take 5 min...)", "FLOP's", "MFLOPS", 0},
        {"FFT Test", "FFT's", "VAX FFT's", 1},
        {"Linpack Test", "Linpack", "MFLOPS", 2},
        {"calculating whetstones single, stand by...", "Whetstone single precision", "KWhets/sec",
         3},
        {"calculating whetstones double, stand by...", "Whetstones double precision", "KWhets/sec",
         3},
    };
    for (int i = 0; i < FPU_TESTS; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(aFpuTests[i].pszStatus, rows[i].status);
        EXPECT_STREQ(aFpuTests[i].pszName, rows[i].name);
        EXPECT_STREQ(aFpuTests[i].pszComment, rows[i].comment);
        EXPECT_EQ(aFpuTests[i].iButton, rows[i].button);
        EXPECT_NE(aFpuTests[i].pfnRun, nullptr);
    }
}

// Adds no TearDown of its own, so a test that raises bThread14Running has to lower it again before
// it ends.
class FpuPageDialog : public BenchPageDialog {
protected:
    FpuPageDialog() : BenchPageDialog(wpPage14, bpFpu)
    {
    }
};

TEST_F(FpuPageDialog, FreshPageHasNothingCheckedAndAddsNoRow)
{
    for (ULONG id = 14010; id <= 14013; id++)
        EXPECT_FALSE(checked(id)) << id;
    EXPECT_FALSE(checked(ID_ALL_PAGE14));
    CNRINFO info = {};
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE14, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "FPU Benchmarks");
    EXPECT_TRUE(calc().empty());
    EXPECT_EQ(hwndPage14, 0u);
    EXPECT_EQ(windowText(WinWindowFromID(hwndPage, ID_STATUS_PAGE14)), "");
}

TEST_F(FpuPageDialog, AllGreysOutTheTestButtons)
{
    HWND all = WinWindowFromID(hwndPage, ID_ALL_PAGE14);
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    // Stops here if the click did not toggle the box, since the button states below would then
    // prove nothing.
    ASSERT_TRUE(checked(ID_ALL_PAGE14));
    for (ULONG id = 14010; id <= 14013; id++)
        EXPECT_FALSE(enabled(id)) << id;
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    ASSERT_FALSE(checked(ID_ALL_PAGE14));
    for (ULONG id = 14010; id <= 14013; id++)
        EXPECT_TRUE(enabled(id)) << id;
    // other notifications change nothing
    check(ID_ALL_PAGE14);
    // The box is checked by now but the buttons are still enabled, so a handler that reacted to
    // every notification code would grey them out here.
    WinSendMsg(hwndPage, WM_CONTROL, MPFROM2SHORT(ID_ALL_PAGE14, BN_PAINT), MPFROMHWND(all));
    EXPECT_TRUE(enabled(14011));
    WinSendMsg(hwndPage, WM_CONTROL, MPFROM2SHORT(ID_ALL_PAGE14, BN_DBLCLICKED), MPFROMHWND(all));
    EXPECT_FALSE(enabled(14011));
}

TEST_F(FpuPageDialog, OneButtonRunsItsTestOnly)
{
    struct Case {
        ULONG button;
        const char *name, *comment;
    };
    const Case cases[] = {{14012, "Linpack", "MFLOPS"}, {14011, "FFT's", "VAX FFT's"}};
    size_t rows = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.button);
        std::vector<BENCHRECORD> got = calc();
        // rows are only added: the earlier run's row stays
        ASSERT_EQ(got.size(), ++rows);
        const BENCHRECORD &row = got.back();
        EXPECT_STREQ(row.szName, c.name);
        EXPECT_STREQ(row.szComment, c.comment);
        // the columns show the row's own texts
        EXPECT_STREQ(row.pszName, c.name);
        EXPECT_STREQ(row.pszValue, row.szValue);
        EXPECT_STREQ(row.pszComment, c.comment);
        // "%5.4f": four decimals, a figure above 0
        const char *dot = strchr(row.szValue, '.');
        // Has to stop the test on failure, because the next line reads from dot + 1.
        ASSERT_NE(dot, nullptr) << row.szValue;
        EXPECT_EQ(strlen(dot + 1), 4u) << row.szValue;
        EXPECT_GT(atof(row.szValue), 0.0) << row.szValue;
        EXPECT_EQ(windowText(WinWindowFromID(hwndPage, ID_STATUS_PAGE14)), "");
    }
    EXPECT_EQ(pusrrec14, nullptr);
}

TEST_F(FpuPageDialog, FlopsAndLinpackOnTheTestClockShowTheFiguresWorkedOutByHand)
{
    struct Case {
        ULONG button;
        double step, growth;
        const char *name, *value;
        double near;  // how far the value may lie from the one given
    };
    const Case cases[] = {
        // FLOPS on a clock whose reading k is followed by a step of 16 +
        // 0.001 k s. Readings 0 and 1 start the timer; module 1 with 31250
        // loops (2, 3) lasts 16.002 s, over the 15-second limit: scale 32 per
        // million loops; the null loop (4, 5) 16.004 s; then each module's
        // loop one pair of readings on, 2 ms longer than the one before:
        //   T2 = 32 x (16.002 - 16.004) = -0.064   T6 - T5 = 32 x 0.002 = 0.064
        //   T9 = 0.192, T12 = 0.256, T15 = 0.320, T18 = 0.384, T21 = 0.448,
        //   T24 = 0.512 (32 x 0.006 ... 32 x 0.016)
        // MFLOPS(1) = 52 / (5 x 0.064 + 0.192) = 101.5625
        // MFLOPS(2) = 152 / (-0.064 + 0.192 + 0.256 + 0.320 + 0.384 + 4 x 0.448)
        //           = 152 / 2.880 = 52.7777778
        // MFLOPS(3) = 146 / (-0.064 + 0.192 + 0.256 + 0.320 + 0.384 + 0.448 + 0.512)
        //           = 146 / 2.048 = 71.2890625
        // MFLOPS(4) = 91 / (0.192 + 0.256 + 0.384 + 0.512) = 91 / 1.344 = 67.7083333
        // the mean, 73.3344184 MFLOPS, is shown in MFLOPS (the clock's ticks
        // of 0.84 us move the 2 ms differences a little)
        {14010, 16.0, 0.001, "FLOP's", "73.3344", 0.005},
        // Linpack on a clock that moves 1 ms at every reading: the averaged
        // run of 100 passes lasts 202 ms, under half a second, so it is made
        // again with 4 x 100 passes: a factor and solve of 1.0025 ms +
        // 0.0025 ms, 686666.67 / 1.005 = 683250.4 KFLOPS, rounded, shown in
        // MFLOPS (the clock counts in ticks of the high-resolution timer,
        // 0.84 us: a few KFLOPS either way)
        {14012, 0.001, 0.0, "Linpack", "683.2504", 0.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        check(c.button);
        std::vector<BENCHRECORD> got;
        {
            BenchTestClock clock(c.step, c.growth);
            got = calc();
        }
        ASSERT_FALSE(got.empty());
        const BENCHRECORD &row = got.back();
        EXPECT_STREQ(row.szName, c.name);
        EXPECT_NEAR(atof(row.szValue), atof(c.value), c.near) << row.szValue;
        EXPECT_STREQ(row.szComment, "MFLOPS");
    }
}

TEST_F(FpuPageDialog, CalcAndLogRefusedWhileItsWorkerRuns)
{
    // Comes before the Log presses, so that the log starts empty and the count of five lines below
    // holds.
    ScratchDir scratch;
    BoxWatcher boxes;
    HWND cnr = WinWindowFromID(hwndPage, ID_CNR_PAGE14);
    auto *p = static_cast<PBENCHRECORD>(AllocRecord(cnr, CB_PAGEDATA(BENCHRECORD)));
    ASSERT_NE(p, nullptr);
    strcpy(p->szName, "Whetstone single precision");
    strcpy(p->szValue, "1234567");
    strcpy(p->szComment, "KWhets/sec");
    // The columns are read through these pointers, so they are aimed at the record's own buffers,
    // which last as long as the record, and set before it is inserted.
    p->pszName = p->szName;
    p->pszValue = p->szValue;
    p->pszComment = p->szComment;
    InsertRecord(cnr, p);

    bThread14Running = 1;  // as while a worker runs
    // With this flag at 0, the two refusals can only come from bThread14Running.
    bThread13Running = 0;  // the CPU page's flag does not count
    press(ID_CALC_PAGE14);
    press(ID_LOG_PAGE14);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Please wait, thread still running !",
                                        "Sorry, calculation thread still running !"}));
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(hwndPage14, 0u);

    bThread14Running = 0;
    press(ID_LOG_PAGE14);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // One row gives five lines: the rule, the title, the header, an empty line and the row. No
    // closing line follows, as fLogClosingLine is false.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "fpu benchmark");
    EXPECT_EQ(lines[2], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(lines[3], "");
    char expected[200];
    // The widths are minimums and cut nothing: this name has 26 characters, so it overruns its 20
    // and the line grows from 62 to 68 characters.
    snprintf(expected, sizeof(expected), "%-20s %10s %30s", "Whetstone single precision", "1234567",
             "KWhets/sec");
    EXPECT_EQ(lines[4], expected);
}

}  // namespace
