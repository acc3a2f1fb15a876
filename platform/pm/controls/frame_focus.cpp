// The focus inside a frame: kept when the frame goes inactive, given back
// when it is active again.
#include "pm/controls/frame_state.h"

namespace os2::controls {

// Back where it was when the frame lost it, else to the client.
void restoreFrameFocus(HWND hwnd, FrameState& s) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && focus != hwnd && WinIsChild(focus, hwnd)) return;
    HWND saved = s.focusSave;
    s.focusSave = 0;
    if (saved && WinIsWindow(0, saved) && WinIsChild(saved, hwnd) && WinIsWindowVisible(saved) &&
        WinIsWindowEnabled(saved)) {
        WinSetFocus(HWND_DESKTOP, saved);
        return;
    }
    if (HWND client = frameChild(hwnd, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, client);
}

void saveFrameFocus(HWND hwnd, FrameState& s) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus && focus != hwnd && WinIsWindow(0, focus) && WinIsChild(focus, hwnd))
        s.focusSave = focus;
}

}  // namespace os2::controls
