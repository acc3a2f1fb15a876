// Dialogs: WinLoadDlg, WinCreateDlg, WinDlgBox, WinProcessDlg, WinDismissDlg,
// WinDefDlgProc and the dialog item helpers.
#include "pm/controls/dialog.h"

#include "dos/resources.h"
#include "pm/controls/dialog_items.h"
#include "pm/controls/dlg_template.h"
#include "pm/controls/window_state.h"
#include "pm/thread_context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace os2::controls {
namespace {

// The PRESPARAMS block WinCreateWindow takes: cb, then { id, cb, bytes }.
std::vector<uint8_t> presParamBlock(const TemplateItem& item) {
    // No parameters gives an empty vector, which createDialog turns into a null pointer for
    // WinCreateWindow.
    if (item.presParams.empty()) return {};
    // The first four bytes are held back for cb, which can be filled in only after the last
    // parameter has been appended.
    std::vector<uint8_t> out(4, 0);
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    for (const TemplatePresParam& pp : item.presParams) {
        put32(pp.id);
        put32(uint32_t(pp.value.size()));
        out.insert(out.end(), pp.value.begin(), pp.value.end());
    }
    // cb leaves out its own four bytes: one parameter with a 4-byte value makes out 16 bytes long
    // and cb 12.
    uint32_t total = uint32_t(out.size() - 4);
    std::memcpy(out.data(), &total, 4);
    return out;
}

// Dialog units to pixels.
void mapRect(const TemplateItem& item, LONG& x, LONG& y, LONG& cx, LONG& cy) {
    // Position and size travel as two points in one call, so the width and height are scaled by
    // the same mapping as the corner.
    POINTL pts[2] = {{item.x, item.y}, {item.cx, item.cy}};
    WinMapDlgPoints(HWND_DESKTOP, pts, 2, TRUE);
    x = pts[0].x;
    y = pts[0].y;
    cx = pts[1].x;
    cy = pts[1].y;
}

HWND firstTabItem(HWND hwndDlg) { return WinEnumDlgItem(hwndDlg, 0, EDI_FIRSTTABITEM); }

// A frame class with room for the dialog state in its window words.
bool hasDialogSlot(HWND hwnd) {
    // Asks the window's class how much window data it registered, so that kDialogIndex is read or
    // written only where the class has that room.
    CLASSINFO ci{};
    char cls[64] = {};
    if (WinQueryClassName(hwnd, sizeof cls, cls) <= 0) return false;
    return WinQueryClassInfo(0, cls, &ci) && ci.cbWindowData >= kFrameWindowData;
}

// Decides whether OK and Cancel dismiss the dialog and whether keys it does not use go to a
// notebook. A child dialog run by WinProcessDlg counts as modal through modalDepth; with a null d
// the parent alone decides.
bool isTopLevelOrModal(HWND hwndDlg, const DialogState* d) {
    return (d && d->modalDepth > 0) || WinQueryWindow(hwndDlg, QW_PARENT) == HWND_DESKTOP ||
           WinQueryWindow(hwndDlg, QW_PARENT) == 0;
}

// The notebook that shows the dialog as a page, or 0.
HWND notebookOfPage(HWND hwndDlg) {
    HWND parent = WinQueryWindow(hwndDlg, QW_PARENT);
    char cls[8] = {};
    if (!parent || WinQueryClassName(parent, sizeof cls, cls) <= 0) return 0;
    return std::string_view(cls) == WC_NOTEBOOK ? parent : 0;
}

// A new dialog inside another window takes the focus only from that window
// (or from nobody): a page loaded while its notebook has the focus leaves it there.
bool mayTakeFocus(HWND hwndDlg) {
    // The owner counts like the parent: if either has the focus, the new dialog may take it. A
    // top-level dialog may take it from any window.
    HWND parent = WinQueryWindow(hwndDlg, QW_PARENT);
    if (!parent || parent == HWND_DESKTOP) return true;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    return !focus || focus == parent || focus == WinQueryWindow(hwndDlg, QW_OWNER);
}

bool isTabKey(MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT vk = SHORT2FROMMP(mp2);
    return (fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && (vk == VK_TAB || vk == VK_BACKTAB);
}

// Whether the step from item to next goes round the end of the tab order.
bool wrapsAround(HWND hwndDlg, HWND item, HWND next, bool back) {
    // Compares positions in the dialogItems order: going forward from index 4 to index 1 is a
    // wrap, from 1 to 4 is not. If next is item itself, the search came all the way round. With no
    // current item there is nothing to wrap from, so Tab can still enter the dialog.
    if (!item || !next) return false;
    if (next == item) return true;
    std::vector<HWND> items = dialogItems(hwndDlg);
    auto at = [&items](HWND h) { return std::find(items.begin(), items.end(), h) - items.begin(); };
    return back ? at(next) > at(item) : at(next) < at(item);
}

// The default push button: BS_DEFAULT, visible and enabled.
HWND defaultButton(HWND hwndDlg) {
    // Goes by the item's own WM_QUERYDLGCODE answer; the first match in z-order wins.
    for (HWND item : dialogItems(hwndDlg))
        if (canFocus(item) && (dialogCode(item) & DLGC_DEFAULT)) return item;
    return 0;
}

HWND nextFocusableAfter(HWND hwndDlg, HWND item) {
    // Looks forward only, without wrapping, so a label at the end of the dialog leads to no item.
    std::vector<HWND> items = dialogItems(hwndDlg);
    auto it = std::find(items.begin(), items.end(), item);
    if (it == items.end()) return 0;
    for (auto k = it + 1; k != items.end(); ++k)
        if (canFocus(*k) && !(dialogCode(*k) & DLGC_STATIC)) return *k;
    return 0;
}

bool mnemonicKeyPress(HWND hwndDlg, HWND item, USHORT fs, USHORT ch) {
    // Only single-byte characters are tried, and Ctrl combinations are left alone. A virtual key
    // without a character arrives here with ch 0 and is refused too.
    if (!ch || ch > 0xff || (fs & KC_CTRL)) return false;
    ULONG code = item ? dialogCode(item) : 0;
    // Without Alt a letter is a mnemonic only where it types nothing.
    if (!(fs & KC_ALT) && (code & (DLGC_ENTRYFIELD | DLGC_MLE))) return false;
    // Without Alt the focus has to be on a button or a static, or on no item of this dialog; a
    // list, for example, keeps its letters for itself.
    if (!(fs & KC_ALT) && item && !(code & (DLGC_BUTTON | DLGC_STATIC))) return false;
    // The first usable item that says it matches takes the key, and the search stops there even if
    // a later item has the same mnemonic.
    for (HWND target : dialogItems(hwndDlg)) {
        if (!canFocus(target)) continue;
        if (!LONGFROMMR(WinSendMsg(target, WM_MATCHMNEMONIC, MPFROMSHORT(ch), MPVOID))) continue;
        ULONG tc = dialogCode(target);
        // A static hands the focus to the item that follows it, as a label does for its field. The
        // key counts as used even if no such item exists.
        if (tc & DLGC_STATIC) {
            if (HWND next = nextFocusableAfter(hwndDlg, target)) focusDialogItem(next, false);
        } else if (tc & DLGC_BUTTON) {
            // A push button is clicked without moving the focus; other buttons, such as check
            // boxes, get the focus first.
            if (!(tc & DLGC_PUSHBUTTON)) focusDialogItem(target, false);
            WinSendMsg(target, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        } else {
            focusDialogItem(target, false);
        }
        return true;
    }
    return false;
}

}  // namespace

// Null for a window without the slot, and for a dialog whose state WM_DESTROY has already taken
// away, so callers test the result before using it.
DialogState* dialogState(HWND hwndDlg) {
    if (!hwndDlg || !hasDialogSlot(hwndDlg)) return nullptr;
    return static_cast<DialogState*>(WinQueryWindowPtr(hwndDlg, kDialogIndex));
}

// Climbs the parent chain until the next step up is the dialog. A window nested inside a control
// therefore yields the control, while hwndDlg itself or a window outside it yields 0.
HWND dialogItemOf(HWND hwndDlg, HWND hwnd) {
    while (hwnd && hwnd != HWND_DESKTOP) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == hwndDlg) return hwnd;
        hwnd = parent;
    }
    return 0;
}

