// The system input queue: injection by the host, routing to the window
// under the pointer, the capture window or the focus window, double
// clicks, key state and capture.
#include "pm/message_filter.h"
#include "pm/pm_host.h"
#include "pm/sysvalues.h"

#include <os2/pmsbar.h>
#include <os2/pmwin.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace os2::pm {

namespace {

// How long input waits for a thread that took an event and did not come back,
// and for a thread that does not take the event meant for it.
constexpr auto kOwnerPatience = std::chrono::seconds(2);
constexpr auto kHeadPatience = std::chrono::seconds(5);
constexpr USHORT kCharKeyBase = 0x100;

UCHAR scanCode(USHORT vk, USHORT ch) {
    switch (vk) {
    case VK_ESC: return 0x01;
    case VK_BACKSPACE: return 0x0e;
    case VK_TAB:
    case VK_BACKTAB: return 0x0f;
    case VK_NEWLINE: return 0x1c;
    case VK_ENTER: return 0x5a;
    case VK_SPACE: return 0x39;
    case VK_SHIFT: return 0x2a;
    case VK_CTRL: return 0x1d;
    case VK_ALT: return 0x38;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    case VK_HOME: return 0x60;
    case VK_UP: return 0x61;
    case VK_PAGEUP: return 0x62;
    case VK_LEFT: return 0x63;
    case VK_RIGHT: return 0x64;
    case VK_END: return 0x65;
    case VK_DOWN: return 0x66;
    case VK_PAGEDOWN: return 0x67;
    case VK_INSERT: return 0x68;
    case VK_DELETE: return 0x69;
    default: break;
    }
    if (vk >= VK_F1 && vk <= VK_F10) return UCHAR(0x3b + (vk - VK_F1));
    static const char* rows[] = {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static const UCHAR starts[] = {0x02, 0x10, 0x1e, 0x2c};
    int c = std::tolower(ch & 0xff);
    for (int r = 0; r < 4 && c; ++r)
        if (const char* p = std::strchr(rows[r], c)) return UCHAR(starts[r] + (p - rows[r]));
    return 0;
}

USHORT keyIndex(const RawInput& e) {
    if (e.vk) return e.vk & 0xff;
    return USHORT(kCharKeyBase + (std::toupper(e.ch & 0xff) & 0xff));
}

USHORT modifierFlags(const InputState& in) {
    USHORT fs = 0;
    if (in.keyState[VK_SHIFT] & 0x80) fs |= KC_SHIFT;
    if (in.keyState[VK_CTRL] & 0x80) fs |= KC_CTRL;
    if (in.keyState[VK_ALT] & 0x80) fs |= KC_ALT;
    return fs;
}

struct Route {
    Window* target = nullptr;
    QMSG msg{};
    bool dblclk = false;
};

// Where the event goes and what it becomes (mutex held, no side effects).
Route route(const RawInput& e, LONG dblTime, LONG cxDbl, LONG cyDbl) {
    WindowManager& m = wm();
    InputState& in = m.input();
    Route r;
    if (e.type == RawInput::Type::Key) {
        Window* t = m.find(m.focus());
        if (!t) t = m.find(m.active());
        if (!t) return r;
        USHORT idx = keyIndex(e);
        USHORT fs = e.mods & (KC_SHIFT | KC_CTRL | KC_ALT);
        if (e.ch) fs |= KC_CHAR;
        if (e.vk) fs |= KC_VIRTUALKEY;
        UCHAR sc = scanCode(e.vk, e.ch);
        if (sc) fs |= KC_SCANCODE;
        if (e.down) {
            if (in.keyState[idx] & 0x80) fs |= KC_PREVDOWN;
        } else {
            fs |= KC_KEYUP | KC_PREVDOWN;
            if (in.lastPressedVk == idx) fs |= KC_LONEKEY;
        }
        r.target = t;
        r.msg = makeQmsg(t->hwnd, WM_CHAR, MPFROMSH2CH(fs, 1, sc), MPFROM2SHORT(e.ch, e.vk));
        return r;
    }
    Window* t = m.find(m.capture());
    if (!t) {
        t = m.windowAt(m.desktop(), e.x, e.y, true, nullptr);
        if (!t || t == m.desktop() || !m.isInputEnabled(t)) return r;  // goes nowhere
    }
    POINTL o = m.origin(t);
    r.target = t;
    if (e.type == RawInput::Type::Wheel) {
        r.msg = makeQmsg(t->hwnd, WM_VSCROLL, MPFROMSHORT(0),
                         MPFROM2SHORT(0, e.down ? SB_LINEUP : SB_LINEDOWN));
        r.msg.ptl = POINTL{e.x, e.y};
        r.msg.time = e.time;
        return r;
    }
    ULONG msg = WM_MOUSEMOVE;
    if (e.type == RawInput::Type::Button) {
        ULONG base = WM_BUTTON1DOWN + ULONG(e.button - 1) * 3;
        if (!e.down) {
            msg = base + 1;
        } else {
            r.dblclk = in.lastButton == e.button && in.lastDownHwnd == t->hwnd &&
                       LONG(e.time - in.lastDownTime) <= dblTime &&
                       std::labs(e.x - in.lastDownPt.x) <= cxDbl &&
                       std::labs(e.y - in.lastDownPt.y) <= cyDbl;
            msg = r.dblclk ? base + 2 : base;
        }
    }
    r.msg = makeQmsg(t->hwnd, msg, MPFROM2SHORT(SHORT(e.x - o.x), SHORT(e.y - o.y)),
                     MPFROM2SHORT(HT_NORMAL, modifierFlags(in)));
    r.msg.ptl = POINTL{e.x, e.y};
    r.msg.time = e.time;
    return r;
}

// The state an event leaves behind once it is taken.
void commit(const RawInput& e, const Route& r) {
    InputState& in = wm().input();
    if (e.type == RawInput::Type::Key) {
        USHORT idx = keyIndex(e);
        if (e.down) {
            in.keyState[idx] |= 0x80;
            if (!(SHORT1FROMMP(r.msg.mp1) & KC_PREVDOWN)) in.keyState[idx] ^= 0x01;
            in.lastPressedVk = idx;
        } else {
            in.keyState[idx] &= ~0x80;
        }
        return;
    }
    if (e.type != RawInput::Type::Button) return;
    USHORT vk = USHORT(VK_BUTTON1 + e.button - 1);
    if (e.down) {
        in.keyState[vk] |= 0x80;
        if (r.dblclk) {
            in.lastButton = 0;  // a third press starts over
        } else {
            in.lastButton = e.button;
            in.lastDownTime = e.time;
            in.lastDownPt = POINTL{e.x, e.y};
            in.lastDownHwnd = r.target->hwnd;
        }
        in.lastPressedVk = vk;
    } else {
        in.keyState[vk] &= ~0x80;
    }
}

void push(const RawInput& e) {
    Lock lock(wm().mutex);
    auto& events = wm().input().events;
    if (e.type == RawInput::Type::Move && !events.empty() &&
        events.back().type == RawInput::Type::Move) {
        events.back() = e;  // pointer moves are merged
    } else {
        events.push_back(e);
    }
    wm().wakeAllQueues();
}

// Step 1 of taking input: whether the first event is the caller's to take
// now, and where it goes. It waits for the thread that took the last event
// and for the thread the first event belongs to, each only so long; events
// that go nowhere are dropped (Retry).
InputTake routeHead(const std::shared_ptr<ThreadContext>& self, RawInput& e, Route& r,
                    Clock::time_point& wakeAt) {
    InputState& in = wm().input();
    if (in.events.empty()) return InputTake::None;
    if (auto owner = in.owner.lock(); owner && owner != self) {
        if (!owner->queue || !owner->queue->alive) {
            in.owner.reset();
        } else if (Clock::now() - in.ownerSince < kOwnerPatience) {
            wakeAt = std::min(wakeAt, in.ownerSince + kOwnerPatience);
            return InputTake::None;
        } else {
            in.owner.reset();  // it is stuck; do not hold everyone else up
        }
    }
    LONG dblTime = querySysValueLocked(SV_DBLCLKTIME);
    LONG cxDbl = querySysValueLocked(SV_CXDBLCLK);
    LONG cyDbl = querySysValueLocked(SV_CYDBLCLK);
    e = in.events.front();
    r = route(e, dblTime, cxDbl, cyDbl);
    if (!r.target || !r.target->queue || !r.target->queue->alive) {
        in.events.pop_front();
        in.headWaiting = false;
        return InputTake::Retry;
    }
    if (r.target->queue->thread != self.get()) {
        // A thread that owns windows but does not read its queue must not
        // hold up everyone's input for long.
        auto now = Clock::now();
        if (!in.headWaiting) {
            in.headWaiting = true;
            in.headWaitingSince = now;
        } else if (now - in.headWaitingSince > kHeadPatience) {
            in.events.pop_front();
            in.headWaiting = false;
            return InputTake::Retry;
        }
        wakeAt = std::min(wakeAt, in.headWaitingSince + kHeadPatience);
        r.target->queue->wake();
        return InputTake::None;
    }
    return InputTake::Got;
}

// Step 2: takes the first event off the queue. The caller owns the input
// until it asks for more, so that focus changes apply in order.
void takeHead(const std::shared_ptr<ThreadContext>& self, const RawInput& e, const Route& r) {
    InputState& in = wm().input();
    in.events.pop_front();
    in.headWaiting = false;
    in.owner = self;
    in.ownerSince = Clock::now();
    commit(e, r);
}

// Step 3, with the mutex released meanwhile: the target's hit test may
// discard the event or pass it to the window below, and a button press
// activates the window it lands in. Retry when the event is used up or its
// window is gone.
InputTake hitTestAndActivate(Lock& lock, const RawInput& e, Route& r) {
    WindowManager& m = wm();
    bool isMouse = e.type == RawInput::Type::Move || e.type == RawInput::Type::Button;
    bool hitTest = isMouse && (r.target->cls->style & CS_HITTEST) && m.capture() != r.target->hwnd;
    bool buttonDown = e.type == RawInput::Type::Button && e.down;
    HWND hwnd = r.target->hwnd;
    lock.unlock();
    if (hitTest) {
        LONG ht = LONG(LONGFROMMR(WinSendMsg(hwnd, WM_HITTEST, r.msg.mp1, nullptr)));
        if (ht == HT_DISCARD || ht == HT_ERROR) {
            if (ht == HT_ERROR && buttonDown) WinAlarm(HWND_DESKTOP, WA_WARNING);
            lock.lock();
            return InputTake::Retry;
        }
        if (ht == HT_TRANSPARENT) {
            // Goes to what lies below, on whichever thread owns that.
            lock.lock();
            Window* below = nullptr;
            if (Window* w = m.find(hwnd)) below = m.windowAt(m.desktop(), e.x, e.y, true, w);
            if (below && below != m.desktop() && below->queue && below->queue->alive &&
                m.isInputEnabled(below)) {
                POINTL o = m.origin(below);
                QMSG moved = r.msg;
                moved.hwnd = below->hwnd;
                moved.mp1 = MPFROM2SHORT(SHORT(e.x - o.x), SHORT(e.y - o.y));
                below->queue->posted.push_back(moved);
                below->queue->wake();
            }
            return InputTake::Retry;
        }
        r.msg.mp2 = MPFROM2SHORT(SHORT(ht), SHORT2FROMMP(r.msg.mp2));
    }
    if (buttonDown) {
        bool needActivate;
        HWND top = 0;
        {
            Lock relock(m.mutex);
            Window* w = m.find(hwnd);
            Window* t = w ? m.topLevel(w) : nullptr;
            if (t) top = t->hwnd;
            needActivate = t && m.active() != top;
        }
        if (needActivate) WinSetActiveWindow(HWND_DESKTOP, top);
    }
    lock.lock();
    return m.find(hwnd) ? InputTake::Got : InputTake::Retry;
}

}  // namespace

void releaseInput(const std::shared_ptr<ThreadContext>& self) {
    auto& in = wm().input();
    if (in.owner.lock() == self) {
        in.owner.reset();
        wm().wakeAllQueues();  // the next event may be someone else's
    }
}

bool inputPendingFor(const ThreadContext* t) {
    WindowManager& m = wm();
    if (m.input().events.empty()) return false;
    Route r = route(m.input().events.front(), 0, 0, 0);
    return r.target && r.target->queue && r.target->queue->thread == t;
}

InputTake takeInput(Lock& lock, const std::shared_ptr<ThreadContext>& self, const MsgFilter& f,
                    bool remove, QMSG& out, Clock::time_point& wakeAt) {
    RawInput e;
    Route r;
    InputTake t = routeHead(self, e, r, wakeAt);
    if (t != InputTake::Got) return t;
    if (!f.matches(r.msg)) return InputTake::None;
    if (remove) {
        takeHead(self, e, r);
        t = hitTestAndActivate(lock, e, r);
    }
    if (t == InputTake::Got) out = r.msg;
    return t;
}

void injectMouseMove(LONG x, LONG y) {
    {
        Lock lock(wm().mutex);
        wm().input().pointer = POINTL{x, y};
    }
    RawInput e;
    e.type = RawInput::Type::Move;
    e.x = x;
    e.y = y;
    e.time = currentTimeMs();
    push(e);
}

void injectMouseButton(MouseButton physical, bool down, LONG x, LONG y) {
    const MouseButton button = logicalButton(physical);
    {
        Lock lock(wm().mutex);
        wm().input().pointer = POINTL{x, y};
        USHORT vk = USHORT(VK_BUTTON1 + int(button) - 1);
        if (down)
            wm().input().physKeyState[vk] |= 0x80;
        else
            wm().input().physKeyState[vk] &= ~0x80;
    }
    RawInput e;
    e.type = RawInput::Type::Button;
    e.button = int(button);
    e.down = down;
    e.x = x;
    e.y = y;
    e.time = currentTimeMs();
    push(e);
}

void injectMouseWheel(LONG x, LONG y, int notches) {
    constexpr int kLinesPerNotch = 3;
    {
        Lock lock(wm().mutex);
        wm().input().pointer = POINTL{x, y};
    }
    RawInput e;
    e.type = RawInput::Type::Wheel;
    e.down = notches > 0;
    e.x = x;
    e.y = y;
    e.time = currentTimeMs();
    for (int i = 0; i < std::abs(notches) * kLinesPerNotch; ++i) push(e);
}

void injectKey(USHORT vk, USHORT ch, USHORT kcModifiers, bool down) {
    RawInput e;
    e.type = RawInput::Type::Key;
    e.vk = vk;
    e.ch = ch;
    e.mods = kcModifiers;
    e.down = down;
    e.time = currentTimeMs();
    {
        Lock lock(wm().mutex);
        USHORT idx = keyIndex(e);
        if (down)
            wm().input().physKeyState[idx] |= 0x80;
        else
            wm().input().physKeyState[idx] &= ~0x80;
    }
    push(e);
}

}  // namespace os2::pm

