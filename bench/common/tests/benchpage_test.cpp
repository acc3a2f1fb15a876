// The benchmark page pattern on pages of the CPU page's dialog with test
// kernels that the test holds and releases: the worker appends one row per
// test in order, Calc and Log are refused while it runs, rows are only
// added, and two pages' workers each fill their own container.
#include "bench/common/benchpage.h"

#include "bench/common/tests/page_fixture.h"
#include "platform/dos/thread_table.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace korvex::pagetest;

// Two page records share one dialog template, yet each has its own kernels, running flag, thread
// id, window and record cursors. A pressed Calc travels through pageProc to BenchCalc; the worker
// enters BenchmarkThread with its page's record, and the kernels it calls end in runTest, which
// notes what it saw in that page's Probe. The test thread meanwhile serves its message queue until
// the running flag is 0, and then reads the probe's vectors without the lock and compares the
// container's rows. A probe closed before Calc holds the worker inside a kernel, and it must be
// opened again before anything waits for the worker's end.
constexpr ULONG kDialog = 13000;
constexpr ULONG kAll = 13030;
constexpr ULONG kFirstTest = 13010;

// What the test kernels saw, per page.
struct Probe {
    std::atomic<bool> open{true};  // kernels wait while it is closed
    std::atomic<int> inside{0};    // kernels running now
    std::mutex mutex;
    std::vector<int> order;           // tests in the order they ran
    std::vector<std::string> status;  // the page's status text while each ran
    std::vector<ULONG> priority;      // the worker's priority class
    std::vector<ULONG> stack;         // the stack size the worker was started with
    HWND page = 0;
    // For use while the page has no worker. It leaves page alone, so a reset in the middle of a
    // test still finds the status text, and leaves inside alone, since runTest takes back its own
    // increment.
    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.clear();
        status.clear();
        priority.clear();
        stack.clear();
        open = true;
    }
};

// Global because a kernel receives just its comment buffer and that buffer's size, so it has no
// argument through which to reach a probe.
Probe probeA, probeB;

double runTest(Probe &probe, int n, PSZ pszComment, ULONG cbComment)
{
    // Counted before the wait, so a test that sees inside == 1 knows the worker is held here and
    // has recorded nothing yet.
    probe.inside++;
    while (!probe.open)
        DosSleep(1);
    PTIB ptib = nullptr;
    PPIB ppib = nullptr;
    DosGetInfoBlocks(&ptib, &ppib);
    {
        // The status text is queried with the lock held, and the page's window belongs to the test
        // thread. That thread must therefore keep pumping messages while a kernel runs and not
        // block on this mutex.
        std::lock_guard<std::mutex> lock(probe.mutex);
        probe.order.push_back(n);
        char sz[100] = "";
        WinQueryDlgItemText(probe.page, BENCH_ID_STATUS(kDialog), sizeof(sz), sz);
        probe.status.push_back(sz);
        // The priority class sits above the low byte, which holds the delta: 0x0200 >> 8 gives 2,
        // the regular class.
        probe.priority.push_back(ptib ? ptib->tib_ptib2->tib2_ulpri >> 8 : 0);
        probe.stack.push_back(os2::dos::ThreadTable::instance().current().stackRequested);
    }
    probe.inside--;
    // One kernel replaces its comment and the others leave the buffer as they got it, so the rows
    // show both the table's text and a rewritten one.
    if (n == 1)
        snprintf(pszComment, cbComment, "rewritten %d", n);
    return 1.5 * (n + 1);
}

double a0(PSZ c, ULONG cb)
{
    return runTest(probeA, 0, c, cb);
}
double a1(PSZ c, ULONG cb)
{
    return runTest(probeA, 1, c, cb);
}
double a2(PSZ c, ULONG cb)
{
    return runTest(probeA, 2, c, cb);
}
double a3(PSZ c, ULONG cb)
{
    return runTest(probeA, 3, c, cb);
}
double b0(PSZ c, ULONG cb)
{
    return runTest(probeB, 0, c, cb);
}
double b1(PSZ c, ULONG cb)
{
    return runTest(probeB, 1, c, cb);
}
double b2(PSZ c, ULONG cb)
{
    return runTest(probeB, 2, c, cb);
}
double b3(PSZ c, ULONG cb)
{
    return runTest(probeB, 3, c, cb);
}

