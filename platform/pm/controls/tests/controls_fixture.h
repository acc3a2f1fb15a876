// A thread with an anchor block and a message queue, the pump that runs its
// messages, and input injected at a window's place on the desktop.
#pragma once

#include "pm/pm_host.h"

#include <os2/os2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace controls_test {

class PmThread {
public:
    PmThread() {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
    }
    ~PmThread() {
        if (hmq) WinDestroyMsgQueue(hmq);
        if (hab) WinTerminate(hab);
    }
    PmThread(const PmThread&) = delete;
    PmThread& operator=(const PmThread&) = delete;

    HAB hab = 0;
    HMQ hmq = 0;
};

inline RECTL desktopRect(HWND hwnd) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    return r;
}

inline POINTL centre(HWND hwnd) {
    RECTL r = desktopRect(hwnd);
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

inline void press(LONG x, LONG y, os2::pm::MouseButton b = os2::pm::MouseButton::Left) {
    os2::pm::injectMouseMove(x, y);
    os2::pm::injectMouseButton(b, true, x, y);
}
inline void release(LONG x, LONG y, os2::pm::MouseButton b = os2::pm::MouseButton::Left) {
    os2::pm::injectMouseMove(x, y);
    os2::pm::injectMouseButton(b, false, x, y);
}
inline void click(LONG x, LONG y) {
    press(x, y);
    release(x, y);
}
inline void click(HWND hwnd) {
    POINTL c = centre(hwnd);
    click(c.x, c.y);
}
inline void key(USHORT vk, USHORT ch = 0, USHORT mods = 0) {
    os2::pm::injectKey(vk, ch, mods, true);
    os2::pm::injectKey(vk, ch, mods, false);
}

// The first visible window of a class whose text matches.
inline HWND findWindow(const std::string& cls, const std::string& text) {
    for (const auto& w : os2::pm::windowTree())
        if (w.visible && w.className == cls && w.text == text) return w.hwnd;
    return 0;
}

class ControlsTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
            if (WinIsWindow(0, *it)) WinDestroyWindow(*it);
        windows_.clear();
        pumpFor(10);
    }

    // Destroyed at the end of the test.
    HWND keep(HWND hwnd) {
        if (hwnd) windows_.push_back(hwnd);
        return hwnd;
    }

    // Runs this thread's messages until pred holds (true) or the time is up.
    bool pumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (pred()) return true;
            if (std::chrono::steady_clock::now() > end) return pred();
            QMSG q{};
            if (WinPeekMsg(pm_.hab, &q, 0, 0, 0, PM_REMOVE)) {
                if (q.msg == WM_QUIT) {
                    ++quits;
                    continue;
                }
                WinDispatchMsg(pm_.hab, &q);
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    void pumpFor(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        pumpUntil([&] { return std::chrono::steady_clock::now() > end; }, ms + 100);
    }

    // Until no message is left and the window manager is idle.
    void settle() {
        pumpUntil([] { return false; }, 30);
        pumpUntil([] { return os2::pm::isIdle(); }, 2000);
    }

    PmThread pm_;
    int quits = 0;

private:
    std::vector<HWND> windows_;
};

}  // namespace controls_test
