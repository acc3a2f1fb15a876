// The monitor pictures' host on the test thread (it stands for the main
// thread): the picture covers the desktop and has the focus, a mouse click
// leaves it, a key closes it, the thread's own queue serves on, a Pump
// closed while flashing ends at once and its thread draws no more.
#include "bench/gfx/monitor.h"

#include "bench/common/tests/page_fixture.h"
#include "platform/gpi/desktop_surface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace korvex::pagetest;
using Clock = std::chrono::steady_clock;

// A desktop pixel, (x, y) in PM coordinates.
uint32_t desktopPel(LONG x, LONG y)
{
    os2::gpi::DesktopSurface &d = os2::gpi::desktop();
    std::lock_guard lock(d.mutex());
    return d.pixels()[size_t(d.height() - 1 - y) * d.stride() + size_t(x)] & 0xFFFFFF;
}

// On another thread: the picture's frame once it is shown and its centre
// has the colour, found through the window manager (the module's handles
// belong to the host's thread); 0 when it does not come.
HWND waitForPicture(uint32_t centre)
{
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    for (int i = 0; i < 5000; i++) {
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
            if (WinQueryWindowUShort(w, QWS_ID) == MONITOR_ID_WINDOW && WinIsWindowVisible(w) &&
                desktopPel(desk.xRight / 2 + 1, desk.yTop / 2 + 1) == centre)
                return w;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 0;
}

class MonitorHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startPm();
    }
};