// The index in the table is also the button's offset from kFirstTest: checking kFirstTest + 2 runs
// "A two".
const BENCHTEST aTestsA[4] = {
    {"running A0", "A zero", "unit 0", a0},
    {"running A1", "A one", "unit 1", a1},
    {"running A2", "A two", "unit 2", a2},
    {"running A3", "A three", "unit 3", a3},
};
const BENCHTEST aTestsB[4] = {
    {"running B0", "B zero", "unit 0", b0},
    {"running B1", "B one", "unit 1", b1},
    {"running B2", "B two", "unit 2", b2},
    {"running B3", "B three", "unit 3", b3},
};

// Atomic because the worker's progress is polled from the test thread; 0 means the page has no
// worker.
std::atomic<int> bRunningA, bRunningB;
TID tidA, tidB;
HWND hwndPageA, hwndPageB;
PBENCHRECORD precA, precAA, precB, precBB;

// Declared ahead because the records and the workers refer to each other: bpA holds workerA's
// address and workerA passes bpA on.
void workerA(void *);
void workerB(void *);

const BENCHPAGE bpA = {kDialog,
                       kFirstTest,
                       kAll,
                       4,
                       aTestsA,
                       "%8.4f",
                       "test benchmark",
                       BENCH_LOG_HEADER,
                       BENCH_LOG_FORMAT,
                       FALSE,
                       BENCH_LOG_REFUSED,
                       &bRunningA,
                       &tidA,
                       &hwndPageA,
                       &precA,
                       &precAA,
                       workerA};
// Differs from bpA in value format, title, closing line and the text that refuses Log, so a text
// taken from the wrong record shows up in the tests. 1.5 reads "  1.50" here and "  1.5000" on
// page A.
const BENCHPAGE bpB = {kDialog,
                       kFirstTest,
                       kAll,
                       4,
                       aTestsB,
                       "%6.2f",
                       "other benchmark",
                       BENCH_LOG_HEADER,
                       BENCH_LOG_FORMAT,
                       TRUE,
                       BENCH_CALC_REFUSED,
                       &bRunningB,
                       &tidB,
                       &hwndPageB,
                       &precB,
                       &precBB,
                       workerB};

void workerA(void *)
{
    BenchmarkThread(&bpA);
}
void workerB(void *)
{
    BenchmarkThread(&bpB);
}

MRESULT EXPENTRY pageProc(const BENCHPAGE *pbp, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, BENCH_ID_CONTAINER(kDialog)), 13);
        return (MRESULT)FALSE;
    // Answered here for any id and not passed on, since the default dialog procedure would dismiss
    // the page on a command.
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == BENCH_ID_CALC(kDialog))
            BenchCalc(pbp, hwnd);
        else if (SHORT1FROMMP(mp1) == BENCH_ID_LOG(kDialog))
            BenchLog(pbp, hwnd);
        return (MRESULT)0;
    case WM_ADJUSTWINDOWPOS:
        BenchPlaceContainer(pbp, hwnd, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
MRESULT EXPENTRY pageProcA(HWND h, ULONG m, MPARAM mp1, MPARAM mp2)
{
    return pageProc(&bpA, h, m, mp1, mp2);
}
MRESULT EXPENTRY pageProcB(HWND h, ULONG m, MPARAM mp1, MPARAM mp2)
{
    return pageProc(&bpB, h, m, mp1, mp2);
}

// subclass of a container that has no records to give
PFNWP pfnCnrDefault = nullptr;
// Answers a request for a record with null, as a container out of memory would, and hands other
// messages to the procedure saved in pfnCnrDefault, which must be set by then.
MRESULT EXPENTRY noRecordsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == CM_ALLOCRECORD)
        return (MRESULT) nullptr;
    return pfnCnrDefault(hwnd, msg, mp1, mp2);
}

// Holds copies of a row's strings, so rows compare by content and not by the addresses in the
// records.
struct RowText {
    std::string name, value, comment;
    bool operator==(const RowText &) const = default;
};

