// System values: the window manager acts on the values it answers (double
// clicks, the button swap, frame metrics), values that follow the desktop,
// the host's devices and the timers, and the constants nothing can change.
#include "gpi/desktop_surface.h"
#include "pm/host_devices.h"
#include "pm/pm_host.h"
#include "pm_test_util.h"

#include <os2/pmgpi.h>

#include <gtest/gtest.h>

#include <thread>

using namespace pmtest;
using os2::pm::MouseButton;

namespace {

// Changes system values or the host's devices, then injects clicks, builds frames or starts timers
// and checks that behaviour and answers agree. System values and host devices are shared beyond a
// single test, so SetFor and HostFor put them back when their scope ends. Injected clicks reach
// the window through the queue, so tests call settle before they count messages in the log.
LONG sv(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }

void settle(PmThread& pm) {
    // Idleness is asked only after a pump that ran nothing, so both the queue and the window
    // manager have to be quiet. The result of pumpUntil is dropped: after its time limit the test
    // simply goes on to its own checks.
    pm.pumpUntil([&] { return pm.pump() == 0 && os2::pm::isIdle(); });
}

// Presses and releases at one point without pumping; the caller settles when it needs the
// messages.
void click(MouseButton b, LONG x, LONG y) {
    os2::pm::injectMouseButton(b, true, x, y);
    os2::pm::injectMouseButton(b, false, x, y);
}

// Sets a value for one test and puts the old one back.
class SetFor {
public:
    // The old value is read in the initializer list, before the body overwrites it. If the new
    // value is refused the test fails but continues, and the destructor still writes the old one.
    SetFor(LONG index, LONG value) : index_(index), old_(sv(index)) {
        EXPECT_TRUE(WinSetSysValue(HWND_DESKTOP, index, value)) << index;
    }
    ~SetFor() { WinSetSysValue(HWND_DESKTOP, index_, old_); }

private:
    LONG index_, old_;
};

// The host's devices for one test; the window manager's own values after it.
class HostFor {
public:
    explicit HostFor(const os2::pm::HostDevices& d) { os2::pm::setHostDevices(d); }
    // Goes back to the default devices, not to those set before, so these objects must not be
    // nested.
    ~HostFor() { os2::pm::setHostDevices({}); }
};

TEST(SysValues, DoubleClickTimeIsTheOneTheInputUses) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    settle(pm);
    struct Case {
        LONG ms;
        bool isDouble;
    };
    // Two clicks 100 ms apart: a double click only within a longer time.
    for (Case c : {Case{10, false}, Case{60000, true}}) {
        // Lives for one pass of the loop, so the original time is back before the next case sets
        // its own.
        SetFor time(SV_DBLCLKTIME, c.ms);
        EXPECT_EQ(sv(SV_DBLCLKTIME), c.ms);
        Log::get().clear();
        click(MouseButton::Left, 50, 50);
        // A real pause, far from both limits: well over 10 ms and well under 60000 ms, so a slow
        // machine does not change the outcome.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        click(MouseButton::Left, 50, 50);
        settle(pm);
        EXPECT_EQ(Log::get().count(w, WM_BUTTON1DBLCLK), c.isDouble ? 1u : 0u) << c.ms << " ms";
        click(MouseButton::Left, 10, 10);  // the next case starts over
        settle(pm);
    }
    WinDestroyWindow(w);
}

TEST(SysValues, DoubleClickAreaIsTheOneTheInputUses) {
    PmThread pm;
    // A minute between clicks is allowed throughout, which leaves distance as the only thing that
    // decides.
    SetFor time(SV_DBLCLKTIME, 60000);
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    settle(pm);
    for (LONG cx : {2L, 10L}) {
        // The second click lands 6 pels away: too far for a width of 2, near enough for 10.
        SetFor area(SV_CXDBLCLK, cx);
        Log::get().clear();
        click(MouseButton::Left, 50, 50);
        click(MouseButton::Left, 56, 50);  // 6 pels to the right
        settle(pm);
        EXPECT_EQ(Log::get().count(w, WM_BUTTON1DBLCLK), cx >= 6 ? 1u : 0u) << cx;
        // Two clicks far from the centre and from each other, so that the first click of the next
        // pass cannot pair with the last one of this pass.
        click(MouseButton::Left, 10, 90);
        click(MouseButton::Left, 90, 10);
        settle(pm);
    }
    WinDestroyWindow(w);
}

TEST(SysValues, SwappedButtonsExchangeButtonsOneAndTwo) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    settle(pm);
    for (LONG swap : {0L, 1L}) {
        // With 0 the left button arrives as button 1, with 1 as button 2. The middle button must
        // remain button 3 in both passes.
        SetFor swapped(SV_SWAPBUTTON, swap);
        Log::get().clear();
        click(MouseButton::Left, 20, 20);
        click(MouseButton::Middle, 80, 80);
        settle(pm);
        EXPECT_EQ(Log::get().count(w, WM_BUTTON1DOWN), swap ? 0u : 1u);
        EXPECT_EQ(Log::get().count(w, WM_BUTTON2DOWN), swap ? 1u : 0u);
        EXPECT_EQ(Log::get().count(w, WM_BUTTON3DOWN), 1u);
    }
    WinDestroyWindow(w);
}