TEST_F(MonitorHost, CoversTheDesktopAMouseClickLeavesItAKeyClosesIt)
{
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    struct Seen {
        bool up = false, stayedAfterClick = false, focus = false, white = false;
        SWP frame{}, client{};
        HWND hwndFrame = 0;
    } seen;
    std::thread user([&] {
        seen.hwndFrame = waitForPicture(0xFFFFFF);
        seen.up = seen.hwndFrame != 0;
        if (!seen.up)
            return;
        const HWND client = WinWindowFromID(seen.hwndFrame, FID_CLIENT);
        WinQueryWindowPos(seen.hwndFrame, &seen.frame);
        WinQueryWindowPos(client, &seen.client);
        seen.focus = client && WinQueryFocus(HWND_DESKTOP) == client;
        // every client pixel is white: sample a lattice and the corners
        seen.white = true;
        for (LONG y = 1; y < desk.yTop - 1; y += 37)
            for (LONG x = 1; x < desk.xRight - 1; x += 41)
                seen.white = seen.white && desktopPel(x, y) == 0xFFFFFF;
        seen.white = seen.white && desktopPel(1, 1) == 0xFFFFFF &&
                     desktopPel(desk.xRight - 2, desk.yTop - 2) == 0xFFFFFF;
        WinPostMsg(client, WM_BUTTON1DOWN, MPFROM2SHORT(10, 10), 0);
        WinPostMsg(client, WM_BUTTON1UP, MPFROM2SHORT(10, 10), 0);
        WinPostMsg(client, WM_BUTTON1DBLCLK, MPFROM2SHORT(10, 10), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        seen.stayedAfterClick = WinIsWindowVisible(seen.hwndFrame);
        WinPostMsg(client, WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0), MPFROM2SHORT('x', 0));
    });
    monitor_TestWhite();
    user.join();
    ASSERT_TRUE(seen.up);
    EXPECT_EQ(seen.frame.x, 0);
    EXPECT_EQ(seen.frame.y, 0);
    EXPECT_EQ(seen.frame.cx, desk.xRight);
    EXPECT_EQ(seen.frame.cy, desk.yTop);
    // a thin border round the client, no title bar
    EXPECT_EQ(seen.client.x, 1);
    EXPECT_EQ(seen.client.cx, desk.xRight - 2);
    EXPECT_TRUE(seen.focus);
    EXPECT_TRUE(seen.white);
    EXPECT_TRUE(seen.stayedAfterClick);
    // gone, and the thread's own anchor block and queue serve on
    EXPECT_EQ(hwndMonitorFrame, 0u);
    EXPECT_FALSE(WinIsWindow(sessionHab(), seen.hwndFrame));
    EXPECT_TRUE(WinPostQueueMsg(sessionHmq(), WM_USER + 9, nullptr, nullptr));
    QMSG q;
    ASSERT_TRUE(WinPeekMsg(sessionHab(), &q, 0, WM_USER + 9, WM_USER + 9, PM_REMOVE));
    EXPECT_FALSE(WinPeekMsg(sessionHab(), &q, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// Closed 0.4 s into its 12 s of flashing, Pump returns within a flash and
// its thread has ended: what is drawn on the desktop afterwards stays.
TEST_F(MonitorHost, PumpClosedWhileFlashingStopsAtOnce)
{
    Clock::time_point keyAt{};
    std::thread user([&] {
        const HWND frame = waitForPicture(0xFFFFFF);
        if (!frame)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        keyAt = Clock::now();
        WinPostMsg(WinWindowFromID(frame, FID_CLIENT), WM_CHAR, MPFROMSH2CH(KC_KEYUP, 1, 0), 0);
    });
    monitor_TestPump();
    const Clock::time_point back = Clock::now();
    user.join();
    ASSERT_NE(keyAt, Clock::time_point{}) << "Pump never flashed white";
    EXPECT_LT(back - keyAt, std::chrono::milliseconds(PUMP_PAUSE_MS * 2));
    TID tid = tidMonitor;
    EXPECT_NE(DosWaitThread(&tid, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);

    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    RECTL all;
    WinQueryWindowRect(HWND_DESKTOP, &all);
    WinFillRect(hps, &all, CLR_RED);
    WinReleasePS(hps);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * PUMP_PAUSE_MS));
    EXPECT_EQ(desktopPel(all.xRight / 2, all.yTop / 2), 0xFF0000u);
    EXPECT_EQ(desktopPel(5, 5), 0xFF0000u);
}

// A second press while a picture shows (the nested loop serves the page
// too) opens nothing: the first picture stays on top until its key.
std::atomic<bool> pressed{false};

MRESULT EXPENTRY pressAgain(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER) {
        monitor_TestLines();
        pressed = true;
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(MonitorHost, APressWhileAPictureShowsOpensNoOther)
{
    ASSERT_TRUE(WinRegisterClass(sessionHab(), "PressAgain", pressAgain, 0, 0));
    HWND page = WinCreateWindow(HWND_DESKTOP, "PressAgain", "", 0, 0, 0, 10, 10, 0, HWND_BOTTOM, 3,
                                nullptr, nullptr);
    ASSERT_NE(page, 0u);
    bool stayed = false;
    std::thread user([&] {
        const HWND frame = waitForPicture(0xFFFFFF);
        if (!frame)
            return;
        WinPostMsg(page, WM_USER, nullptr, nullptr);
        for (int i = 0; i < 1000 && !pressed; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stayed = pressed && WinQueryWindow(HWND_DESKTOP, QW_TOP) == frame;
        // a key to every picture there is, until none is left
        for (int i = 0; i < 100; i++) {
            HWND shown = 0;
            for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
                if (WinQueryWindowUShort(w, QWS_ID) == MONITOR_ID_WINDOW && WinIsWindowVisible(w))
                    shown = w;
            if (!shown)
                break;
            WinPostMsg(WinWindowFromID(shown, FID_CLIENT), WM_CHAR, MPFROMSH2CH(KC_CHAR, 1, 0),
                       MPFROM2SHORT('x', 0));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    monitor_TestWhite();
    user.join();
    pump();
    WinDestroyWindow(page);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(hwndMonitorFrame, 0u);
}

// The program's own WM_QUIT (its window closed) while a picture shows ends
// the picture and is passed on to the program's loop.
TEST_F(MonitorHost, AnotherQuitClosesThePictureAndIsPassedOn)
{
    std::thread user([&] {
        if (waitForPicture(0xFFFFFF))
            WinPostQueueMsg(sessionHmq(), WM_QUIT, nullptr, nullptr);
    });
    monitor_TestWhite();
    user.join();
    EXPECT_EQ(hwndMonitorFrame, 0u);
    QMSG q;
    EXPECT_TRUE(WinPeekMsg(sessionHab(), &q, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
