// The CPU page: its tests in order with their texts, the "All" box greying
// out the test buttons, the refusals, its Log layout and the Dhrystone
// calls that grow until the kernel gives a rating.
#include "bench/cpu/page13.h"

#include "bench/common/tests/page_fixture.h"
#include "shell/pages.h"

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
        const char* text;
    };
    const Case cases[] = {
        { 0, "0 loops" },
        { 999, "999 loops" },
        { 1000, "1.000 loops" },
        { 500000, "500.000 loops" },
        { 5000000, "5.000.000 loops" },
        { 50000000, "50.000.000 loops" },
        { 500000000, "500.000.000 loops" },
    };
    for (const Case& c : cases) {
        char sz[64];
        FormatLoops(c.runs, sz, sizeof(sz));
        EXPECT_STREQ(sz, c.text);
    }
}

// A stand-in kernel that rates a run only from a number of runs on, and
// remembers the runs it was called with.
LONG lRatedFrom = 0;
std::vector<int> calls;
double fakeDhry(int runs)
{
    calls.push_back(runs);
    return runs >= lRatedFrom ? 1000.0 * runs : -1.0;
}

TEST(CpuPage, DhrystoneRunsTenTimesMoreUntilRated)
{
    struct Case {
        LONG ratedFrom;
        std::vector<int> calls;
        double result;
    };
    const Case cases[] = {
        { 1, { 500000 }, 500000000.0 },
        { 500000, { 500000 }, 500000000.0 },
        { 500001, { 500000, 5000000 }, 5000000000.0 },
        { 50000000, { 500000, 5000000, 50000000 }, 50000000000.0 },
        // never rated (a clock that reads zero): the calls end at 500.000.000
        { 0x7FFFFFFF, { 500000, 5000000, 50000000, 500000000 }, -1.0 },
    };
    for (const Case& c : cases) {
        lRatedFrom = c.ratedFrom;
        calls.clear();
        LONG runs = 0;
        EXPECT_EQ(DhrystoneRated(fakeDhry, &runs), c.result);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(runs, c.calls.back());
    }
}

TEST(CpuPage, FourTestsInTheirOrderWithTheirTexts)
{
    struct Row {
        const char *status, *name, *comment;
    };
    const Row rows[CPU_TESTS] = {
        { "calculating Dhrystones, stand by...", "Dhrystones", "500.000 loops" },
        { "calculating HANOI, stand by...", "Hanoi", "moves/25 usec" },
        { "calculating Heapsort, stand by...", "Heapsort", "MIPS" },
        { "calculating SIEVE, stand by...", "Sieve", "MIPS" },
    };
    ASSERT_EQ(bpCpu.cTests, 4u);
    EXPECT_EQ(bpCpu.aTests, aCpuTests);
    for (int i = 0; i < CPU_TESTS; i++) {
        EXPECT_STREQ(aCpuTests[i].pszStatus, rows[i].status);
        EXPECT_STREQ(aCpuTests[i].pszName, rows[i].name);
        EXPECT_STREQ(aCpuTests[i].pszComment, rows[i].comment);
        EXPECT_NE(aCpuTests[i].pfnRun, nullptr);
    }
    EXPECT_EQ(bpCpu.idDialog, 13000u);
    EXPECT_EQ(bpCpu.idFirstTest, 13010u);
    EXPECT_EQ(bpCpu.idAll, 13030u);
    EXPECT_STREQ(bpCpu.pszValueFormat, "%8.4f");
    EXPECT_STREQ(bpCpu.pszLogTitle, "CPU benchmark");
    EXPECT_STREQ(bpCpu.pszLogHeader, "mode \t\t\t value \t\t\t comment\n");
    EXPECT_STREQ(bpCpu.pszLogFormat, "%-20s %10s %30s");
    EXPECT_STREQ(bpCpu.pszLogRefused, "Sorry, calculation thread still running !");
    EXPECT_FALSE(bpCpu.fLogClosingLine);
    EXPECT_EQ(bpCpu.pbRunning, &bThread13Running);
    EXPECT_EQ(bpCpu.phwndPage, &hwndPage13);
    EXPECT_EQ(bpCpu.ptidThread, &tidPage13Thread);
    EXPECT_EQ(bpCpu.pfnWorker, Page13Function);
}

class CpuPageDialog : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startPm(); }
    void SetUp() override
    {
        hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, wpPage13, 0, ID_PAGE13, nullptr);
        ASSERT_NE(hwndPage, 0u);
        pump();
    }
    void TearDown() override
    {
        bThread13Running = 0;
        WinDestroyWindow(hwndPage);
    }
    BOOL checked(ULONG id)
    {
        return SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, id, BM_QUERYCHECK, nullptr, nullptr));
    }
    BOOL enabled(ULONG id) { return WinIsWindowEnabled(WinWindowFromID(hwndPage, id)); }
    void addRow(const char* name, const char* value, const char* comment)
    {
        HWND cnr = WinWindowFromID(hwndPage, ID_CNR_PAGE13);
        auto* p = static_cast<PBENCHRECORD>(AllocRecord(cnr, CB_PAGEDATA(BENCHRECORD)));
        ASSERT_NE(p, nullptr);
        strcpy(p->szName, name);
        strcpy(p->szValue, value);
        strcpy(p->szComment, comment);
        p->pszName = p->szName;
        p->pszValue = p->szValue;
        p->pszComment = p->szComment;
        InsertRecord(cnr, p);
    }
    void press(ULONG id)
    {
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    HWND hwndPage = 0;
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
    bThread13Running = 1;       // as while a worker runs
    press(ID_CALC_PAGE13);
    press(ID_LOG_PAGE13);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{ "Please wait, thread still running !",
                                                        "Sorry, calculation thread still running !" }));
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

}  // namespace
