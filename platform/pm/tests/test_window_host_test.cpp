// A window hosted the way a benchmark's test window is: a worker thread with
// an anchor block and queue of its own takes a second pair, registers a
// class, creates a bordered frame sized with WinCalcFrameRect and runs its
// loop, while another thread draws into the client through WinGetPS and ends
// the loop with WM_QUIT. The worker's first pair stays usable after.
#include "pm_test_util.h"

#include "gpi/desktop_surface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using namespace pmtest;

MRESULT EXPENTRY hostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_ERASEBACKGROUND) return MRFROMLONG(FALSE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Hosted {
    HWND frame = 0, client = 0;
    SWP frameSwp{}, clientSwp{};
    uint32_t drawn = 0;  // the desktop pixel under the client's (10, 10)
    bool loopEnded = false;
    bool firstPairWorks = false;
};

TEST(TestWindowHost, DrawnFromAnotherThreadAndEndedByItsWmQuit) {
    Hosted h;
    runWithWatchdog([&] {
        std::thread worker([&] {
            HAB hab = WinInitialize(0);
            HMQ hmq = WinCreateMsgQueue(hab, 0);
            HWND object = WinCreateWindow(HWND_OBJECT, WC_STATIC, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                                          nullptr, nullptr);

            // the second pair, the class and the frame
            HAB habTest = WinInitialize(0);
            HMQ hmqTest = WinCreateMsgQueue(habTest, 0);
            ASSERT_TRUE(WinRegisterClass(habTest, "HostedTest", hostProc, 0, 0));
            ULONG fl = FCF_BORDER;
            h.frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fl, "HostedTest", "HostedTest", 0, 0,
                                         8000, &h.client);
            ASSERT_NE(h.frame, 0u);
            RECTL r{0, 0, 199, 99};
            ASSERT_TRUE(WinCalcFrameRect(h.frame, &r, FALSE));
            WinSetWindowPos(h.frame, HWND_TOP, 50, 60, r.xRight - r.xLeft + 1,
                            r.yTop - r.yBottom + 1, SWP_SIZE | SWP_MOVE | SWP_SHOW);
            WinQueryWindowPos(h.frame, &h.frameSwp);
            WinQueryWindowPos(h.client, &h.clientSwp);

            std::thread painter([&] {
                HPS hps = WinGetPS(h.client);
                RECTL all{0, 0, 200, 100};
                WinFillRect(hps, &all, CLR_RED);
                WinReleasePS(hps);
                WinPostMsg(h.client, WM_QUIT, nullptr, nullptr);
            });
            QMSG q;
            while (WinGetMsg(habTest, &q, 0, 0, 0)) WinDispatchMsg(habTest, &q);
            h.loopEnded = true;
            painter.join();
            {
                POINTL o{10, 10};
                WinMapWindowPoints(h.client, HWND_DESKTOP, &o, 1);
                auto& d = os2::gpi::desktop();
                std::lock_guard lock(d.mutex());
                h.drawn =
                    d.pixels()[size_t(d.height() - 1 - o.y) * size_t(d.stride()) + size_t(o.x)];
            }
            WinDestroyWindow(h.frame);
            WinDestroyMsgQueue(hmqTest);
            WinTerminate(habTest);

            // the first pair: its window and queue still answer
            h.firstPairWorks = WinIsWindow(hab, object) &&
                               WinPostMsg(object, WM_USER, nullptr, nullptr) &&
                               WinGetMsg(hab, &q, 0, 0, 0) && q.msg == ULONG(WM_USER);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        });
        worker.join();
    });
    EXPECT_TRUE(h.loopEnded);
    EXPECT_EQ(h.drawn & 0xFFFFFF, 0xFF0000u);
    // a 200 x 100 client inside a border on each side
    EXPECT_EQ(h.clientSwp.cx, 200);
    EXPECT_EQ(h.clientSwp.cy, 100);
    EXPECT_GT(h.clientSwp.x, 0);
    EXPECT_EQ(h.frameSwp.cx, 200 + 2 * h.clientSwp.x);
    EXPECT_EQ(h.frameSwp.cy, 100 + 2 * h.clientSwp.y);
    EXPECT_EQ(h.frameSwp.x, 50);
    EXPECT_TRUE(h.firstPairWorks);
}

}  // namespace
