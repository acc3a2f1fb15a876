// WC_FRAME: the frame window's procedure, one handler a message, and the
// registration of the frame's classes.
#include "pm/controls/frame_state.h"

#include "pm/controls/controls.h"
#include "pm/controls/window_state.h"
#include "pm/window_manager.h"

#include <string>

namespace os2::controls {
namespace {

// Runs frame windows. frameProc looks up the FrameState that onCreate attached to the window and
// hands each message to a handler; whatever a handler declines goes on to WinDefWindowProc.
// Pointer and key handlers share the move or size in progress (s.track), while activation and
// flashing share the title bar's highlight. Layout, painting and tracking are done by helpers
// called from here, and onDestroy drops the state at the end.
MRESULT defProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT onCreate(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // The state goes on before the controls are created, because a message reaching frameProc
    // without it gets only default handling.
    attachState(hwnd, new FrameState);
    if (auto* fc = static_cast<PFRAMECDATA>(PVOIDFROMMP(mp1))) {
        auto* cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
        WinCreateFrameControls(hwnd, fc, cs ? cs->pszText : nullptr);
    }
    return defProc(hwnd, WM_CREATE, mp1, mp2);
}

// s may be null here, since frameProc calls this before its own null check. The capture is given
// up while the state still exists; after destroyState, later messages take the default path.
MRESULT onDestroy(HWND hwnd, FrameState* s, MPARAM mp1, MPARAM mp2) {
    pm::wm().releaseMainFrame(hwnd);
    if (s && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    destroyState<FrameState>(hwnd);
    return defProc(hwnd, WM_DESTROY, mp1, mp2);
}

MRESULT onAdjustWindowPos(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    if (auto* p = static_cast<PSWP>(PVOIDFROMMP(mp1))) {
        // Edits the caller's SWP in place, so the message sent next carries the adjusted values.
        // frameProc itself ignores that message.
        adjustFramePos(hwnd, s, *p);
        // Subclasses of the frame see the final request.
        WinSendMsg(hwnd, WM_ADJUSTFRAMEPOS, mp1, mp2);
    }
    return MRVOID;
}

MRESULT onCalcFrameRect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* r = static_cast<PRECTL>(PVOIDFROMMP(mp1));
    if (!r) return MRFROMLONG(FALSE);
    calcFrameRect(hwnd, *r, SHORT1FROMMP(mp2) != 0);
    return MRFROMLONG(TRUE);
}

MRESULT onQueryBorderSize(HWND hwnd, MPARAM mp1) {
    if (auto* pt = static_cast<PPOINTL>(PVOIDFROMMP(mp1))) {
        LONG b = frameMetrics(hwnd).border;
        *pt = POINTL{b, b};
    }
    // The answer is TRUE even when no POINTL was passed.
    return MRFROMLONG(TRUE);
}

MRESULT onActivate(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    bool active = SHORT1FROMMP(mp1) != 0;
    s.active = active;
    if (HWND tb = frameChild(hwnd, FID_TITLEBAR))
        WinSendMsg(tb, TBM_SETHILITE, MPFROMLONG(active || s.flashing), MPVOID);
    if (windowStyle(hwnd) & WS_MINIMIZED) WinInvalidateRect(hwnd, nullptr, FALSE);
    if (windowStyle(hwnd) & FS_SIZEBORDER) WinInvalidateRect(hwnd, nullptr, FALSE);
    if (active)
        restoreFrameFocus(hwnd, s);
    else
        saveFrameFocus(hwnd, s);
    return defProc(hwnd, WM_ACTIVATE, mp1, mp2);
}

MRESULT onFlashWindow(HWND hwnd, FrameState& s, MPARAM mp1) {
    s.flashing = SHORT1FROMMP(mp1) != 0;
    // The mirror of onActivate: when flashing stops on an active frame, 0 || 1 leaves the title
    // lit.
    if (HWND tb = frameChild(hwnd, FID_TITLEBAR))
        WinSendMsg(tb, TBM_SETHILITE, MPFROMLONG(s.flashing || s.active), MPVOID);
    return MRFROMLONG(TRUE);
}

// A new text goes to the title bar, the icon's label and the host.
MRESULT onSetWindowParams(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // The default runs first so that windowText below reads the new text, not the one being
    // replaced.
    MRESULT r = defProc(hwnd, WM_SETWINDOWPARAMS, mp1, mp2);
    auto* wp = static_cast<PWNDPARAMS>(PVOIDFROMMP(mp1));
    if (wp && (wp->fsStatus & WPM_TEXT)) {
        std::string text = windowText(hwnd);
        if (HWND tb = frameChild(hwnd, FID_TITLEBAR)) WinSetWindowText(tb, text.c_str());
        if (windowStyle(hwnd) & WS_MINIMIZED) WinInvalidateRect(hwnd, nullptr, FALSE);
        tellHostTitle(hwnd);
    }
    return r;
}

// A click ends a move or size in progress; button 1 activates the frame and
// starts dragging its icon or its sizing border.
MRESULT onButtonDown(HWND hwnd, FrameState& s, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (s.track != Track::None) {
        endTrack(hwnd, s, false);
        return MRFROMLONG(TRUE);
    }
    // Buttons 2 and 3 can only end a track; otherwise they get default handling and do not
    // activate the frame.
    if (msg != WM_BUTTON1DOWN) return defProc(hwnd, msg, mp1, mp2);
    WinSetActiveWindow(HWND_DESKTOP, hwnd);
    POINTL pt = messagePointerPos(hwnd, mp1);
    if (windowStyle(hwnd) & WS_MINIMIZED) {
        // The whole icon is the handle, so no edges are passed. A frame that is not movable still
        // consumes the click.
        if (s.movable) beginTrack(hwnd, s, Track::Move, 0, pt, false);
        return MRFROMLONG(TRUE);
    }
    // The hit test takes the message's window coordinates, while pt is in desktop coordinates for
    // tracking. The SHORT cast keeps the sign: 0xFFFF becomes -1, not 65535.
    ULONG edges = frameEdgesAt(hwnd, SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1)));
    if (edges) beginTrack(hwnd, s, Track::Border, edges, pt, false);
    return MRFROMLONG(TRUE);
}