class BenchPage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        probeA.reset();
        probeB.reset();
        // iThreadPriority is a global of the program, so it is put back in TearDown; 2 selects the
        // regular class.
        savedPriority = iThreadPriority;
        iThreadPriority = 2;
        pageA = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, pageProcA, 0, kDialog, nullptr);
        pageB = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, pageProcB, 0, kDialog, nullptr);
        ASSERT_NE(pageA, 0u);
        ASSERT_NE(pageB, 0u);
        probeA.page = pageA;
        probeB.page = pageB;
    }
    void TearDown() override
    {
        // Opened first: a test that stopped early may have left a worker held in runTest, and the
        // wait below would then run into its time limit. The windows go last because a running
        // worker still uses its page.
        probeA.open = true;
        probeB.open = true;
        EXPECT_TRUE(pumpUntil([] { return bRunningA == 0 && bRunningB == 0; }));
        WinDestroyWindow(pageA);
        WinDestroyWindow(pageB);
        iThreadPriority = savedPriority;
    }

    static void check(HWND page, ULONG id, bool on)
    {
        WinSendDlgItemMsg(page, id, BM_SETCHECK, MPFROMSHORT(on ? 1 : 0), nullptr);
    }
    // Sent and not posted, so BenchCalc or BenchLog has returned by the time this does.
    static void press(HWND page, ULONG id)
    {
        WinSendMsg(page, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    static std::vector<RowText> rows(HWND page)
    {
        std::vector<RowText> out;
        HWND cnr = WinWindowFromID(page, BENCH_ID_CONTAINER(kDialog));
        // The limit of 100 ends the walk even if the records' chain never does.
        for (PVOID p = QueryNextRecord(cnr, nullptr); p && out.size() < 100;
             p = QueryNextRecord(cnr, p)) {
            auto *r = static_cast<PBENCHRECORD>(p);
            // The record's string pointers must lead to the buffers in the same record, not to the
            // table's texts or another row's.
            EXPECT_EQ(r->pszName, r->szName);
            EXPECT_EQ(r->pszValue, r->szValue);
            EXPECT_EQ(r->pszComment, r->szComment);
            out.push_back({r->szName, r->szValue, r->szComment});
        }
        return out;
    }
    static bool idle(const std::atomic<int> &flag)
    {
        return flag == 0;
    }

    HWND pageA = 0, pageB = 0;
    ULONG savedPriority = 2;
};

TEST_F(BenchPage, AllRunsEveryTestInOrderOneRowEach)
{
    check(pageA, kAll, true);
    press(pageA, BENCH_ID_CALC(kDialog));
    EXPECT_EQ(hwndPageA, pageA);
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));

    // Read after the flag was seen at 0, so the worker's window has to be cleared before the flag
    // drops.
    EXPECT_EQ(hwndPageA, 0u);
    EXPECT_EQ(probeA.order, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(probeA.status,
              (std::vector<std::string>{"running A0", "running A1", "running A2", "running A3"}));
    // The values are 1.5 * (n + 1) printed with "%8.4f": for n = 1, 3.0 becomes "  3.0000", eight
    // characters wide.
    const std::vector<RowText> expected = {
        {"A zero", "  1.5000", "unit 0"},
        {"A one", "  3.0000", "rewritten 1"},
        {"A two", "  4.5000", "unit 2"},
        {"A three", "  6.0000", "unit 3"},
    };
    EXPECT_EQ(rows(pageA), expected);
    EXPECT_EQ(windowText(WinWindowFromID(pageA, BENCH_ID_STATUS(kDialog))), "");
    EXPECT_TRUE(rows(pageB).empty());
}

TEST_F(BenchPage, WithoutAllTheFirstCheckedTestRunsAndRowsAreOnlyAdded)
{
    check(pageA, kAll, false);
    check(pageA, kFirstTest + 2, true);
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    // The probe is not reset between the two runs, so the order holds one entry from each.
    EXPECT_EQ(probeA.order, (std::vector<int>{2, 2}));
    const std::vector<RowText> expected = {
        {"A two", "  4.5000", "unit 2"},
        {"A two", "  4.5000", "unit 2"},
    };
    EXPECT_EQ(rows(pageA), expected);

    // the selection is read when the worker starts
    check(pageA, kFirstTest + 2, false);
    check(pageA, kFirstTest + 3, true);
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    // Asserted, not just expected, because the next line indexes the third row.
    ASSERT_EQ(rows(pageA).size(), 3u);
    EXPECT_EQ(rows(pageA)[2].name, "A three");
}