void focusDialogItem(HWND item, bool intoGroup) {
    if (!item) return;
    // Tab into a radio group lands on its checked button. If none is checked, or the checked one
    // is hidden or disabled, the item that was asked for gets the focus.
    if (intoGroup && (dialogCode(item) & DLGC_RADIOBUTTON)) {
        for (HWND other : groupOf(item))
            if (canFocus(other) && (dialogCode(other) & DLGC_RADIOBUTTON) &&
                SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID))) {
                item = other;
                break;
            }
    }
    WinSetFocus(HWND_DESKTOP, item);
}

// Returns true when the key is used up, even if nothing moved, so that the caller does not offer
// it to other windows. Key releases are refused at once, which keeps one keystroke from acting
// twice.
bool dialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2, bool wrapTab) {
    USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return false;
    // Each code is read only if its flag says it is valid; otherwise it becomes 0, which matches
    // no case below and no mnemonic.
    USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    USHORT ch = (fs & KC_CHAR) ? SHORT1FROMMP(mp2) : 0;
    HWND item = dialogItemOf(hwndDlg, WinQueryFocus(HWND_DESKTOP));

    switch (vk) {
    case VK_TAB:
    case VK_BACKTAB: {
        if (fs & (KC_CTRL | KC_ALT)) return false;
        bool back = vk == VK_BACKTAB || (fs & KC_SHIFT);
        HWND next = WinEnumDlgItem(hwndDlg, item, back ? EDI_PREVTABITEM : EDI_NEXTTABITEM);
        // The focus has not moved yet at this point, so WinDefDlgProc can offer the key to the
        // windows above and then call again with wrapTab set.
        if (!wrapTab && wrapsAround(hwndDlg, item, next, back)) return false;
        if (next) focusDialogItem(next, true);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (!item || (fs & (KC_CTRL | KC_ALT))) return false;
        bool back = vk == VK_LEFT || vk == VK_UP;
        HWND next = WinEnumDlgItem(hwndDlg, item, back ? EDI_PREVGROUPITEM : EDI_NEXTGROUPITEM);
        // In a group with one usable item the search returns that item: the focus stays put and
        // the button is not clicked again, but the key is still used up.
        if (next && next != item) {
            focusDialogItem(next, false);
            // The cursor selects auto radio buttons as it moves.
            if (isAutoRadio(next) && !(windowStyle(next) & BS_NOCURSORSELECT))
                WinSendMsg(next, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        }
        return true;
    }
    case VK_ENTER:
    case VK_NEWLINE: {
        // Enter has three outcomes, tried in order: the push button with the focus, then the
        // default button, then a plain DID_OK command for a dialog that has neither.
        if (item && (dialogCode(item) & DLGC_PUSHBUTTON) && canFocus(item)) {
            WinSendMsg(item, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        } else if (HWND def = defaultButton(hwndDlg)) {
            WinSendMsg(def, BM_CLICK, MPFROMSHORT(FALSE), MPVOID);
        } else {
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        }
        return true;
    }
    case VK_ESC:
        if (fs & (KC_CTRL | KC_ALT | KC_SHIFT)) return false;
        // Posted rather than sent, so the dialog handles the command only after it has finished
        // with this key.
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
    default: break;
    }
    return mnemonicKeyPress(hwndDlg, item, fs, ch);
}

// Builds the dialog in a fixed order: hidden frame, state, dialog procedure, items, WM_INITDLG,
// then showing and focus. The dialog procedure is in place before the items are created, so it can
// already receive messages from them, ahead of WM_INITDLG.
HWND createDialog(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, const DialogTemplate& t,
                  PVOID pCreateParams) {
    if (t.items.empty()) {
        os2::pm::setError(PMERR_INVALID_RESOURCE_FORMAT);
        return 0;
    }
    const TemplateItem& dlg = t.items[0];
    LONG x, y, cx, cy;
    mapRect(dlg, x, y, cx, cy);
    ULONG fcf = 0;
    // The frame's control data starts with its FCF_* flags; fewer than four bytes leave the flags
    // at 0.
    if (dlg.ctlData.size() >= 4) std::memcpy(&fcf, dlg.ctlData.data(), 4);
    FRAMECDATA fc{sizeof(FRAMECDATA), fcf, 0, dlg.id};
    std::vector<uint8_t> pp = presParamBlock(dlg);
    // WS_VISIBLE is held back so that the dialog does not appear before its items exist and
    // WM_INITDLG has filled them in.
    HWND hwndDlg = WinCreateWindow(hwndParent, dlg.className.c_str(), dlg.text.c_str(),
                                   dlg.style & ~ULONG(WS_VISIBLE), x, y, cx, cy, hwndOwner,
                                   HWND_TOP, dlg.id, &fc, pp.empty() ? nullptr : pp.data());
    if (!hwndDlg) return 0;
    // The class name comes from the template, so it may be one without room for the state; such a
    // window is destroyed again.
    if (!hasDialogSlot(hwndDlg)) {
        WinDestroyWindow(hwndDlg);
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    // The window words hold the only lasting pointer to this state. WinDefDlgProc deletes it when
    // WM_DESTROY gets there, so a dialog procedure has to pass that message on.
    auto* d = new DialogState;
    d->createParams = pCreateParams;
    WinSetWindowPtr(hwndDlg, kDialogIndex, d);
    // The replaced procedure is kept as baseProc, which is where WinDefDlgProc sends whatever it
    // does not handle itself.
    d->baseProc = pfnDlgProc ? WinSubclassWindow(hwndDlg, pfnDlgProc) : nullptr;

    for (size_t i = 1; i < t.items.size(); ++i) {
        const TemplateItem& it = t.items[i];
        mapRect(it, x, y, cx, cy);
        std::vector<uint8_t> ipp = presParamBlock(it);
        std::vector<uint8_t> ctl = it.ctlData;
        // Each control goes below the ones before it: z-order is tab order.
        HWND h =
            WinCreateWindow(hwndDlg, it.className.c_str(), it.text.c_str(), it.style, x, y, cx, cy,
                            hwndDlg, HWND_BOTTOM, it.id, ctl.empty() ? nullptr : ctl.data(),
                            ipp.empty() ? nullptr : ipp.data());
        if (!h) {
            // Destroying the half-built dialog may set an error of its own, so the one that
            // explains the failed control is saved and put back.
            ERRORID err = os2::pm::currentThread().lastError;
            WinDestroyWindow(hwndDlg);
            os2::pm::currentThread().lastError = err;
            return 0;
        }
    }

    HWND focus = firstTabItem(hwndDlg);
    // A nonzero answer means the dialog procedure has placed the focus itself, and the default
    // placement below is skipped.
    BOOL focusSet =
        LONGFROMMR(WinSendMsg(hwndDlg, WM_INITDLG, MPFROMHWND(focus), pCreateParams)) != 0;
    if (!WinIsWindow(0, hwndDlg)) return 0;  // it destroyed itself during WM_INITDLG
    // Shown only if the template asked for it and the dialog procedure has not already done so.
    if ((dlg.style & WS_VISIBLE) && !(windowStyle(hwndDlg) & WS_VISIBLE))
        WinShowWindow(hwndDlg, TRUE);
    if (!focusSet && (windowStyle(hwndDlg) & WS_VISIBLE) && mayTakeFocus(hwndDlg)) {
        // Looked up again because WM_INITDLG may have hidden, disabled or added items since the
        // first search.
        focus = firstTabItem(hwndDlg);
        if (focus) focusDialogItem(focus, true);
    }
    return hwndDlg;
}

}  // namespace os2::controls

using namespace os2::controls;

extern "C" {

HWND WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PVOID pdlgt,
                  PVOID pCreateParams) {
    if (!pdlgt) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return 0;
    }
    // A template of this executable's resources has a known size; any
    // other is trusted as PM trusts it.
    const os2::dos::ResourceEntry* e = os2::dos::findResourceByData(pdlgt);
    size_t size = e ? e->size : size_t(1) << 20;
    std::optional<DialogTemplate> t = decodeTemplate(pdlgt, size);
    if (!t) {
        os2::pm::setError(PMERR_INVALID_RESOURCE_FORMAT);
        return 0;
    }
    return createDialog(hwndParent, hwndOwner, pfnDlgProc, *t, pCreateParams);
}

HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE, ULONG idDlg,
                PVOID pCreateParams) {
    // The lookup goes by type and id alone; the module handle is accepted but has no effect.
    const os2::dos::ResourceEntry* e = os2::dos::findResource(RT_DIALOG, idDlg);
    if (!e) {
        os2::pm::setError(PMERR_RESOURCE_NOT_FOUND);
        return 0;
    }
    return WinCreateDlg(hwndParent, hwndOwner, pfnDlgProc, const_cast<unsigned char*>(e->data),
                        pCreateParams);
}

