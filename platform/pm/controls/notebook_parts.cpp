// The notebook's tabs, page buttons and tab scroll arrows are small child
// windows of the notebook: each paints itself from the notebook's state and
// hands its clicks to the notebook. Being windows, they show in the window
// tree with their texts, so tests and the automation driver find them.
#include "pm/controls/notebook_state.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

namespace os2::controls {

namespace {

bool isButton(PartKind k) { return k != PartKind::MajorTab && k != PartKind::MinorTab; }

// All tabs of one kind share a window id, so a tab is told apart by the pageId in its state, not
// by its id.
ULONG idOf(PartKind k) {
    switch (k) {
    case PartKind::MajorTab: return kMajorTabWindowId;
    case PartKind::MinorTab: return kMinorTabWindowId;
    case PartKind::PageBack: return kPageBackWindowId;
    case PartKind::PageForward: return kPageForwardWindowId;
    case PartKind::MajorScrollBack: return kMajorScrollBackWindowId;
    case PartKind::MajorScrollForward: return kMajorScrollForwardWindowId;
    case PartKind::MinorScrollBack: return kMinorScrollBackWindowId;
    case PartKind::MinorScrollForward: return kMinorScrollForwardWindowId;
    }
    return 0;
}

// While the mouse is captured the pointer may be left of or below the window, where coordinates
// are negative. The SHORT casts keep the sign, so 0xFFFD is -3 and not 65533.
bool pointIn(HWND hwnd, MPARAM mp1) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return contains(r, static_cast<SHORT>(SHORT1FROMMP(mp1)),
                    static_cast<SHORT>(SHORT2FROMMP(mp1)));
}

// The state is attached during WM_CREATE, so part can be null for messages outside its lifetime;
// the cases that use part or nb test for that first.
MRESULT partProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    NotebookPart* part = stateOf<NotebookPart>(hwnd);
    Notebook* nb = notebookOf(WinQueryWindow(hwnd, QW_PARENT));
    switch (msg) {
    case WM_CREATE: {
        auto* p = new NotebookPart;
        // mp1 points to the init structure on createPartWindow's stack, gone once that returns, so
        // the window needs a copy of its own.
        if (mp1) *p = *static_cast<const NotebookPart*>(mp1);
        attachState(hwnd, p);
        return MRFROMSHORT(FALSE);
    }
    case WM_DESTROY: destroyState<NotebookPart>(hwnd); return nullptr;
    case WM_PAINT: {
        PaintScope scope(hwnd);
        if (scope && part && nb) paintPart(*nb, *part, hwnd, scope.hps());
        return nullptr;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (!part || !nb) break;
        // The focus goes to the notebook even when a disabled button is clicked, so the parts
        // don't take the keyboard for themselves.
        WinSetFocus(HWND_DESKTOP, nb->hwnd);
        if (isButton(part->kind)) {
            if (!part->enabled) return MRFROMSHORT(TRUE);
            // The flags are set before the invalidation because a CS_SYNCPAINT window may paint
            // within that call. The capture brings the release here even if the pointer has left
            // the button.
            part->tracking = part->pressed = true;
            WinSetCapture(HWND_DESKTOP, hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
        } else {
            // a tab turns the page at once
            NotebookPart copy = *part;
            // Turning the page may affect the tab windows, so activatePart gets a copy that
            // outlives this window's state, and part is not used afterwards.
            activatePart(*nb, copy);
        }
        return MRFROMSHORT(TRUE);
    case WM_MOUSEMOVE:
        if (part && part->tracking) {
            // pressed only while the pointer is on it
            const bool in = pointIn(hwnd, mp1);
            if (in != part->pressed) {
                part->pressed = in;
                WinInvalidateRect(hwnd, nullptr, FALSE);
            }
        }
        break;
    case WM_BUTTON1UP:
        if (!part || !nb || !part->tracking) break;
        part->tracking = part->pressed = false;
        // The capture is given up only if this window still holds it, so another window's capture
        // is not ended.
        if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        // Releasing outside the button cancels the click, and so does a button disabled while it
        // was held.
        if (pointIn(hwnd, mp1) && part->enabled) {
            NotebookPart copy = *part;
            activatePart(*nb, copy);
        }
        return MRFROMSHORT(TRUE);
    default: break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void registerNotebookPartClass() {
    WinRegisterClass(0, kNotebookPartClass, partProc, CS_SYNCPAINT, kWindowData);
}

// The window starts with no size and without WS_VISIBLE, so it has to be placed and shown before
// it can be seen. The notebook is both parent, through which partProc finds its state, and owner.
HWND createPartWindow(Notebook& nb, PartKind kind, ULONG pageId, PCSZ text) {
    NotebookPart init;
    init.kind = kind;
    init.pageId = pageId;
    return WinCreateWindow(nb.hwnd, kNotebookPartClass, text, 0, 0, 0, 0, 0, nb.hwnd, HWND_TOP,
                           idOf(kind), &init, nullptr);
}

// Mouse clicks on tabs and buttons both end here. prevPage and nextPage give 0 at the ends of the
// book, and then nothing is turned. With no top page yet, back does nothing and forward goes to
// the first page, if there is one.
void activatePart(Notebook& nb, const NotebookPart& part) {
    const ULONG top = nb.model.top();
    switch (part.kind) {
    case PartKind::MajorTab:
    case PartKind::MinorTab: turnToPage(nb, part.pageId); break;
    case PartKind::PageBack: {
        // before the first turn the book shows its first page
        const ULONG to = top ? nb.model.prevPage(top) : 0;
        if (to) turnToPage(nb, to);
        break;
    }
    case PartKind::PageForward: {
        const ULONG to = top ? nb.model.nextPage(top) : nb.model.query(0, BKA_FIRST, 0);
        if (to) turnToPage(nb, to);
        break;
    }
    case PartKind::MajorScrollBack: scrollStrip(nb, true, -1); break;
    case PartKind::MajorScrollForward: scrollStrip(nb, true, 1); break;
    case PartKind::MinorScrollBack: scrollStrip(nb, false, -1); break;
    case PartKind::MinorScrollForward: scrollStrip(nb, false, 1); break;
    }
}

}  // namespace os2::controls
