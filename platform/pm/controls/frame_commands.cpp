// WM_SYSCOMMAND of a frame, and the keys that become one (Alt+F4 and the
// other system keys) or move the focus among the client's children.
#include "pm/controls/frame_state.h"

#include "pm/controls/window_state.h"

namespace os2::controls {
namespace {

// The system menu opens below its button, else below the frame's top left corner.
void openSystemMenuOf(HWND hwnd) {
    HWND sys = frameChild(hwnd, FID_SYSMENU);
    RECTL r{};
    if (sys) {
        WinQueryWindowRect(sys, &r);
        WinMapWindowPoints(sys, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    } else {
        SWP pos = framePos(hwnd);
        r = RECTL{pos.x, pos.y + pos.cy, pos.x, pos.y + pos.cy};
    }
    openSystemMenu(hwnd, r);
}

void trackFromKeyboard(HWND hwnd, FrameState& s, USHORT cmd, ULONG style) {
    if (style & WS_MAXIMIZED) return;
    if (cmd == SC_SIZE && (!(style & FS_SIZEBORDER) || (style & WS_MINIMIZED))) return;
    POINTL pt{};
    WinQueryPointerPos(HWND_DESKTOP, &pt);
    beginTrack(hwnd, s, cmd == SC_MOVE ? Track::Move : Track::Size, TF_RIGHT | TF_BOTTOM, pt, true);
}

}  // namespace

void frameSysCommand(HWND hwnd, FrameState& s, USHORT cmd) {
    ULONG style = windowStyle(hwnd);
    switch (cmd) {
    case SC_CLOSE: WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID); break;
    case SC_MAXIMIZE:
        if (!(style & WS_MAXIMIZED))
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE | SWP_SHOW | SWP_ACTIVATE);
        break;
    case SC_MINIMIZE:
        if (!(style & WS_MINIMIZED)) WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE | SWP_SHOW);
        break;
    case SC_RESTORE:
        if (style & (WS_MINIMIZED | WS_MAXIMIZED))
            WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE);
        break;
    case SC_MOVE:
    case SC_SIZE: trackFromKeyboard(hwnd, s, cmd, style); break;
    case SC_HIDE: WinShowWindow(hwnd, FALSE); break;
    case SC_SYSMENU:
    case SC_APPMENU: openSystemMenuOf(hwnd); break;
    default: break;
    }
}

bool frameSystemKey(HWND hwnd, USHORT fs, USHORT vk, USHORT ch) {
    if ((fs & KC_KEYUP) || !(fs & KC_ALT)) return false;
    USHORT cmd = 0;
    if (fs & KC_VIRTUALKEY) {
        switch (vk) {
        case VK_F4: cmd = SC_CLOSE; break;
        case VK_F5: cmd = SC_RESTORE; break;
        case VK_F7: cmd = SC_MOVE; break;
        case VK_F8: cmd = SC_SIZE; break;
        case VK_F9: cmd = SC_MINIMIZE; break;
        case VK_F10: cmd = SC_MAXIMIZE; break;
        case VK_SPACE: cmd = SC_SYSMENU; break;
        default: break;
        }
    }
    if (!cmd && (fs & KC_CHAR) && ch == ' ') cmd = SC_SYSMENU;
    if (!cmd) return false;
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

// Tab and Shift+Tab that no window below used: on to the next (previous)
// tab stop among the client's children, so that the keyboard reaches them.
bool frameClientTabKey(HWND hwnd, USHORT fs, USHORT vk) {
    if ((fs & (KC_KEYUP | KC_CTRL | KC_ALT)) || !(fs & KC_VIRTUALKEY)) return false;
    if (vk != VK_TAB && vk != VK_BACKTAB) return false;
    HWND client = frameChild(hwnd, FID_CLIENT);
    if (!client) return false;
    const bool back = vk == VK_BACKTAB || (fs & KC_SHIFT);
    HWND next = WinEnumDlgItem(client, WinQueryFocus(HWND_DESKTOP),
                               back ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
    if (!next) return false;
    WinSetFocus(HWND_DESKTOP, next);
    return true;
}

}  // namespace os2::controls