using namespace os2::pm;

extern "C" {

BOOL WinSetCapture(HWND, HWND hwnd) {
    Lock lock(wm().mutex);
    if (hwnd == 0 || hwnd == HWND_DESKTOP) {
        wm().setCapture(0);
        return TRUE;
    }
    if (!wm().find(hwnd)) {
        lock.unlock();
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    wm().setCapture(hwnd);
    return TRUE;
}

HWND WinQueryCapture(HWND) {
    Lock lock(wm().mutex);
    return wm().find(wm().capture()) ? wm().capture() : 0;
}

LONG WinGetKeyState(HWND, LONG vkey) {
    if (vkey < 0 || vkey >= 0x100) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    Lock lock(wm().mutex);
    uint8_t s = wm().input().keyState[size_t(vkey)];
    return ((s & 0x80) ? KS_DOWN : 0) | ((s & 0x01) ? KS_TOGGLE : 0);
}

LONG WinGetPhysKeyState(HWND, LONG sc) {
    if (sc < 0 || sc >= 0x200) {
        setError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    Lock lock(wm().mutex);
    return (wm().input().physKeyState[size_t(sc)] & 0x80) ? KS_DOWN : 0;
}

BOOL WinQueryPointerPos(HWND, PPOINTL pptl) {
    if (!pptl) {
        setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    Lock lock(wm().mutex);
    *pptl = wm().input().pointer;
    return TRUE;
}

}  // extern "C"