// Runs a message loop of its own until the dialog is dismissed, is destroyed or WM_QUIT arrives;
// the last two return DID_ERROR. The window itself is not destroyed here, so the caller can still
// read its items afterwards.
ULONG WinProcessDlg(HWND hwndDlg) {
    DialogState* d = dialogState(hwndDlg);
    if (!d) {
        os2::pm::setError(PMERR_INVALID_HWND);
        return DID_ERROR;
    }
    HAB hab = WinQueryAnchorBlock(hwndDlg);
    // Cleared on entry so that a dialog dismissed by an earlier run can be run again.
    d->dismissed = false;
    ++d->modalDepth;

    // Modal to its owner: the owner's frame takes no input meanwhile.
    HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
    HWND disabled = 0;
    // An owner that is already disabled is left out of this, so it is not enabled at the end by a
    // dialog that did not disable it.
    if (owner && owner != HWND_DESKTOP && WinIsWindowEnabled(owner)) {
        WinEnableWindow(owner, FALSE);
        disabled = owner;
    }
    HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    if (!(windowStyle(hwndDlg) & WS_VISIBLE))
        WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    else
        WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
    // initialFocus comes first if it is still a usable child. Otherwise a focus already inside the
    // dialog stays, and only failing that does the first tab stop get it.
    if (d->initialFocus && WinIsChild(d->initialFocus, hwndDlg) && canFocus(d->initialFocus))
        WinSetFocus(HWND_DESKTOP, d->initialFocus);
    else if (!dialogItemOf(hwndDlg, WinQueryFocus(HWND_DESKTOP)))
        if (HWND first = firstTabItem(hwndDlg)) focusDialogItem(first, true);

    bool quit = false;
    QMSG q{};
    for (;;) {
        // The state is fetched anew on each round because a dispatched message may have destroyed
        // the dialog and deleted it. Testing before WinGetMsg also lets a dismissal during the
        // showing above end the loop without waiting for another message.
        d = WinIsWindow(0, hwndDlg) ? dialogState(hwndDlg) : nullptr;
        if (!d || d->dismissed) break;
        // WinGetMsg returns FALSE for WM_QUIT; q then still holds its parameters for the repost
        // below.
        if (!WinGetMsg(hab, &q, 0, 0, 0)) {
            quit = true;
            break;
        }
        WinDispatchMsg(hab, &q);
    }
    ULONG result = DID_ERROR;
    // A dialog destroyed inside the loop has no state left, so there is no count to lower and the
    // result stays DID_ERROR.
    if ((d = dialogState(hwndDlg))) {
        --d->modalDepth;
        if (d->dismissed) result = d->result;
    }
    if (disabled && WinIsWindow(0, disabled)) WinEnableWindow(disabled, TRUE);
    if (quit) {
        // The loop that called the dialog sees the WM_QUIT too.
        if (HMQ hmq = WinQueryWindowULong(hwndDlg, QWL_HMQ))
            WinPostQueueMsg(hmq, WM_QUIT, q.mp1, q.mp2);
    }
    if (disabled && WinIsWindow(0, disabled)) {
        // The owner may be a window deep inside a frame; activation goes to its outermost ancestor
        // below the desktop.
        HWND top = disabled;
        while (WinQueryWindow(top, QW_PARENT) && WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP)
            top = WinQueryWindow(top, QW_PARENT);
        WinSetActiveWindow(HWND_DESKTOP, top);
    }
    // Comes last because activating a frame can itself move the focus, as the WM_ACTIVATE case
    // below does.
    if (focusBefore && WinIsWindow(0, focusBefore) && WinIsWindowVisible(focusBefore))
        WinSetFocus(HWND_DESKTOP, focusBefore);
    return result;
}

