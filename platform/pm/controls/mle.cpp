// The multi-line entry field (WC_MLE): a text with a caret and a selection,
// scrolled by its bars, the keys and the mouse wheel; MLM_* messages, MLN_*
// notifications to the owner, copying to the host's clipboard. Word wrap is
// not done: lines are as long as the text makes them.
#include "pm/controls/mle.h"

#include "pm/controls/controls.h"
#include "pm/controls/mle_state.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <cstring>

namespace os2::controls {

namespace {

// Puts the initial text straight into the buffer rather than through replaceRange, so creation
// sends no MLN_CHANGE, does not set the changed flag and applies no text limit.
void create(HWND hwnd, const CREATESTRUCT* cs) {
    auto* s = attachState(hwnd, new MleState);
    s->hwnd = hwnd;
    const ULONG st = cs ? cs->flStyle : WinQueryWindowULong(hwnd, QWL_STYLE);
    s->readOnly = st & MLS_READONLY;
    if (cs && cs->pszText && *cs->pszText) s->text.insert(0, importText(cs->pszText, MLFIE_CFTEXT));
}

void paint(MleState& s) {
    ensureMeasured(s);
    PaintScope scope(s.hwnd);
    if (!scope) return;
    // The layout's scroll position is stored back, so that later scrolling and hit testing start
    // from what was painted.
    MleLayout l = layoutOf(s);
    s.topLine = l.topLine;
    s.xOffset = l.xOffset;
    paintMle(s, scope.hps(), l, scope.update());
}

MRESULT EXPENTRY mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Comes before the state lookup because create() is what attaches the state. Messages that
    // find no state go to the default procedure.
    if (msg == WM_CREATE) {
        create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    MleState* s = stateOf<MleState>(hwnd);
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_QUERYIMPORTEXPORT)
        return mleMessage(*s, msg, mp1, mp2);
    switch (msg) {
    case WM_DESTROY:
        // A running repeat timer is stopped while the state that records it still exists.
        if (s->repeating != MlePart::None) WinStopTimer(0, hwnd, kMleRepeatTimer);
        destroyState<MleState>(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Answers queryMleView, which takes a non-null reply as success; the view is filled in before
    // the reply goes back.
    case kMleQueryView:
        if (auto* v = static_cast<MleView*>(PVOIDFROMMP(mp1))) fillView(*s, v);
        return MRFROMLONG(TRUE);
    case WM_PAINT: paint(*s); return MRFROMLONG(0);
    case WM_SIZE: invalidate(*s); return MRFROMLONG(0);
    case WM_SETWINDOWPARAMS: {
        const auto* wp = static_cast<const WNDPARAMS*>(PVOIDFROMMP(mp1));
        if (!wp) return MRFROMSHORT(FALSE);
        if (wp->fsStatus & WPM_TEXT) {
            // Reads at most cchText bytes and stops earlier at a NUL, so the text need not be
            // terminated within that count. A null pointer empties the field.
            const std::string text =
                wp->pszText ? std::string(wp->pszText, strnlen(wp->pszText, wp->cchText))
                            : std::string();
            replaceRange(*s, 0, s->text.length(), importText(text, s->format));
            // replaceRange carries the old caret along with the text, so the caret and then the
            // view are put back to the start explicitly.
            setSelection(*s, 0, 0);
            scrollTo(*s, 0, 0);
        }
        return MRFROMSHORT(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
        return queryWindowParams(*s, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_MLE);
    case WM_SETFOCUS:
        s->hasFocus = SHORT1FROMMP(mp2) != 0;
        invalidate(*s);
        notify(*s, s->hasFocus ? MLN_SETFOCUS : MLN_KILLFOCUS);
        return MRFROMLONG(0);
    case WM_ENABLE: invalidate(*s); return MRFROMLONG(0);
    case WM_PRESPARAMCHANGED:
        // Clearing metricsKnown makes the next layout measure the font again, and with it the
        // width of the lines.
        if (LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
            s->font.attrs.reset();  // the newer of the two ways wins
            s->metricsKnown = false;
        }
        invalidate(*s);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        // The casts keep the sign: during a captured drag the pointer can be left of or below the
        // window, where coordinates are negative.
        mleButtonDown(*s, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                      static_cast<SHORT>(SHORT2FROMMP(mp1)), SHORT2FROMMP(mp2),
                      msg == WM_BUTTON1DBLCLK);
        return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
        mleMouseMove(*s, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                     static_cast<SHORT>(SHORT2FROMMP(mp1)));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: mleButtonUp(*s); return MRFROMLONG(TRUE);
    case WM_TIMER:
        // Ticks of other timers are left to the default procedure.
        if (SHORT1FROMMP(mp1) == kMleRepeatTimer) {
            mleRepeat(*s);
            return MRFROMLONG(0);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_VSCROLL:
    case WM_HSCROLL: return mleScroll(*s, msg == WM_VSCROLL, mp2);
    case WM_CHAR:
        // A key the field has no use for goes to the default procedure, which offers it to the
        // owner; this is how a dialog sees Tab or Enter from a read-only field.
        if (mleKey(*s, mp1, mp2)) return MRFROMLONG(TRUE);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerMleClass() {
    WinRegisterClass(0, WC_MLE, mleProc, CS_SIZEREDRAW | CS_SYNCPAINT, kWindowData);
}

// The class is compared first because kMleQueryView means something only to mleProc. The message
// is sent, not posted, so view is filled by the time this returns and may live on the caller's
// stack.
bool queryMleView(HWND hwndMle, MleView* view) {
    if (!view) return false;
    char cls[16] = {};
    if (!WinQueryClassName(hwndMle, sizeof cls, cls) || std::strcmp(cls, WC_MLE) != 0) return false;
    return WinSendMsg(hwndMle, kMleQueryView, MPFROMP(view), nullptr) != nullptr;
}

}  // namespace os2::controls
