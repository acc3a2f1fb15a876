// What the host (presenters, automation) asks of the window manager.
#pragma once

#include <os2/os2def.h>

#include <string>
#include <vector>

namespace os2::pm {

enum class MouseButton { Left = 1, Right = 2, Middle = 3 };

// Input in desktop PM coordinates (origin lower left, y upward).
void injectMouseMove(LONG x, LONG y);
void injectMouseButton(MouseButton button, bool down, LONG x, LONG y);
// The wheel turned by `notches` (positive away from the user): the window
// under the pointer gets three WM_VSCROLL SB_LINEUP (or SB_LINEDOWN) a notch.
void injectMouseWheel(LONG x, LONG y, int notches);

// A key: vk is a VK_* code or 0; ch is the character (0 for none); flags are
// KC_* modifier bits (KC_SHIFT, KC_CTRL, KC_ALT). Sends the press and release.
void injectKey(USHORT vk, USHORT ch, USHORT kcModifiers, bool down);

// Posts WM_CLOSE to every visible top-level frame (host window closed, SIGINT, SIGTERM);
// the number of frames it reached (a full queue refuses the post).
int requestCloseAll();

// True while the program shows message boxes only and has no main frame:
// before it is made (a box at the start) or after it is gone.
bool onlyMessageBoxesShown();

// True when no message is queued, none is being dispatched or sent, and no
// window waits for WM_PAINT, on every thread that has a message queue.
bool isIdle();

// True when every thread that has a message queue is blocked waiting for a
// message and every thread the program started has ended or is one of
// those: no worker is at work.
bool threadsWaiting();

struct WindowInfo {
    HWND hwnd = 0;
    HWND parent = 0;
    HWND owner = 0;
    ULONG id = 0;
    std::string className;
    std::string text;
    RECTL rect{};  // in desktop coordinates
    bool visible = false;
    bool enabled = true;
    bool focus = false;  // has the keyboard focus
    int depth = 0;       // 0 for children of the desktop
};

// The window tree below the desktop, depth first, front to back among siblings.
std::vector<WindowInfo> windowTree();

// A shown child of the desktop, as a host that gives each one a window of its
// own sees it.
struct TopLevelWindow {
    HWND hwnd = 0;
    RECTL rect{};      // desktop coordinates
    std::string text;  // the title of a frame, in the frame's code page
    bool frame = false;
    bool minimized = false;
    bool maximized = false;
    bool active = false;
    bool main = false;  // the program's main frame
    RECTL titleBar{};   // its title bar, desktop coordinates; empty without one
    bool movable = true;       // a drag of its title bar moves it
    bool maximizable = false;  // it has a maximize button
    HWND owner = 0;            // the shown top-level window that owns it, or 0
};

// The shown top-level windows, front to back.
std::vector<TopLevelWindow> topLevelWindows();

// The part of the desktop the host's own panels leave free (desktop
// coordinates): a maximized top-level frame fills it. Unset: the desktop.
void setWorkArea(const RECTL& area);
bool workArea(RECTL& area);

}  // namespace os2::pm
