// Helpers of the page tests: a PM session on the test thread, message
// pumping, a scratch working directory for the report log, a watcher
// that answers the program's message boxes and keeps their texts, and the
// platform's test clock for the benchmark clocks.
#pragma once

#include <os2/os2.h>

#include "bench/common/benchclock.h"
#include "bench/common/benchpage.h"
#include "platform/dos/test_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvex::pagetest {

inline HAB &sessionHab()
{
    static HAB hab = 0;
    return hab;
}
inline HMQ &sessionHmq()
{
    static HMQ hmq = 0;
    return hmq;
}

// One anchor block and queue for the test thread, kept for the process.
inline void startPm()
{
    if (sessionHab())
        return;
    sessionHab() = WinInitialize(0);
    ASSERT_NE(sessionHab(), 0u);
    sessionHmq() = WinCreateMsgQueue(sessionHab(), 0);
    ASSERT_NE(sessionHmq(), 0u);
}

inline void pump()
{
    QMSG qmsg;
    for (int i = 0; i < 100000 && WinPeekMsg(sessionHab(), &qmsg, 0, 0, 0, PM_REMOVE); ++i)
        WinDispatchMsg(sessionHab(), &qmsg);
}

// Pumps the test thread's queue until pred holds or ms pass.
inline bool pumpUntil(const std::function<bool()> &pred, int ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    pump();
    return true;
}

inline std::string windowText(HWND hwnd)
{
    char sz[1024] = "";
    WinQueryWindowText(hwnd, sizeof(sz), sz);
    return sz;
}

// The current directory moved to a fresh directory for the test's logs.
class ScratchDir {
public:
    ScratchDir()
    {
        char templ[] = "/tmp/korvex-page-XXXXXX";
        char *made = mkdtemp(templ);
        EXPECT_NE(made, nullptr);
        dir_ = made ? made : "/tmp";
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof(cwd)))
            old_ = cwd;
        EXPECT_EQ(chdir(dir_.c_str()), 0);
    }
    ~ScratchDir()
    {
        if (!old_.empty() && chdir(old_.c_str()) != 0)
            ADD_FAILURE() << "cannot return to " << old_;
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    static std::string read(const char *name)
    {
        std::ifstream in(name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> lines(const char *name)
    {
        return linesOf(read(name));
    }
    // The error log's lines after its first, which is the program's mark
    // ("KorvEX error log"); empty when there is no log.
    static std::string errorLog()
    {
        static const std::string mark = "KorvEX error log\n";
        std::string text = read("error.log");
        if (text.empty())
            return text;
        EXPECT_EQ(text.rfind(mark, 0), 0u) << text;
        return text.rfind(mark, 0) == 0 ? text.substr(mark.size()) : text;
    }
    static std::vector<std::string> errorLogLines()
    {
        return linesOf(errorLog());
    }

private:
    static std::vector<std::string> linesOf(const std::string &text)
    {
        std::vector<std::string> out;
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line))
            out.push_back(line);
        return out;
    }
    std::string dir_, old_;
};

// Answers every message box with the title (the program's, unless told)
// with the button (OK, unless told) and keeps the texts of the boxes it saw,
// in order.
class BoxWatcher {
public:
    explicit BoxWatcher(std::string title = "KorvEX 1.31", USHORT answer = DID_OK)
        : title_(std::move(title)), answer_(answer), thread_([this] { run(); })
    {
    }
    // The watcher reads window texts by sending to the windows' threads, so
    // the test thread keeps serving its queue until the watcher has ended.
    ~BoxWatcher()
    {
        stop_ = true;
        pumpUntil([this] { return done_.load(); }, 60000);
        thread_.join();
    }
    BoxWatcher(const BoxWatcher &) = delete;
    BoxWatcher &operator=(const BoxWatcher &) = delete;

    std::vector<std::string> texts()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return texts_.size();
    }

