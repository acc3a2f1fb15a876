// The CPU page: its tests in order with their texts, the "All" box greying
// out the test buttons, the refusals, its Log layout, the Dhrystone calls
// sized from the time the last one took, and a whole run with "All" on the
// platform's test clock against figures worked out by hand.
#include "bench/cpu/page13.h"

#include "bench/common/tests/page_fixture.h"
#include "base/pages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

TEST(CpuPage, LoopsAreWrittenWithDotsBetweenThousands)
{
    struct Case {
        LONG runs;
        const char *text;
    };
    const Case cases[] = {
        {0, "0 loops"},
        {999, "999 loops"},
        {1000, "1.000 loops"},
        {500000, "500.000 loops"},
        {5000000, "5.000.000 loops"},
        {50000000, "50.000.000 loops"},
        {500000000, "500.000.000 loops"},
        {2147483647, "2.147.483.647 loops"},
    };
    for (const Case &c : cases) {
        char sz[64];
        FormatLoops(c.runs, sz, sizeof(sz));
        EXPECT_STREQ(sz, c.text);
    }
}

TEST(CpuPage, DhrystoneNextRunsLastAboutThreeSeconds)
{
    struct Case {
        LONG runs;
        double seconds;
        LONG next;
    };
    const Case cases[] = {
        // 3 s at the measured speed, in whole 500000s
        {500000, 0.5, 3000000},        // 500000 x 3 / 0.5
        {500000, 0.004, 375000000},    // 500000 x 3 / 0.004
        {500000, 0.00405, 370500000},  // 370370370 to the nearest 500000
        {500000, 0.0002, 2147483647},  // 7500000000: the 32-bit limit
        {500000, 0.0, 2147483647},     // a clock that did not move
        // at least twice as many
        {500000, 1.9, 1000000},         // 789474 -> 1000000
        {3000000, 1.999, 6000000},      // 4502251 -> 4500000 -> 6000000
        {1500000000, 1.5, 2147483647},  // 3000000000: the limit
    };
    for (const Case &c : cases)
        EXPECT_EQ(DhrystoneNextRuns(c.runs, c.seconds), c.next) << c.runs << " in " << c.seconds;
}

// A stand-in kernel: a machine of a given speed (runs per second) whose
// clock reads the runs' time exactly; rated from 2 s on.
double dSpeed = 0.0;
double dFakeSeconds = 0.0;
std::vector<int> calls;
double fakeDhry(int runs)
{
    calls.push_back(runs);
    dFakeSeconds = dSpeed > 0.0 ? runs / dSpeed : 0.0;
    return dFakeSeconds < 2.0 ? -1.0 : runs / dFakeSeconds;
}

TEST(CpuPage, DhrystoneIsRatedOnAnyMachineInAFewSeconds)
{
    struct Case {
        double speed;
        std::vector<int> calls;
        double result;
    };
    const Case cases[] = {
        // 500000 runs last 2 s or more: rated at once
        {250000.0, {500000}, 250000.0},
        // 500000 runs in 0.5 s: then 3000000 (3 s)
        {1e6, {500000, 3000000}, 1e6},
        // 80 million a second: 6.25 ms, then 240000000 (3 s)
        {80e6, {500000, 240000000}, 80e6},
        // 500 million a second: 1 ms, then 1500000000 (3 s)
        {500e6, {500000, 1500000000}, 500e6},
        // 800 million a second: 0.625 ms, then the 32-bit limit, 2.68 s
        {800e6, {500000, 2147483647}, 800e6},
        // above 1073741823 a second even the limit lasts under 2 s
        {2e9, {500000, 2147483647}, -1.0},
        // a clock that reads 0: the limit, once
        {0.0, {500000, 2147483647}, -1.0},
    };
    for (const Case &c : cases) {
        dSpeed = c.speed;
        calls.clear();
        LONG runs = 0;
        EXPECT_DOUBLE_EQ(DhrystoneRated(fakeDhry, &dFakeSeconds, &runs), c.result) << c.speed;
        EXPECT_EQ(calls, c.calls) << c.speed;
        EXPECT_EQ(runs, c.calls.back()) << c.speed;
    }
}