TEST_F(BenchPage, NothingSelectedEndsTheWorkerWithoutRows)
{
    // Cleared explicitly, so the test does not depend on which buttons the dialog checks at load.
    for (ULONG i = 0; i < 4; i++)
        check(pageA, kFirstTest + i, false);
    check(pageA, kAll, false);
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    EXPECT_TRUE(probeA.order.empty());
    EXPECT_TRUE(rows(pageA).empty());
    EXPECT_EQ(hwndPageA, 0u);
}

TEST_F(BenchPage, CalcAndLogAreRefusedWhileTheWorkerRuns)
{
    ScratchDir scratch;
    BoxWatcher boxes;
    check(pageA, kAll, true);
    // Closed before Calc; otherwise the worker could finish before the refused presses below.
    probeA.open = false;
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return probeA.inside.load() == 1; }));

    // Each refusal shows a message box that holds up this press until the watcher's thread answers
    // it, so the texts arrive in the order of the presses.
    press(pageA, BENCH_ID_CALC(kDialog));
    press(pageA, BENCH_ID_LOG(kDialog));
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"Please wait, thread still running !",
                                        "Sorry, calculation thread still running !"}));
    // read() gives an empty string for a file that does not exist, so this holds when the refused
    // Log wrote nothing.
    EXPECT_EQ(ScratchDir::read("KorvEx.log"), "");
    EXPECT_EQ(bRunningA, 1);

    probeA.open = true;
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    // one worker only: each test ran once
    EXPECT_EQ(probeA.order, (std::vector<int>{0, 1, 2, 3}));
    press(pageA, BENCH_ID_LOG(kDialog));
    EXPECT_EQ(boxes.count(), 2u);
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // Four heading lines and four rows; bpA asks for no closing line.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], std::string(90, '='));
    EXPECT_EQ(lines[1], "test benchmark");
    EXPECT_EQ(lines[2], "mode \t\t\t value \t\t\t comment");
    EXPECT_EQ(lines[3], "");
    // name left in 20, value right in 10, comment right in 30
    EXPECT_EQ(lines[4], "A zero" + std::string(14, ' ') + " " + "    1.5000" + " " +
                            std::string(24, ' ') + "unit 0");
    // Padding makes a row 62 characters long, whatever the length of its comment up to 30.
    EXPECT_EQ(lines[5].size(), 20u + 1 + 10 + 1 + 30);
    EXPECT_EQ(lines[7].substr(0, 7), "A three");
}

TEST_F(BenchPage, PageRefusalTextsAndClosingLineComeFromThePage)
{
    ScratchDir scratch;
    BoxWatcher boxes;
    check(pageB, kFirstTest, true);
    probeB.open = false;
    press(pageB, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return probeB.inside.load() == 1; }));
    press(pageB, BENCH_ID_LOG(kDialog));
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"Please wait, thread still running !"}));
    probeB.open = true;
    ASSERT_TRUE(pumpUntil([] { return bRunningB == 0; }));
    press(pageB, BENCH_ID_LOG(kDialog));
    std::vector<std::string> lines = ScratchDir::lines("KorvEx.log");
    // Four heading lines, one row and the closing line that bpB asks for.
    ASSERT_EQ(lines.size(), 6u);
    // The value starts at 21, after the 20 columns of the name and a space. "%6.2f" makes six
    // characters of 1.5, and the log's column pads them to ten.
    EXPECT_EQ(lines[4].substr(21, 10), "      1.50");
    EXPECT_EQ(lines[5], std::string(89, '='));
}

TEST_F(BenchPage, TwoPagesWorkersAtOnceFillOnlyTheirOwnContainers)
{
    check(pageA, kAll, true);
    check(pageB, kAll, true);
    // Both are closed before either Calc, so the first worker cannot end before the second has
    // started.
    probeA.open = false;
    probeB.open = false;
    press(pageA, BENCH_ID_CALC(kDialog));
    press(pageB, BENCH_ID_CALC(kDialog));
    // both workers are inside a kernel at the same time
    ASSERT_TRUE(pumpUntil([] { return probeA.inside.load() == 1 && probeB.inside.load() == 1; }));
    EXPECT_EQ(bRunningA, 1);
    EXPECT_EQ(bRunningB, 1);
    probeA.open = true;
    probeB.open = true;
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0 && bRunningB == 0; }));

    std::vector<RowText> a = rows(pageA), b = rows(pageB);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(a[i].name, aTestsA[i].pszName);
        EXPECT_EQ(b[i].name, aTestsB[i].pszName);
    }
    EXPECT_EQ(b[0].value, "  1.50");
}