// The frame draws its title bar and border with the values answered.
TEST(SysValues, FramesAreLaidOutWithTheTitleBarAndBorderValues) {
    PmThread pm;
    WinRegisterClass(pm.hab, "SysValuesClient", WinDefWindowProc, 0, 0);
    struct Case {
        LONG titleBar, border;
    };
    for (Case c : {Case{20, 4}, Case{28, 7}}) {
        SetFor bar(SV_CYTITLEBAR, c.titleBar);
        SetFor border(SV_CXSIZEBORDER, c.border);
        // Only two values were set; these three are derived from them and have to follow.
        EXPECT_EQ(sv(SV_CYMINMAXBUTTON), c.titleBar);
        EXPECT_EQ(sv(SV_CYSIZEBORDER), c.border);
        EXPECT_EQ(sv(SV_CYFULLSCREEN), os2::gpi::desktop().height() - c.titleBar);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
        HWND client = 0;
        // Created while both values are in force and without WS_VISIBLE; SWP_SHOW shows it once it
        // has its size.
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "SysValuesClient", "t", 0, 0, 1, &client);
        ASSERT_TRUE(frame);
        WinSetWindowPos(frame, 0, 10, 10, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        settle(pm);
        SWP bar1{}, cl{};
        ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(frame, FID_TITLEBAR), &bar1));
        ASSERT_TRUE(WinQueryWindowPos(client, &cl));
        EXPECT_EQ(bar1.cy, c.titleBar);
        // The client sits in the lower left corner inside the border, so both its coordinates
        // equal the border width.
        EXPECT_EQ(cl.x, c.border);
        EXPECT_EQ(cl.y, c.border);
        // The height of 200 loses two borders and the title bar: 200 - 8 - 20 = 172 in the first
        // case, 200 - 14 - 28 = 158 in the second.
        EXPECT_EQ(cl.cy, 200 - 2 * c.border - c.titleBar);
        WinDestroyWindow(frame);
    }
}

TEST(SysValues, ScreenValuesAreTheDesktops) {
    PmThread pm;
    const os2::gpi::DesktopSurface& d = os2::gpi::desktop();
    EXPECT_EQ(sv(SV_CXSCREEN), d.width());
    EXPECT_EQ(sv(SV_CYSCREEN), d.height());
    EXPECT_EQ(sv(SV_CXFULLSCREEN), d.width());
    EXPECT_EQ(sv(SV_CYFULLSCREEN), d.height() - sv(SV_CYTITLEBAR));
    // The desktop's rectangle starts at 0, 0, so its right and top edges are the screen's width
    // and height.
    RECTL r{};
    ASSERT_TRUE(WinQueryWindowRect(HWND_DESKTOP, &r));
    EXPECT_EQ(r.xRight, sv(SV_CXSCREEN));
    EXPECT_EQ(r.yTop, sv(SV_CYSCREEN));
}

TEST(SysValues, PointerAndKeyRepeatFollowTheHostsDevices) {
    PmThread pm;
    // The device context gives a second way to ask for the number of mouse buttons, which must
    // agree with the system value.
    HDC hdc = DevOpenDC(pm.hab, OD_MEMORY, "*", 0, nullptr, 0);
    ASSERT_TRUE(hdc);
    auto caps = [&](LONG index) {
        // Starts at -1 so that a query that stores nothing cannot pass for a count of zero
        // buttons.
        LONG v = -1;
        EXPECT_TRUE(DevQueryCaps(hdc, index, 1, &v));
        return v;
    };
    // The window manager's own values: three buttons, a 32-pel pointer.
    EXPECT_EQ(sv(SV_MOUSEPRESENT), 1);
    EXPECT_EQ(sv(SV_CMOUSEBUTTONS), 3);
    EXPECT_EQ(caps(CAPS_MOUSE_BUTTONS), 3);
    EXPECT_EQ(sv(SV_CXPOINTER), 32);
    EXPECT_EQ(sv(SV_FIRSTSCROLLRATE), 500);
    EXPECT_EQ(sv(SV_SCROLLRATE), 33);
    {
        os2::pm::HostDevices d;
        d.pointerButtons = 2;
        // One size serves both directions: SV_CXPOINTER and SV_CYPOINTER both answer 48.
        d.pointerSize = 48;
        d.repeatDelayMs = 660;
        d.repeatIntervalMs = 40;
        HostFor host(d);
        EXPECT_EQ(sv(SV_MOUSEPRESENT), 1);
        EXPECT_EQ(sv(SV_CMOUSEBUTTONS), 2);
        EXPECT_EQ(caps(CAPS_MOUSE_BUTTONS), 2);
        EXPECT_EQ(sv(SV_CXPOINTER), 48);
        EXPECT_EQ(sv(SV_CYPOINTER), 48);
        EXPECT_EQ(sv(SV_FIRSTSCROLLRATE), 660);
        EXPECT_EQ(sv(SV_SCROLLRATE), 40);
    }
    {
        os2::pm::HostDevices none;
        // No buttons means no mouse: SV_MOUSEPRESENT has to turn 0 along with the count.
        none.pointerButtons = 0;
        HostFor host(none);
        EXPECT_EQ(sv(SV_MOUSEPRESENT), 0);
        EXPECT_EQ(sv(SV_CMOUSEBUTTONS), 0);
        EXPECT_EQ(caps(CAPS_MOUSE_BUTTONS), 0);
    }
    // Both blocks have ended, so the default of three buttons must be back.
    EXPECT_EQ(sv(SV_CMOUSEBUTTONS), 3);
    DevCloseDC(hdc);
}