private:
    void run()
    {
        HAB hab = WinInitialize(0);
        while (!stop_) {
            HWND box = 0;
            for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w && !box;
                 w = WinQueryWindow(w, QW_NEXT))
                if (WinIsWindowVisible(w) && windowText(w) == title_)
                    box = w;
            if (!box) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            std::string text;
            for (HWND c = WinQueryWindow(box, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
                char cls[16] = "";
                WinQueryClassName(c, sizeof(cls), cls);
                std::string t = windowText(c);
                if (std::string(cls) == "#5" && !t.empty() && t[0] != '#')
                    text = t;
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                texts_.push_back(text);
            }
            WinPostMsg(box, WM_COMMAND, MPFROMSHORT(answer_), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            // the same box is not counted twice: wait until it has gone
            for (int i = 0; i < 2000 && WinIsWindowVisible(box); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (hab)
            WinTerminate(hab);
        done_ = true;
    }

    const std::string title_;
    const USHORT answer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::mutex mutex_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

// The platform's test clock (os2::dos::test_clock) for the benchmark clocks,
// stepping by `step` and growing its step by `growth` seconds at every
// reading (whole half seconds both), set where dtime() reads a whole half
// second: the 1193182 Hz timer counts 596591 ticks a half second, so that
// every reading is then a whole half second too, and times are exact.
class BenchTestClock {
public:
    explicit BenchTestClock(double step, double growth = 0.0)
    {
        const std::uint64_t start = halfSecondOfDtime();
        os2::dos::test_clock::install(start, nanos(step), nanos(growth));
    }
    ~BenchTestClock()
    {
        os2::dos::test_clock::uninstall();
    }
    BenchTestClock(const BenchTestClock &) = delete;
    BenchTestClock &operator=(const BenchTestClock &) = delete;

private:
    static constexpr std::uint64_t kFreq = 1193182, kHalf = kFreq / 2, kNs = 1000000000;
    static std::uint64_t nanos(double seconds)
    {
        return std::uint64_t(seconds * 1e9 + 0.5);
    }
    // ticks of a clock reading, as the platform counts them
    static std::uint64_t ticks(std::uint64_t ns)
    {
        return std::uint64_t((unsigned __int128)ns * kFreq / kNs);
    }

    // A clock reading, after the host clock's, at which dtime() reads a whole
    // half second: dtime counts ticks from its own start, found from one
    // reading of a clock that stands still.
    static std::uint64_t halfSecondOfDtime()
    {
        QWORD qw = {};
        DosTmrQueryTime(&qw);
        const std::uint64_t now = std::uint64_t(
            ((unsigned __int128)((std::uint64_t(qw.ulHi) << 32) | qw.ulLo)) * kNs / kFreq);
        os2::dos::test_clock::install(now);
        const double d = dtime();
        const long long start = (long long)ticks(now) - std::llround(d * kFreq);
        const long long halves = (long long)std::ceil(d * 2) + 1;
        const unsigned __int128 target = (unsigned __int128)(start + halves * (long long)kHalf);
        const std::uint64_t at = std::uint64_t((target * kNs + kFreq - 1) / kFreq);
        os2::dos::test_clock::install(at);
        EXPECT_EQ(dtime(), halves / 2.0)
            << "dtime() does not count the timer's ticks from its start";
        return at;
    }
};

// A benchmark page's dialog, loaded fresh for each test; the page's worker
// has ended before the page is destroyed. The controls are found from the
// page's dialog id: the container at +1, Log at +2 and Calc at +3.
class BenchPageDialog : public ::testing::Test {
protected:
    BenchPageDialog(PFNWP pfnDlgProc, const BENCHPAGE &bp) : pfnDlgProc_(pfnDlgProc), bp_(bp)
    {
    }
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, pfnDlgProc_, 0, bp_.idDialog, nullptr);
        ASSERT_NE(hwndPage, 0u);
        pump();
    }
    void TearDown() override
    {
        ASSERT_TRUE(workerEnded());
        WinDestroyWindow(hwndPage);
    }
    // Serves the queue until the page's worker has ended (at most a minute).
    bool workerEnded()
    {
        return pumpUntil([this] { return bp_.pbRunning->load() == 0; }, 60000);
    }
    BOOL checked(ULONG id)
    {
        return SHORT1FROMMR(WinSendDlgItemMsg(hwndPage, id, BM_QUERYCHECK, nullptr, nullptr));
    }
    BOOL enabled(ULONG id)
    {
        return WinIsWindowEnabled(WinWindowFromID(hwndPage, id));
    }
    void press(ULONG id)
    {
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    void check(ULONG id)
    {
        WinSendDlgItemMsg(hwndPage, id, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    }
    // A row added to the container as the worker adds one.
    void addRow(const char *name, const char *value, const char *comment)
    {
        HWND cnr = WinWindowFromID(hwndPage, bp_.idDialog + 1);
        auto *p = static_cast<PBENCHRECORD>(AllocRecord(cnr, CB_PAGEDATA(BENCHRECORD)));
        ASSERT_NE(p, nullptr);
        snprintf(p->szName, sizeof(p->szName), "%s", name);
        snprintf(p->szValue, sizeof(p->szValue), "%s", value);
        snprintf(p->szComment, sizeof(p->szComment), "%s", comment);
        p->pszName = p->szName;
        p->pszValue = p->szValue;
        p->pszComment = p->szComment;
        InsertRecord(cnr, p);
    }
    // The rows of the page's container, in order.
    std::vector<BENCHRECORD> rows()
    {
        std::vector<BENCHRECORD> out;
        HWND cnr = WinWindowFromID(hwndPage, bp_.idDialog + 1);
        for (auto *p = static_cast<PBENCHRECORD>(QueryNextRecord(cnr, nullptr)); p;
             p = static_cast<PBENCHRECORD>(QueryNextRecord(cnr, p)))
            out.push_back(*p);
        return out;
    }
    // Calc, then the worker's end; the rows afterwards.
    std::vector<BENCHRECORD> calc()
    {
        press(bp_.idDialog + 3);
        EXPECT_TRUE(workerEnded());
        return rows();
    }
    HWND hwndPage = 0;

private:
    PFNWP pfnDlgProc_;
    const BENCHPAGE &bp_;
};

// A list page's dialog, loaded fresh for each test, with its container and
// the records of type Record in it.
template <typename Record>
class ListPageDialog : public ::testing::Test {
protected:
    ListPageDialog(PFNWP pfnDlgProc, ULONG idDialog, ULONG idCnr)
        : pfnDlgProc_(pfnDlgProc), idDialog_(idDialog), idCnr_(idCnr)
    {
    }
    static void SetUpTestSuite()
    {
        startPm();
    }
    void SetUp() override
    {
        hwndPage = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, pfnDlgProc_, 0, idDialog_, nullptr);
        ASSERT_NE(hwndPage, 0u);
        hwndCnr = WinWindowFromID(hwndPage, idCnr_);
        ASSERT_NE(hwndCnr, 0u);
        pump();
    }
    void TearDown() override
    {
        if (hwndPage)
            WinDestroyWindow(hwndPage);
    }
    // The container's records in order (at most 1000).
    std::vector<Record *> records()
    {
        std::vector<Record *> out;
        for (PVOID p = QueryNextRecord(hwndCnr, nullptr); p && out.size() < 1000;
             p = QueryNextRecord(hwndCnr, p))
            out.push_back(static_cast<Record *>(p));
        return out;
    }
    void command(ULONG id)
    {
        WinSendMsg(hwndPage, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    HWND hwndPage = 0, hwndCnr = 0;

private:
    PFNWP pfnDlgProc_;
    ULONG idDialog_, idCnr_;
};

}  // namespace korvex::pagetest