TEST_F(BenchPage, ARecordTheContainerCannotGiveMakesNoRow)
{
    HWND cnr = WinWindowFromID(pageA, BENCH_ID_CONTAINER(kDialog));
    pfnCnrDefault = WinSubclassWindow(cnr, noRecordsProc);
    ASSERT_NE(pfnCnrDefault, nullptr);
    check(pageA, kAll, true);
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    // Taken off after the worker has ended, so that its whole run met the failing container and
    // the Calc below meets the normal one.
    WinSubclassWindow(cnr, pfnCnrDefault);
    // No kernel ran at all: the record is asked for before the test is started, and a failure ends
    // the run.
    EXPECT_TRUE(probeA.order.empty());
    EXPECT_TRUE(rows(pageA).empty());
    EXPECT_EQ(hwndPageA, 0u);
    EXPECT_EQ(windowText(WinWindowFromID(pageA, BENCH_ID_STATUS(kDialog))), "");

    // the page is idle again: the next Calc runs
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    EXPECT_EQ(rows(pageA).size(), 4u);
}

TEST_F(BenchPage, WorkerRunsInThePriorityClassChosen)
{
    struct Case {
        ULONG choice, expected;
    };
    const Case cases[] = {{1, PRTYC_IDLETIME}, {2, PRTYC_REGULAR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        // Reset in each round, so the single priority entry checked below belongs to this round's
        // worker.
        probeA.reset();
        iThreadPriority = c.choice;
        check(pageA, kFirstTest, true);
        check(pageA, kAll, false);
        // Holding the worker keeps its thread alive while its scheduling policy is looked up from
        // here.
        probeA.open = false;
        press(pageA, BENCH_ID_CALC(kDialog));
        // the class is set once Calc has returned: seen from outside, since
        // an idle-class worker need not run at all while every processor is
        // busy
        ASSERT_NE(tidA, 0u);
        std::optional<pid_t> kernelTid = os2::dos::ThreadTable::instance().kernelTid(tidA);
        ASSERT_TRUE(kernelTid);
        EXPECT_EQ(sched_getscheduler(*kernelTid),
                  c.expected == PRTYC_IDLETIME ? SCHED_IDLE : SCHED_OTHER);
        // Raised back to regular so that the worker gets processor time on a busy machine and ends
        // before the wait gives up.
        if (c.expected == PRTYC_IDLETIME)
            ASSERT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, tidA), NO_ERROR);
        probeA.open = true;
        ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
        // what the worker itself read of its class
        ASSERT_EQ(probeA.priority.size(), 1u);
        // Skipped for the idle round, because the class was raised above and the worker may read
        // it before or after that change.
        if (c.expected == PRTYC_REGULAR)
            EXPECT_EQ(probeA.priority[0], c.expected);
    }
}

TEST_F(BenchPage, WorkerRunsOnA32768ByteStack)
{
    check(pageA, kFirstTest, true);
    check(pageA, kAll, false);
    press(pageA, BENCH_ID_CALC(kDialog));
    ASSERT_TRUE(pumpUntil([] { return bRunningA == 0; }));
    // as the platform's thread table recorded it when the worker was created
    EXPECT_EQ(probeA.stack, (std::vector<ULONG>{32768}));
}

TEST_F(BenchPage, ContainerFollowsThePageSize)
{
    // The message is sent directly with a size of 600 x 400; the page itself is not resized.
    SWP swp = {};
    swp.fl = SWP_SIZE;
    swp.cx = 600;
    swp.cy = 400;
    WinSendMsg(pageA, WM_ADJUSTWINDOWPOS, MPFROMP(&swp), nullptr);
    SWP cnr = {};
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(pageA, BENCH_ID_CONTAINER(kDialog)), &cnr));
    EXPECT_EQ(cnr.x, 10);
    EXPECT_EQ(cnr.y, 100);
    // 600 - 550 leaves 50 across, 10 on the left and 40 on the right. 400 - 285 leaves 115 in
    // height, 100 below, as y counts from the bottom, and 15 above.
    EXPECT_EQ(cnr.cx, 550);
    EXPECT_EQ(cnr.cy, 285);
}

}  // namespace