MRESULT onMouseMove(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    // Keyboard tracks are not excluded, so the pointer can steer those too.
    if (s.track == Track::None) return defProc(hwnd, WM_MOUSEMOVE, mp1, mp2);
    followPointer(hwnd, s, messagePointerPos(hwnd, mp1));
    return MRFROMLONG(TRUE);
}

MRESULT onButton1Up(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    // A button release does not end a track run from the keyboard; a button press does, in
    // onButtonDown.
    if (s.track == Track::None || s.keyboardTrack) return defProc(hwnd, WM_BUTTON1UP, mp1, mp2);
    // Applies the release position before the track ends, as the last move message may lie
    // elsewhere.
    followPointer(hwnd, s, messagePointerPos(hwnd, mp1));
    endTrack(hwnd, s, false);
    return MRFROMLONG(TRUE);
}

// A double click on the icon restores the frame.
MRESULT onButton1DblClk(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    if (!(windowStyle(hwnd) & WS_MINIMIZED)) return defProc(hwnd, WM_BUTTON1DBLCLK, mp1, mp2);
    // The first press of the pair may have begun an icon drag, so tracking ends before the
    // restore. The command is posted, so it runs only after this handler has returned.
    endTrack(hwnd, s, false);
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
    return MRFROMLONG(TRUE);
}