TEST(SysValues, FreeTimersCountDownAsTimersStart) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 10, 10);
    // Checked relative to this count, so the test does not depend on how many timers are free at
    // the start.
    const LONG before = sv(SV_CTIMERS);
    ASSERT_TRUE(WinStartTimer(pm.hab, w, 1, 1000));
    ASSERT_TRUE(WinStartTimer(pm.hab, w, 2, 1000));
    EXPECT_EQ(sv(SV_CTIMERS), before - 2);
    WinStopTimer(pm.hab, w, 1);
    EXPECT_EQ(sv(SV_CTIMERS), before - 1);
    WinDestroyWindow(w);
}

// Values that follow the platform or are constants cannot be set; settings
// take values within their range only, so what is answered is what is used.
TEST(SysValues, OnlySettingsCanBeSetWithinTheirRange) {
    PmThread pm;
    struct Case {
        LONG index, value;
        // Whether the value must be accepted. Some refusals are due to the value, such as 2 for
        // SV_SWAPBUTTON or 0 for SV_CYTITLEBAR; others to an index that cannot be set, such as
        // SV_CYSIZEBORDER, which follows SV_CXSIZEBORDER.
        bool taken;
    };
    const Case cases[] = {
        {SV_DBLCLKTIME, 250, true},
        {SV_CXDBLCLK, 8, true},
        {SV_SWAPBUTTON, 1, true},
        {SV_CYTITLEBAR, 24, true},
        {SV_CXSIZEBORDER, 6, true},
        {SV_ALARM, 0, true},
        {SV_SWAPBUTTON, 2, false},
        {SV_CYTITLEBAR, 0, false},
        {SV_DBLCLKTIME, -1, false},
        {SV_CXSCREEN, 800, false},
        {SV_CYSIZEBORDER, 6, false},
        {SV_CMOUSEBUTTONS, 2, false},
        {SV_MOUSEPRESENT, 0, false},
        {SV_CTIMERS, 5, false},
        {SV_CXICON, 40, false},
        {SV_CURSORRATE, 100, false},
        {SV_PRINTSCREEN, 1, false},
        {SV_CSYSVALUES, 1, false},
        {-1, 1, false},
    };
    for (const Case& c : cases) {
        const LONG old = sv(c.index);
        EXPECT_EQ(WinSetSysValue(HWND_DESKTOP, c.index, c.value), c.taken ? TRUE : FALSE)
            << c.index;
        if (c.taken) {
            EXPECT_EQ(sv(c.index), c.value) << c.index;
            // Put back at once, so that later rows and tests start from the original value.
            WinSetSysValue(HWND_DESKTOP, c.index, old);
        } else {
            // Read before sv is called again, because a query can set an error of its own, as that
            // of SV_CSYSVALUES does.
            EXPECT_EQ(LONG(ERRORIDERROR(WinGetLastError(pm.hab))),
                      LONG(PMERR_PARAMETER_OUT_OF_RANGE));
            EXPECT_EQ(sv(c.index), old) << c.index;
        }
    }
}

TEST(SysValues, ConstantsAndReservedIndexes) {
    PmThread pm;
    struct Case {
        LONG index, value;
    };
    // SV_OPEN and SV_CONTEXTMENUKB pack two 16-bit halves: the message or key in the low one, the
    // keyboard flags in the high one. Reserved indexes and the bare numbers 51 and 63 answer 0.
    const Case cases[] = {
        {SV_CXVSCROLL, 16},
        {SV_CXICON, 32},
        {SV_CYICON, 32},
        {SV_DEBUG, 0},
        {SV_PRINTSCREEN, 0},
        {SV_ANIMATION, 0},
        {SV_OPEN, LONG(MAKEULONG(WM_BUTTON1DBLCLK, 0))},
        {SV_CONTEXTMENUKB, LONG(MAKEULONG(VK_F10, KC_SHIFT))},
        {SV_RESERVEDFIRST1, 0},
        {SV_RESERVEDFIRST, 0},
        {51, 0},
        {63, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(sv(c.index), c.value) << c.index;
    EXPECT_EQ(sv(SV_CSYSVALUES), 0);
    // Several valid indexes answer 0 as well, so the error is checked along with the value.
    EXPECT_EQ(LONG(ERRORIDERROR(WinGetLastError(pm.hab))), LONG(PMERR_PARAMETER_OUT_OF_RANGE));
}

}  // namespace
