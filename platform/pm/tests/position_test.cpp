// WinSetWindowPos: adjusting, notifications, minimize, maximize, restore.
#include "pm_test_util.h"

#include <gtest/gtest.h>

using namespace pmtest;

// Moves, sizes, shows and reparents windows and compares the resulting position, style bits, focus
// and logged messages with the expected ones. Each test makes its own PmThread and windows. No
// test here pumps the queue: the messages it checks are already in the log when the call under
// test returns. Coordinates count from the lower left corner of the parent.
TEST(Position, AdjustWindowPosMayChangeTheRequest) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 0, 0, 50, 50);
    // Installed after creation, so it sees only later requests. It rewrites the width in place, 70
    // to 123, and returns nullopt so that default processing still follows.
    Log::get().setHandler(w, [](HWND, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        if (msg == WM_ADJUSTWINDOWPOS) static_cast<PSWP>(mp1)->cx = 123;
        return std::nullopt;
    });
    Log::get().clear();
    ASSERT_TRUE(WinSetWindowPos(w, 0, 5, 6, 70, 80, SWP_SIZE | SWP_MOVE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(w, &swp));
    EXPECT_EQ(swp.cx, 123);
    EXPECT_EQ(swp.cy, 80);
    EXPECT_EQ(swp.x, 5);
    EXPECT_EQ(swp.y, 6);
    // The range is by message number and lets other messages through, so the loop below keeps just
    // the three whose order matters.
    auto order = Log::get().messages(w, WM_MOVE, WM_WINDOWPOSCHANGED);
    std::vector<ULONG> relevant;
    for (ULONG m : order)
        if (m == WM_ADJUSTWINDOWPOS || m == WM_WINDOWPOSCHANGED || m == WM_SIZE)
            relevant.push_back(m);
    EXPECT_EQ(relevant, (std::vector<ULONG>{WM_ADJUSTWINDOWPOS, WM_WINDOWPOSCHANGED, WM_SIZE}));
    EXPECT_EQ(Log::get().of(w, WM_SIZE).at(0).mp2, MPFROM2SHORT(123, 80));
    Log::get().clear();
    // The handler is still installed; with SWP_NOADJUST the window is not asked at all.
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 10, 10, SWP_SIZE | SWP_NOADJUST));
    EXPECT_EQ(Log::get().count(w, WM_ADJUSTWINDOWPOS), 0u);
}

TEST(Position, MaximizeFillsTheParentAndRestoreComesBack) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, 30, 40, 300, 200);
    RECTL desk;
    WinQueryWindowRect(HWND_DESKTOP, &desk);
    // Without SWP_MOVE or SWP_SIZE the four zeros are not used as a position or size.
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE));
    SWP swp;
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.cx, desk.xRight);
    EXPECT_EQ(swp.cy, desk.yTop);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
    EXPECT_TRUE(WinQueryWindowULong(w, QWL_STYLE) & WS_MAXIMIZED);
    // Minimized straight from maximized: the one style bit has to replace the other, and the
    // restore below must still find 30, 40, 300, 200 and not the maximized rectangle.
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MINIMIZE));
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.cx, MINIMIZED_CX);
    EXPECT_EQ(swp.cy, MINIMIZED_CY);
    ULONG style = WinQueryWindowULong(w, QWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZED);
    EXPECT_FALSE(style & WS_MAXIMIZED);
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE));
    WinQueryWindowPos(w, &swp);
    EXPECT_EQ(swp.x, 30);
    EXPECT_EQ(swp.y, 40);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(swp.cy, 200);
    EXPECT_FALSE(WinQueryWindowULong(w, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED));
}