// Records the result and hides the window but does not destroy it. The loop in WinProcessDlg
// notices the flag on its next round and returns the result.
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    DialogState* d = dialogState(hwndDlg);
    if (!d) {
        os2::pm::setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    d->result = usResult;
    d->dismissed = true;
    WinShowWindow(hwndDlg, FALSE);
    // Wakes a modal loop waiting in WinGetMsg.
    WinPostMsg(hwndDlg, WM_NULL, MPVOID, MPVOID);
    return TRUE;
}

// Load, run and destroy in one call. DID_ERROR stands for a failed load as well as for a loop that
// ended without a dismissal.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams) {
    HWND hwndDlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!hwndDlg) return DID_ERROR;
    ULONG result = WinProcessDlg(hwndDlg);
    WinDestroyWindow(hwndDlg);
    return result;
}

// The default handling behind a dialog procedure. Messages it does not treat go to the frame
// procedure that the dialog procedure replaced, or to WinDefWindowProc if there is no state or no
// such procedure.
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* d = dialogState(hwndDlg);
    PFNWP base = d && d->baseProc ? d->baseProc : nullptr;
    auto passOn = [&]() {
        // Calls the procedure directly: sending the message to the window again would land in the
        // dialog procedure and come back here.
        return base ? base(hwndDlg, msg, mp1, mp2) : WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    };
    switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND: {
        // The id becomes the result of the modal loop. Commands other than OK and Cancel end here
        // without any effect.
        USHORT id = SHORT1FROMMP(mp1);
        // Child dialogs (notebook pages) are not hidden by Enter or Escape.
        if ((id == DID_OK || id == DID_CANCEL) && isTopLevelOrModal(hwndDlg, d))
            WinDismissDlg(hwndDlg, id);
        return MRVOID;
    }
    case WM_CLOSE:
        // Closing is turned into a Cancel command, so a dialog procedure can treat both in one
        // place.
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRVOID;
    case WM_CHAR: {
        // A dialog inside another window leaves the end of its tab order,
        // and every key it does not use, to the windows above it: a page
        // to its notebook, which passes on up its owner chain what it does
        // not use itself; anything else to its owner.
        const bool child = !isTopLevelOrModal(hwndDlg, d);
        // A top-level or modal dialog wraps at once. For Tab on the last stop of a notebook page,
        // this call returns false, the notebook is asked next, and only if it answers 0 does the
        // second call go round to the first stop.
        if (dialogKey(hwndDlg, mp1, mp2, !child)) return MRFROMLONG(TRUE);
        HWND book = child ? notebookOfPage(hwndDlg) : 0;
        MRESULT r = book ? WinSendMsg(book, WM_CHAR, mp1, mp2) : passOn();
        if (LONGFROMMR(r)) return r;
        // Nobody above took the Tab: it goes round within the dialog.
        if (child && isTabKey(mp1, mp2) && dialogKey(hwndDlg, mp1, mp2, true))
            return MRFROMLONG(TRUE);
        return r;
    }
    case WM_ACTIVATE: {
        // The frame procedure goes first, so the focus is examined after whatever it has done with
        // it.
        MRESULT r = passOn();
        if (d) {
            HWND focus = WinQueryFocus(HWND_DESKTOP);
            if (SHORT1FROMMP(mp1)) {
                if (!dialogItemOf(hwndDlg, focus)) {
                    // The remembered item may have been destroyed since, so it is used only while
                    // it is still a child of the dialog.
                    HWND target = d->lastFocus && WinIsChild(d->lastFocus, hwndDlg)
                                      ? d->lastFocus
                                      : firstTabItem(hwndDlg);
                    if (target && canFocus(target)) WinSetFocus(HWND_DESKTOP, target);
                }
            } else if (HWND item = dialogItemOf(hwndDlg, focus)) {
                d->lastFocus = item;
            }
        }
        return r;
    }
    case WM_DESTROY: {
        // The frame procedure runs while the state still exists. The slot is then cleared before
        // the delete, so a later message finds null rather than a dangling pointer.
        MRESULT r = passOn();
        if (d) {
            WinSetWindowPtr(hwndDlg, kDialogIndex, nullptr);
            delete d;
        }
        return r;
    }
    default: return passOn();
    }
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    // An unknown id gives 0, which a caller cannot tell from a 0 answered by the item.
    if (!item) return MRVOID;
    return WinSendMsg(item, msg, mp1, mp2);
}

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return FALSE;
    return WinSetWindowText(item, pszText ? pszText : "");
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        // The buffer is made an empty string, so a caller that ignores the return value does not
        // read old contents.
        if (pchBuffer && cchBufferMax > 0) *pchBuffer = 0;
        return 0;
    }
    LONG n = WinQueryWindowText(item, cchBufferMax, pchBuffer);
    return ULONG(std::max<LONG>(n, 0));
}