MRESULT onChar(HWND hwnd, FrameState& s, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    // A move or size in progress gets the key first, in child frames as well.
    if (keyboardTrackKey(hwnd, s, fs, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
    // System keys belong to the top-level frame (a dialog on a page
    // passes them up through its owner).
    HWND parent = WinQueryWindow(hwnd, QW_PARENT);
    // The client's tab keys are tried only when frameSystemKey declines the key.
    if ((parent == HWND_DESKTOP || !parent) &&
        (frameSystemKey(hwnd, fs, SHORT2FROMMP(mp2), SHORT1FROMMP(mp2)) ||
         frameClientTabKey(hwnd, fs, SHORT2FROMMP(mp2))))
        return MRFROMLONG(TRUE);
    return defProc(hwnd, WM_CHAR, mp1, mp2);
}

// The client decides; without one the default ends the loop.
MRESULT onClose(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    if (HWND client = frameChild(hwnd, FID_CLIENT)) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
    return defProc(hwnd, WM_CLOSE, mp1, mp2);
}

MRESULT EXPENTRY frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return onCreate(hwnd, mp1, mp2);
    // Looked up after WM_CREATE, which is what attaches it, and tested for null only after
    // WM_DESTROY, so that cleanup runs even without a state.
    FrameState* s = stateOf<FrameState>(hwnd);
    if (msg == WM_DESTROY) return onDestroy(hwnd, s, mp1, mp2);
    if (!s) return defProc(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_PAINT: paintFrame(hwnd, *s); return MRVOID;
    // FALSE declines the default background fill; WM_PAINT does the drawing.
    case WM_ERASEBACKGROUND: return MRFROMLONG(FALSE);
    case WM_ADJUSTWINDOWPOS: return onAdjustWindowPos(hwnd, *s, mp1, mp2);
    case WM_ADJUSTFRAMEPOS: return MRVOID;
    case WM_SIZE:
        // The controls are laid out before the repaint is requested, so painting sees their new
        // places.
        formatFrame(hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return defProc(hwnd, msg, mp1, mp2);
    case WM_FORMATFRAME: return MRFROMLONG(formatFrame(hwnd));
    case WM_UPDATEFRAME:
        formatFrame(hwnd);
        // TRUE includes the child windows, unlike WM_SIZE, because the set of controls may have
        // changed.
        WinInvalidateRect(hwnd, nullptr, TRUE);
        return MRFROMLONG(TRUE);
    case WM_CALCFRAMERECT: return onCalcFrameRect(hwnd, mp1, mp2);
    case WM_QUERYBORDERSIZE: return onQueryBorderSize(hwnd, mp1);
    case WM_QUERYFRAMEINFO: return MRFROMLONG(FI_FRAME | FI_ACTIVATEOK);
    case WM_QUERYFRAMECTLCOUNT: return MRFROMLONG(frameControlCount(hwnd));
    case WM_FLASHWINDOW: return onFlashWindow(hwnd, *s, mp1);
    case WM_ACTIVATE: return onActivate(hwnd, *s, mp1, mp2);
    case WM_SETWINDOWPARAMS: return onSetWindowParams(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN: return onButtonDown(hwnd, *s, msg, mp1, mp2);
    case WM_MOUSEMOVE: return onMouseMove(hwnd, *s, mp1, mp2);
    case WM_BUTTON1UP: return onButton1Up(hwnd, *s, mp1, mp2);
    case WM_BUTTON1DBLCLK: return onButton1DblClk(hwnd, *s, mp1, mp2);
    case WM_CHAR: return onChar(hwnd, *s, mp1, mp2);
    case WM_SYSCOMMAND: frameSysCommand(hwnd, *s, SHORT1FROMMP(mp1)); return MRVOID;
    case WM_CLOSE: return onClose(hwnd, mp1, mp2);
    default: return defProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerTitleBarClass();
void registerFrameButtonClasses();

// The control classes must be registered before any frame is created, as onCreate builds those
// controls at once. kFrameWindowData sets the size of each frame's window words, and
// CS_CLIPCHILDREN keeps the frame's painting off its controls.
void registerFrameClasses() {
    WinRegisterClass(0, WC_FRAME, frameProc, CS_CLIPCHILDREN | CS_FRAME, kFrameWindowData);
    registerTitleBarClass();
    registerFrameButtonClasses();
}

}  // namespace os2::controls
