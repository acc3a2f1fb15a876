// Runaway recursion of window procedures: the send (or creation) that would
// overflow the stack fails with PMERR_RECURSION_TOO_DEEP, and the thread
// carries on, on the main thread's stack as on the small stacks the
// platform starts threads with.
#include "pm_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <string>

using namespace pmtest;

namespace {

constexpr const char* kRunawayClass = "PmTestRunaway";
constexpr ULONG WM_RUNAWAY = WM_USER;  // mp1 non-zero: draw on every level
constexpr ULONG WM_ANSWER = WM_USER + 1;

enum class Runaway { SelfSend, SelfSendDrawing, CreateInCreate, PingPong };

enum class Stack {
    Main,      // the calling thread: the process's main thread, 8 MB
    Worker,    // as the benchmark workers ask for: 32 KB
    Smallest,  // no size asked for: the least the platform gives
};

// What one thread saw of the runaway.
struct Levels {
    int depth = 0;
    int deepest = 0;
    USHORT error = 0;  // the first error of a failed send or creation
};

thread_local Levels gLevels;

void enter() {
    Levels& l = gLevels;
    l.deepest = std::max(l.deepest, ++l.depth);
}

void noteFailure() {
    USHORT e = lastError();
    if (!gLevels.error) gLevels.error = e;
}

void drawSomething(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    POINTL at{2, 2};
    GpiCharStringAt(hps, &at, 5, "level");
    WinReleasePS(hps);
}

// Sends WM_RUNAWAY to its partner (window word 0) or itself without end; in
// WM_CREATE with control data, creates a child of its own class and refuses
// to be created when that fails.
MRESULT EXPENTRY runawayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE: {
        if (!mp1) return nullptr;
        enter();
        HWND child =
            WinCreateWindow(hwnd, kRunawayClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, mp1, nullptr);
        if (!child) noteFailure();
        --gLevels.depth;
        return MRFROMLONG(child == 0);
    }
    case WM_RUNAWAY: {
        enter();
        if (mp1) drawSomething(hwnd);
        HWND to = HWND(WinQueryWindowULong(hwnd, 0));
        MRESULT r = WinSendMsg(to ? to : hwnd, WM_RUNAWAY, mp1, mp2);
        if (!r) noteFailure();
        --gLevels.depth;
        return r;
    }
    case WM_ANSWER: return MRFROMLONG(42);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A thread with the stack of the case; for Stack::Main a std::thread, whose
// stack is as large as the main thread's.
class CaseThread {
public:
    CaseThread(Stack stack, std::function<void()> body) : body_(std::move(body)) {
        if (stack == Stack::Main) {
            std_ = std::thread(body_);
            return;
        }
        int tid = _beginthread(start, nullptr, stack == Stack::Worker ? 32768 : 0, this);
        EXPECT_GT(tid, 0);
        if (tid > 0) tid_ = TID(tid);
    }
    ~CaseThread() { join(); }
    void join() {
        if (std_.joinable()) std_.join();
        if (tid_) DosWaitThread(&tid_, DCWW_WAIT);
        tid_ = 0;
    }

private:
    static void start(void* self) { static_cast<CaseThread*>(self)->body_(); }
    std::function<void()> body_;
    std::thread std_;
    TID tid_ = 0;
};

struct Outcome {
    ULONG result = 1;  // of the outermost send or creation
    Levels levels;     // of the thread it ran on; ping-pong: the first side
    Levels partner;    // ping-pong: the other side
    ULONG answerAfter = 0;
    USHORT errorAfter = 0;
    bool childrenLeft = true;
};

// Runs one runaway on the calling thread, which has a queue.
void runHere(HAB hab, Runaway kind, Outcome& out) {
    WinRegisterClass(hab, kRunawayClass, runawayProc, 0, 4);
    gLevels = Levels{};
    HWND hwnd = 0;
    if (kind == Runaway::CreateInCreate) {
        HWND parent = makeWindow(HWND_OBJECT, 0, 0, 10, 10, 0);
        static int ctlData;
        out.result = ULONG(WinCreateWindow(parent, kRunawayClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                           &ctlData, nullptr));
        if (!out.result) noteFailure();
        out.childrenLeft = WinQueryWindow(parent, QW_TOP) != 0;
        WinDestroyWindow(parent);
        hwnd = WinCreateWindow(HWND_OBJECT, kRunawayClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                               nullptr, nullptr);
    } else {
        bool draw = kind == Runaway::SelfSendDrawing;
        hwnd =
            WinCreateWindow(draw ? HWND_DESKTOP : HWND_OBJECT, kRunawayClass, "",
                            draw ? WS_VISIBLE : 0, 0, 0, 80, 20, 0, HWND_TOP, 0, nullptr, nullptr);
        out.result = LONGFROMMR(WinSendMsg(hwnd, WM_RUNAWAY, MPFROMLONG(draw), nullptr));
        out.childrenLeft = false;
    }
    out.levels = gLevels;
    out.answerAfter = LONGFROMMR(WinSendMsg(hwnd, WM_ANSWER, nullptr, nullptr));
    out.errorAfter = lastError();
    WinDestroyWindow(hwnd);
}

// Two threads whose windows send to each other without end, started by a
// send from the caller.
void runPingPong(Stack stack, Outcome& out) {
    struct Side {
        std::mutex m;
        std::condition_variable cv;
        HWND hwnd = 0;
        Levels levels;
    } a, b;
    auto loop = [](Side& side) {
        return [&side] {
            PmThread pm;
            WinRegisterClass(pm.hab, kRunawayClass, runawayProc, 0, 4);
            gLevels = Levels{};
            HWND w = WinCreateWindow(HWND_OBJECT, kRunawayClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                     nullptr, nullptr);
            {
                std::lock_guard lock(side.m);
                side.hwnd = w;
            }
            side.cv.notify_all();
            QMSG q;
            while (WinGetMsg(pm.hab, &q, 0, 0, 0)) WinDispatchMsg(pm.hab, &q);
            side.levels = gLevels;
            WinDestroyWindow(w);
        };
    };
    auto ready = [](Side& side) {
        std::unique_lock lock(side.m);
        side.cv.wait(lock, [&] { return side.hwnd != 0; });
    };
    CaseThread ta(stack, loop(a));
    CaseThread tb(stack, loop(b));
    ready(a);
    ready(b);
    WinSetWindowULong(a.hwnd, 0, ULONG(b.hwnd));
    WinSetWindowULong(b.hwnd, 0, ULONG(a.hwnd));
    out.result = LONGFROMMR(WinSendMsg(a.hwnd, WM_RUNAWAY, nullptr, nullptr));
    WinSetWindowULong(a.hwnd, 0, 0);
    out.answerAfter = LONGFROMMR(WinSendMsg(a.hwnd, WM_ANSWER, nullptr, nullptr));
    out.errorAfter = lastError();
    out.childrenLeft = false;
    WinPostMsg(a.hwnd, WM_QUIT, nullptr, nullptr);
    WinPostMsg(b.hwnd, WM_QUIT, nullptr, nullptr);
    ta.join();
    tb.join();
    out.levels = a.levels;
    out.partner = b.levels;
}

struct Case {
    Runaway kind;
    Stack stack;
    int leastLevels;  // ordinary nesting must still fit, with room to spare
    const char* name;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RecursionCap : public ::testing::TestWithParam<Case> {};

TEST_P(RecursionCap, RunawayFailsTheSendAndTheThreadCarriesOn) {
    const Case& c = GetParam();
#if defined(__SANITIZE_THREAD__)
    // ThreadSanitizer keeps the whole call stack of every lock it sees:
    // thousands of nested levels take it minutes and gigabytes.
    if (c.stack == Stack::Main) GTEST_SKIP() << "thousands of levels under ThreadSanitizer";
#endif
    Outcome out;
    testing::internal::CaptureStdout();
    runWithWatchdog(
        [&] {
            if (c.kind == Runaway::PingPong) {
                PmThread pm;
                runPingPong(c.stack, out);
            } else if (c.stack == Stack::Main) {
                PmThread pm;
                runHere(pm.hab, c.kind, out);
            } else {
                CaseThread t(c.stack, [&] {
                    PmThread pm;
                    runHere(pm.hab, c.kind, out);
                });
            }
        },
        120);
    std::string printed = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.result, 0u) << "the outermost send or creation fails";
    USHORT seen = out.levels.error ? out.levels.error : out.partner.error;
    EXPECT_EQ(seen, PMERR_RECURSION_TOO_DEEP);
    EXPECT_GE(std::max(out.levels.deepest, out.partner.deepest), c.leastLevels);
    EXPECT_EQ(out.levels.depth, 0);
    EXPECT_EQ(out.answerAfter, 42u) << "the window still answers";
    EXPECT_EQ(out.errorAfter, 0);
    EXPECT_FALSE(out.childrenLeft) << "refused windows are gone";
    EXPECT_EQ(printed, "");
}

// Levels each thread reaches at least: a level costs up to about 3 KB
// (AddressSanitizer), so the default 8 MB gives thousands, the 144 KB of the
// smallest thread dozens.
const Case kCases[] = {
    {Runaway::SelfSend, Stack::Main, 1000, "SelfSendOnMain"},
    {Runaway::SelfSend, Stack::Worker, 32, "SelfSendOnWorker"},
    {Runaway::SelfSend, Stack::Smallest, 32, "SelfSendOnSmallest"},
    {Runaway::SelfSendDrawing, Stack::Main, 1000, "DrawingOnMain"},
    {Runaway::SelfSendDrawing, Stack::Worker, 32, "DrawingOnWorker"},
    {Runaway::SelfSendDrawing, Stack::Smallest, 32, "DrawingOnSmallest"},
    {Runaway::CreateInCreate, Stack::Main, 1000, "CreateOnMain"},
    {Runaway::CreateInCreate, Stack::Worker, 16, "CreateOnWorker"},
    {Runaway::CreateInCreate, Stack::Smallest, 16, "CreateOnSmallest"},
    {Runaway::PingPong, Stack::Main, 1000, "PingPongOnDefaultThreads"},
    {Runaway::PingPong, Stack::Worker, 16, "PingPongOnWorkers"},
    {Runaway::PingPong, Stack::Smallest, 16, "PingPongOnSmallest"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecursionCap, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