// The restore words: the rectangle a minimized or maximized window comes
// back to, the present one while it is neither.
TEST(Position, RestoreWordsHoldTheNormalRectangle) {
    PmThread pm;
    HWND w = makeWindow(HWND_DESKTOP, -30, 40, 300, 200);
    auto restore = [w] {
        // Window words are unsigned 16-bit values. A position needs the cast to SHORT to get its
        // sign back: -30 is read as 65506 and becomes -30 again. Sizes are taken as they are.
        return std::vector<LONG>{SHORT(WinQueryWindowUShort(w, QWS_XRESTORE)),
                                 SHORT(WinQueryWindowUShort(w, QWS_YRESTORE)),
                                 LONG(WinQueryWindowUShort(w, QWS_CXRESTORE)),
                                 LONG(WinQueryWindowUShort(w, QWS_CYRESTORE))};
    };
    const std::vector<LONG> normal = {-30, 40, 300, 200};
    // Drops any error left by the setup, since each step below expects PMERR_OK.
    WinGetLastError(pm.hab);
    struct Step {
        ULONG fl;
        std::vector<LONG> expected;
    };
    const Step steps[] = {
        {0, normal},
        {SWP_MAXIMIZE, normal},
        {SWP_MINIMIZE, normal},  // from maximized: still the normal one
        {SWP_RESTORE, normal},
        {SWP_MOVE | SWP_SIZE, {5, 6, 70, 80}},
        {SWP_MINIMIZE, {5, 6, 70, 80}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.fl);
        // The first step has no flags and checks the words of a window that was never moved,
        // minimized or maximized.
        if (st.fl) {
            // Every call passes 5, 6, 70, 80, but only the step with SWP_MOVE and SWP_SIZE may
            // take them over; the others must leave the stored rectangle alone.
            ASSERT_TRUE(WinSetWindowPos(w, 0, 5, 6, 70, 80, st.fl));
        }
        EXPECT_EQ(restore(), st.expected);
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab)), PMERR_OK);
    }
    EXPECT_FALSE(WinSetWindowUShort(w, QWS_XRESTORE, 1)) << "read only";
    EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab)), PMERR_INVALID_WINDOW_WORD);

    // beyond 16 bits: no value cut short, an error instead
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_RESTORE));
    // As signed 16-bit values 40000 and -40000 lie outside -32768 to 32767, and the width 70000
    // exceeds 65535. The height 80 fits, so its word must still be answered when the other three
    // fail.
    ASSERT_TRUE(WinSetWindowPos(w, 0, 40000, -40000, 70000, 80, SWP_MOVE | SWP_SIZE));
    // Maximizing makes the words come from the saved rectangle instead of the present one.
    ASSERT_TRUE(WinSetWindowPos(w, 0, 0, 0, 0, 0, SWP_MAXIMIZE));
    for (LONG index : {QWS_XRESTORE, QWS_YRESTORE, QWS_CXRESTORE}) {
        EXPECT_EQ(WinQueryWindowUShort(w, index), 0u) << index;
        EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.hab)), PMERR_PARAMETER_OUT_OF_RANGE) << index;
    }
    EXPECT_EQ(WinQueryWindowUShort(w, QWS_CYRESTORE), 80u);
}

TEST(Position, ShowAndHideSendWmShowAndMoveTheFocusOut) {
    PmThread pm;
    HWND parent = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND child = makeWindow(parent, 0, 0, 10, 10);
    WinSetFocus(HWND_DESKTOP, child);
    Log::get().clear();
    ASSERT_TRUE(WinShowWindow(child, FALSE));
    EXPECT_FALSE(WinIsWindowVisible(child));
    ASSERT_EQ(Log::get().count(child, WM_SHOW), 1u);
    // Hiding the window with the focus hands it to the parent, which is still visible at this
    // point.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), parent);
    ASSERT_TRUE(WinShowWindow(parent, FALSE));
    EXPECT_FALSE(WinIsWindowVisible(parent));
    WinShowWindow(child, TRUE);
    EXPECT_FALSE(WinIsWindowVisible(child)) << "a hidden parent hides its children";
    // The log is not cleared in between: one WM_SHOW came from hiding the child, the second from
    // showing it, although it stays invisible under its parent.
    EXPECT_EQ(Log::get().count(child, WM_SHOW), 2u);
}

TEST(Position, MultWindowPosAppliesEach) {
    PmThread pm;
    HWND a = makeWindow(HWND_DESKTOP, 0, 0, 10, 10);
    HWND b = makeWindow(HWND_DESKTOP, 0, 0, 10, 10);
    // SWP begins with fl, cy, cx, y, x, so heights precede widths and y precedes x: the first
    // entry moves a to x 8, y 7, the second sizes b to 44 wide and 33 high.
    SWP list[2] = {{SWP_MOVE, 0, 0, 7, 8, 0, a, 0, 0}, {SWP_SIZE, 33, 44, 0, 0, 0, b, 0, 0}};
    ASSERT_TRUE(WinSetMultWindowPos(pm.hab, list, 2));
    SWP s;
    WinQueryWindowPos(a, &s);
    EXPECT_EQ(s.x, 8);
    EXPECT_EQ(s.y, 7);
    WinQueryWindowPos(b, &s);
    EXPECT_EQ(s.cx, 44);
    EXPECT_EQ(s.cy, 33);
}

TEST(Position, ParentChangeKeepsRelativePosition) {
    PmThread pm;
    HWND p1 = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
    HWND p2 = makeWindow(HWND_DESKTOP, 200, 200, 100, 100);
    HWND c = makeWindow(p1, 5, 5, 10, 10);
    ASSERT_TRUE(WinSetParent(c, p2, TRUE));
    EXPECT_EQ(WinQueryWindow(c, QW_PARENT), p2);
    POINTL pt{0, 0};
    WinMapWindowPoints(c, HWND_DESKTOP, &pt, 1);
    // The child keeps 5 relative to its parent, and the new parent starts at 200, hence 205.
    EXPECT_EQ(pt.x, 205);
    // By now c is a child of p2, so p2 under c would close a loop.
    EXPECT_FALSE(WinSetParent(p2, c, TRUE)) << "no cycles";
}