TEST(CpuPage, FourTestsInTheirOrderWithTheirTexts)
{
    struct Row {
        const char *status, *name, *comment;
    };
    const Row rows[CPU_TESTS] = {
        {"calculating Dhrystones, stand by...", "Dhrystones", "500.000 loops"},
        {"calculating HANOI, stand by...", "Hanoi", "moves/25 usec"},
        {"calculating Heapsort, stand by...", "Heapsort", "MIPS"},
        {"calculating SIEVE, stand by...", "Sieve", "MIPS"},
    };
    ASSERT_EQ(bpCpu.cTests, 4u);
    EXPECT_EQ(bpCpu.aTests, aCpuTests);
    for (int i = 0; i < CPU_TESTS; i++) {
        EXPECT_STREQ(aCpuTests[i].pszStatus, rows[i].status);
        EXPECT_STREQ(aCpuTests[i].pszName, rows[i].name);
        EXPECT_STREQ(aCpuTests[i].pszComment, rows[i].comment);
        EXPECT_NE(aCpuTests[i].pfnRun, nullptr);
    }
}

class CpuPageDialog : public BenchPageDialog {
protected:
    CpuPageDialog() : BenchPageDialog(wpPage13, bpCpu)
    {
    }
    // the tests only pretend a worker runs
    void TearDown() override
    {
        bThread13Running = 0;
        BenchPageDialog::TearDown();
    }
};

TEST_F(CpuPageDialog, StartsWithDrystoneCheckedAndItsColumns)
{
    EXPECT_TRUE(checked(13010));
    EXPECT_FALSE(checked(13011));
    EXPECT_FALSE(checked(ID_ALL_PAGE13));
    EXPECT_EQ(hwndRB1_NBS13, WinWindowFromID(hwndPage, 13010));
    EXPECT_EQ(hwndRB4_NBS13, WinWindowFromID(hwndPage, 13013));
    EXPECT_EQ(hwndAC1_NBS13, WinWindowFromID(hwndPage, 13030));
    EXPECT_EQ(hwndST1_NBS13, WinWindowFromID(hwndPage, 13004));
    CNRINFO info = {};
    WinSendDlgItemMsg(hwndPage, ID_CNR_PAGE13, CM_QUERYCNRINFO, MPFROMP(&info),
                      MPFROMSHORT(sizeof(info)));
    EXPECT_STREQ(info.pszCnrTitle, "CPU Benchmarks");
}

TEST_F(CpuPageDialog, AllGreysOutTheTestButtons)
{
    HWND all = WinWindowFromID(hwndPage, ID_ALL_PAGE13);
    // a click on the box: it checks itself and tells the page
    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    ASSERT_TRUE(checked(ID_ALL_PAGE13));
    for (ULONG id = 13010; id <= 13013; id++)
        EXPECT_FALSE(enabled(id)) << id;

    WinSendMsg(all, BM_CLICK, MPFROMSHORT(0), nullptr);
    pump();
    ASSERT_FALSE(checked(ID_ALL_PAGE13));
    for (ULONG id = 13010; id <= 13013; id++)
        EXPECT_TRUE(enabled(id)) << id;

    // a double click notifies as well; other notifications change nothing
    WinSendDlgItemMsg(hwndPage, ID_ALL_PAGE13, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendMsg(hwndPage, WM_CONTROL, MPFROM2SHORT(ID_ALL_PAGE13, BN_PAINT), MPFROMHWND(all));
    EXPECT_TRUE(enabled(13012));
    WinSendMsg(hwndPage, WM_CONTROL, MPFROM2SHORT(ID_ALL_PAGE13, BN_DBLCLICKED), MPFROMHWND(all));
    EXPECT_FALSE(enabled(13012));
}

TEST_F(CpuPageDialog, CalcAndLogRefusedWhileItsWorkerRuns)
{
    ScratchDir scratch;
    BoxWatcher boxes;
    addRow("Dhrystones", "123.4567", "50.000.000 loops");
    bThread13Running = 1;  // as while a worker runs
    press(ID_CALC_PAGE13);
    press(ID_LOG_PAGE13);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Please wait, thread still running !",
                                        "Sorry, calculation thread still running !"}));
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(hwndPage13, 0u);  // Calc stored nothing

    bThread13Running = 0;
    press(ID_LOG_PAGE13);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "CPU benchmark");
    char expected[200];
    snprintf(expected, sizeof(expected), "%-20s %10s %30s", "Dhrystones", "123.4567",
             "50.000.000 loops");
    EXPECT_EQ(lines[4], expected);
}