LONG WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return 0;
    return WinQueryWindowTextLength(item);
}

// fSigned selects how the same 16 bits are printed: 0xFFFF becomes "-1" or "65535". The longest
// text, "-32768", fits the buffer easily.
BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
    char buf[16];
    if (fSigned)
        std::snprintf(buf, sizeof buf, "%d", int(SHORT(usValue)));
    else
        std::snprintf(buf, sizeof buf, "%u", unsigned(usValue));
    return WinSetDlgItemText(hwndDlg, idItem, buf);
}

// Accepts one decimal number with spaces around it: " 12 " gives 12, while "12a" and an empty text
// fail. On failure *pResult is left untouched.
BOOL WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
    if (!pResult) {
        os2::pm::setError(PMERR_INVALID_PARAMETERS);
        return FALSE;
    }
    char buf[32] = {};
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return FALSE;
    WinQueryWindowText(item, sizeof buf, buf);
    char* p = buf;
    while (*p == ' ') ++p;
    if (!*p) return FALSE;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    while (end && *end == ' ') ++end;
    if (!end || *end) return FALSE;
    // Unsigned values use the full 16 bits: 40000 is accepted and stored as the SHORT -25536,
    // which the caller casts back to USHORT.
    if (fSigned ? (v < -32768 || v > 32767) : (v < 0 || v > 65535)) return FALSE;
    *pResult = SHORT(v);
    return TRUE;
}

HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
    std::vector<HWND> items = dialogItems(hwndDlg);
    // hwnd may be nested inside a control; the search starts from the item that contains it.
    HWND item = hwnd ? dialogItemOf(hwndDlg, hwnd) : 0;
    auto pos = std::find(items.begin(), items.end(), item);
    int n = int(items.size());
    int at = pos == items.end() ? -1 : int(pos - items.begin());
    auto isTab = [&](HWND h) { return canFocus(h) && (windowStyle(h) & WS_TABSTOP); };

    switch (code) {
    case EDI_FIRSTTABITEM:
        for (HWND h : items)
            if (isTab(h)) return h;
        return 0;
    case EDI_LASTTABITEM:
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (isTab(*it)) return *it;
        return 0;
    case EDI_NEXTTABITEM:
    case EDI_PREVTABITEM: {
        if (!n) return 0;
        int step = code == EDI_NEXTTABITEM ? 1 : -1;
        // The other radio buttons of the current group are one stop.
        std::vector<HWND> group;
        if (item && (dialogCode(item) & DLGC_RADIOBUTTON)) group = groupOf(item);
        // Without a current item the search starts just outside the list, so the first step lands
        // on index 0 going forward or n - 1 going back.
        int start = at < 0 ? (step > 0 ? -1 : n) : at;
        for (int k = 1; k <= n; ++k) {
            // The second modulo keeps the index from going negative: one step back from 0 with n =
            // 5 gives -1, then 4.
            int i = ((start + step * k) % n + n) % n;
            HWND h = items[size_t(i)];
            // Back at the start, so there is no other stop. The item itself is returned, which
            // wrapsAround takes as a wrap.
            if (h == item) return item;
            if (!isTab(h)) continue;
            if ((dialogCode(h) & DLGC_RADIOBUTTON) &&
                std::find(group.begin(), group.end(), h) != group.end())
                continue;
            return h;
        }
        // Reached only when the current item is not in the list and no tab stop was found; with no
        // current item this returns 0.
        return item;
    }
    case EDI_FIRSTGROUPITEM:
    case EDI_LASTGROUPITEM:
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
        if (!item) return 0;
        std::vector<HWND> group = groupOf(item);
        std::vector<HWND> usable;
        // Group steps ignore WS_TABSTOP but pass over statics and items that are hidden or
        // disabled.
        for (HWND h : group)
            if (canFocus(h) && !(dialogCode(h) & DLGC_STATIC)) usable.push_back(h);
        if (usable.empty()) return item;
        if (code == EDI_FIRSTGROUPITEM) return usable.front();
        if (code == EDI_LASTGROUPITEM) return usable.back();
        auto it = std::find(usable.begin(), usable.end(), item);
        // The current item may itself be unusable, for example just disabled; both directions then
        // start at the first usable one.
        if (it == usable.end()) return usable.front();
        size_t i = size_t(it - usable.begin());
        size_t m = usable.size();
        // Adding m before subtracting 1 keeps the unsigned index from underflowing: i = 0 with m =
        // 3 gives 2, the last item.
        return code == EDI_NEXTGROUPITEM ? usable[(i + 1) % m] : usable[(i + m - 1) % m];
    }
    default: os2::pm::setError(PMERR_INVALID_FLAG); return 0;
    }
}

}  // extern "C"