TEST_F(CpuPageDialog, OtherCommandsAreSwallowed)
{
    // Enter and Escape reach a page as DID_OK and DID_CANCEL: the page stays
    WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, 0));
    WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, 0));
    pump();
    EXPECT_TRUE(WinIsWindowVisible(hwndPage));
    EXPECT_EQ(bThread13Running, 0);
}

// The rows of the page's container, in order: name, value, comment.
std::vector<std::vector<std::string>> pageRows(HWND hwndPage)
{
    std::vector<std::vector<std::string>> out;
    HWND cnr = WinWindowFromID(hwndPage, ID_CNR_PAGE13);
    for (PVOID p = QueryNextRecord(cnr, nullptr); p && out.size() < 100;
         p = QueryNextRecord(cnr, p)) {
        auto *r = static_cast<PBENCHRECORD>(p);
        out.push_back({r->pszName, r->pszValue, r->pszComment});
    }
    return out;
}

TEST_F(CpuPageDialog, AllOnTheTestClockShowsTheFiguresWorkedOutByHand)
{
    // Every reading of the clock moves it on by a step that starts at 1.5 s
    // and grows by 2.5 s: reading k is followed by a step of 1.5 + 2.5 k s.
    //  readings 0, 1   Dhrystone, 500000 runs: 1.5 s, not rated; the next
    //                  call gets 500000 x 3 / 1.5 = 1000000 runs
    //  readings 2, 3   1000000 runs in 1.5 + 2 x 2.5 = 6.5 s
    //  readings 4 ...  Hanoi trial j in 1.5 + (4 + 2j) x 2.5 = 11.5 + 5j s:
    //                  11.5, 16.5, 21.5, 26.5, 31.5: it ends after 20 disks
    //  then            Heapsort and Sieve measurements of 2 x 2.5 = 5 s each
    // (while the worker runs, its kernels are the only readers of the clock)
    BenchTestClock clock(1.5, 2.5);
    WinSendDlgItemMsg(hwndPage, ID_ALL_PAGE13, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    press(ID_CALC_PAGE13);
    ASSERT_TRUE(pumpUntil([] { return bThread13Running == 0; }, 600000));

    const std::vector<std::vector<std::string>> expected = {
        // 1000000 / 6.5 s = 153846.15 a second; / 1757 = 87.5618405 VAX MIPS;
        // the kernel's 1000000 x VAX MIPS / 1000 = 87561.8405
        {"Dhrystones", "87561.8405", "1.000.000 loops"},
        // (65535 / 11.5 + 131071 / 16.5 + 262143 / 21.5 + 524287 / 26.5
        //  + 1048575 / 31.5) x 0.000025 / 5
        // = (5698.6957 + 7943.6970 + 12192.6977 + 19784.4151 + 33288.0952)
        //   x 0.000025 / 5 = 0.3945380
        {"Hanoi", "  0.3945", "moves/25 usec"},
        // calibration 5 s / 256 loops: k = 8, loops 256 ... 2; result j =
        // W j x 0.000001 x loops j / 5: 2000: 420158 x 256 x 2e-7 = 21.5120896,
        // 256000: 84243152 x 2 x 2e-7 = 33.6972608; (max + min) / 2 x 1e6,
        // shown / 1e6: 27.6046752
        {"Heapsort", " 27.6047", "MIPS"},
        // calibration t = 5 x 10 / 256 = 0.195 s: k = 1, loops 256 ... 2;
        // result j = 0.00001 x work j x loops j / (5 x 10): 8191: 165796 x 256
        // x 2e-7 = 8.4887552, 1280000: 28087113 x 2 x 2e-7 = 11.2348452;
        // (7 x max + 3 x min) / 10 x 1e6, shown / 1e6: 10.4110182
        {"Sieve", " 10.4110", "MIPS"},
    };
    EXPECT_EQ(pageRows(hwndPage), expected);
    EXPECT_EQ(windowText(hwndST1_NBS13), "");
    EXPECT_EQ(hwndPage13, 0u);
}

}  // namespace
