// WC_BUTTON: push buttons, check boxes, radio buttons and user buttons.
#include "pm/controls/controls.h"
#include "pm/controls/dialog_items.h"
#include "pm/controls/draw.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/paint_scope.h"
#include "pm/controls/window_state.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace os2::controls {
namespace {

// Implements the button window procedure and its drawing. buttonProc attaches one ButtonState at
// WM_CREATE, and the input handlers, click and the paint functions share it. A press with the
// pointer or the space bar sets a pressed state that cancelPress ends; if the press completes,
// click then changes an automatic button and tells the owner. The setters change the state and
// invalidate the window when something differs, and the drawing follows at WM_PAINT, where the
// kind of button picks the routine.
struct ButtonState {
    ULONG check = 0;        // 0 unchecked, 1 checked, 2 indeterminate
    bool hilite = false;    // drawn pressed
    bool tracking = false;  // button 1 went down on it, capture held
    bool spaceDown = false;
    bool focus = false;
};

// The masked bits form one value, so callers compare it with == and don't test it bit by bit as
// they do the other styles.
ULONG kind(HWND hwnd) { return windowStyle(hwnd) & BS_PRIMARYSTYLES; }

bool isPush(ULONG k) { return k == BS_PUSHBUTTON || k == BS_USERBUTTON; }
bool isRadio(ULONG k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool isCheck(ULONG k) {
    return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE;
}

void invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Tells nobody: click notifies the owner itself, and BM_SETCHECK stays silent.
void setCheck(HWND hwnd, ButtonState* s, ULONG check) {
    if (s->check == check) return;
    s->check = check;
    invalidate(hwnd);
}

// Only one auto radio button of a group is checked.
void uncheckGroup(HWND hwnd) {
    // The other buttons keep their state in their own windows, so it is read and changed by
    // message. The BM_SETCHECK sent here carries 0, and that handler calls uncheckGroup for
    // nonzero values only, so the calls don't recurse.
    for (HWND other : groupOf(hwnd))
        if (other != hwnd && isAutoRadio(other) &&
            SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID)))
            WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
}

// What a completed click does: change the state of auto buttons, then tell
// the owner.
void click(HWND hwnd, ButtonState* s, bool fromPointer) {
    ULONG k = kind(hwnd);
    ULONG style = windowStyle(hwnd);
    USHORT id = windowId(hwnd);
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (isPush(k)) {
        // A push button has no state for a click to change, so without an owner nothing is left to
        // do.
        if (!owner) return;
        MPARAM mp2 = MPFROM2SHORT(CMDSRC_PUSHBUTTON, fromPointer ? TRUE : FALSE);
        // BS_SYSCOMMAND wins when BS_HELP is set as well.
        ULONG msg = (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (style & BS_HELP)     ? WM_HELP
                                            : WM_COMMAND;
        // Posted, so the owner acts after the click has returned; the WM_CONTROL at the end is
        // sent and handled before click returns.
        WinPostMsg(owner, msg, MPFROMSHORT(id), mp2);
        return;
    }
    // The kinds without automatic behaviour match no branch here: their check stays as it is and
    // the owner has to set it with BM_SETCHECK.
    if (k == BS_AUTOCHECKBOX) {
        setCheck(hwnd, s, s->check ? 0 : 1);
    } else if (k == BS_AUTO3STATE) {
        // Cycles 0, 1, 2 and back to 0.
        setCheck(hwnd, s, (s->check + 1) % 3);
    } else if (k == BS_AUTORADIOBUTTON) {
        // Clicking a button that is already checked leaves it checked, but the owner is still
        // told.
        setCheck(hwnd, s, 1);
        uncheckGroup(hwnd);
    }
    // Comes after the state change, so an owner that sends BM_QUERYCHECK from its handler gets the
    // new value.
    if (owner) WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(id, BN_CLICKED), MPFROMHWND(hwnd));
}

// ---------------------------------------------------------------- drawing

LONG faceColor(HWND hwnd) {
    return presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_BUTTONMIDDLE);
}

LONG parentBackground(HWND hwnd) {
    return presColor(hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND);
}

LONG textColor(HWND hwnd, bool disabled) {
    if (disabled)
        return presColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLORINDEX,
                         SYSCLR_WINDOWTEXT);
    return presColor(hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWTEXT);
}

void paintPush(HWND hwnd, ButtonState* s, Painter& p, const RECTL& rc) {
    bool disabled = windowStyle(hwnd) & WS_DISABLED;
    // A button with the focus is drawn as the default one even though its BS_DEFAULT bit is not
    // set.
    bool isDefault = (windowStyle(hwnd) & BS_DEFAULT) || s->focus;
    LONG face = faceColor(hwnd);
    LONG light = sysColor(SYSCLR_BUTTONLIGHT);
    LONG dark = sysColor(SYSCLR_BUTTONDARK);
    RECTL r = rc;
    p.fill(r, face);
    if (!(windowStyle(hwnd) & BS_NOBORDER)) {
        if (isDefault) {
            p.outline(r, sysColor(SYSCLR_BUTTONDEFAULT));
            // The bevel and the limits of the focus frame are taken from the smaller rectangle, so
            // they stay inside the default outline.
            r = inset(r, 1, 1);
        }
        // Swapping the light and dark edges makes the button look sunken.
        if (s->hilite)
            p.bevel(r, dark, light, 2);
        else
            p.bevel(r, light, dark, 2);
    }
    RECTL textRect = inset(r, 3, 2);
    // The pressed label moves one pel right and one down; y grows upward, so down means
    // subtracting.
    if (s->hilite) {
        textRect.xLeft += 1;
        textRect.xRight += 1;
        textRect.yBottom -= 1;
        textRect.yTop -= 1;
    }
    RECTL box = drawTextBlock(p, textRect, windowText(hwnd), DT_CENTER | DT_VCENTER | DT_MNEMONIC,
                              textColor(hwnd, disabled), face, disabled);
    // An empty label gives no box to frame. Otherwise the frame surrounds the text and is held two
    // pels inside r, so a long label can't push it over the bevel.
    if (s->focus && box.xRight > box.xLeft) {
        RECTL f{box.xLeft - 2, box.yBottom - 1, box.xRight + 2, box.yTop + 1};
        f.xLeft = std::max(f.xLeft, r.xLeft + 2);
        f.xRight = std::min(f.xRight, r.xRight - 2);
        f.yBottom = std::max(f.yBottom, r.yBottom + 2);
        f.yTop = std::min(f.yTop, r.yTop - 2);
        p.dottedOutline(f, textColor(hwnd, false));
    }
}

// A box of side n at (x, y): radio circles are drawn pel row by pel row.
void paintRadioMark(Painter& p, LONG x0, LONG y0, LONG n, bool checked, bool pressed,
                    bool disabled) {
    LONG dark = sysColor(SYSCLR_BUTTONDARK);
    LONG light = sysColor(SYSCLR_BUTTONLIGHT);
    LONG black = sysColor(SYSCLR_WINDOWTEXT);
    LONG face = sysColor(SYSCLR_BUTTONMIDDLE);
    LONG inner = pressed || disabled ? face : sysColor(SYSCLR_ENTRYFIELD);
    // Distances are measured from pel middles, hence the 0.5 below. For n = 13 the centre is 6.5,
    // the middle of pel 6, which makes the circle symmetric.
    double c = n / 2.0, r = n / 2.0;
    // For n = 13 the dot's radius is 6.5 * 0.42 = 2.73. A distance is never negative, so -1 means
    // no dot.
    double dot = checked ? r * 0.42 : -1;
    for (LONG row = 0; row < n; ++row) {
        LONG runStart = -1;
        LONG runColor = 0;
        // Runs one column past the end, so that the last run of the row is drawn too.
        for (LONG col = 0; col <= n; ++col) {
            LONG color = -1;
            if (col < n) {
                double dx = col + 0.5 - c, dy = row + 0.5 - c;
                double d = std::sqrt(dx * dx + dy * dy);
                bool upperLeft = dy - dx > 0;  // PM rows grow upward
                // Rings from the outside in: for n = 13, pels beyond 6.5 are left alone, those
                // beyond 5.3 form the outer edge, those beyond 4.3 the inner edge, and the rest is
                // dot or filling. Dark at the upper left and light at the lower right make the
                // circle look sunken.
                if (d > r)
                    color = -1;
                else if (d > r - 1.2)
                    color = upperLeft ? dark : light;
                else if (d > r - 2.2)
                    color = upperLeft ? black : face;
                else if (d <= dot)
                    color = disabled ? dark : black;
                else
                    color = inner;
            }
            if (color != runColor || col == n) {
                // Neighbouring pels of one colour go out as a single line. Runs of -1 lie outside
                // the circle and are skipped, which leaves the background the caller filled.
                if (runStart >= 0 && runColor != -1)
                    p.hline(x0 + runStart, x0 + col - 1, y0 + row, runColor);
                runStart = col;
                runColor = color;
            }
        }
    }
}

void paintCheckMark(Painter& p, const RECTL& box, ULONG check, bool pressed, bool disabled) {
    LONG dark = sysColor(SYSCLR_BUTTONDARK);
    LONG light = sysColor(SYSCLR_BUTTONLIGHT);
    LONG black = sysColor(SYSCLR_WINDOWTEXT);
    LONG face = sysColor(SYSCLR_BUTTONMIDDLE);
    p.bevel(box, dark, light, 1);
    RECTL in = inset(box, 1, 1);
    p.bevel(in, black, face, 1);
    // Two one-pel bevels take four pels from each dimension: a box of 13 leaves a field of 9.
    RECTL field = inset(in, 1, 1);
    p.fill(field, pressed || disabled ? face : sysColor(SYSCLR_ENTRYFIELD));
    LONG mark = disabled ? dark : black;
    if (check == 1) {
        // A tick: down from the left third to the bottom, then up to the right.
        LONG w = field.xRight - field.xLeft, h = field.yTop - field.yBottom;
        // In a field of 9 by 9 at the origin the tick runs from (1, 4) down to (4, 1) and up to
        // (7, 7).
        LONG ax = field.xLeft + 1, ay = field.yBottom + h / 2;
        LONG bx = field.xLeft + w / 3 + 1, by = field.yBottom + 1;
        LONG cx = field.xRight - 2, cy = field.yTop - 2;
        // The second pass lies one pel higher and thickens the stroke.
        for (int t = 0; t < 2; ++t) {
            p.line(ax, ay + t, bx, by + t, mark);
            p.line(bx, by + t, cx, cy + t, mark);
        }
    } else if (check == 2) {
        p.halftone(inset(field, 1, 1), mark);
    }
}

void paintCheckOrRadio(HWND hwnd, ButtonState* s, Painter& p, const RECTL& rc) {
    bool disabled = windowStyle(hwnd) & WS_DISABLED;
    LONG bg = parentBackground(hwnd);
    // Must come before the mark, since a radio circle leaves the corners of its square undrawn.
    p.fill(rc, bg);
    TextMetrics tm = p.metrics();
    LONG h = rc.yTop - rc.yBottom;
    // The mark follows the font height within 10 to 13 pels, then shrinks to fit a low window but
    // not below 6. A font of 16 in a window 12 high gives 13, then 10.
    LONG n = std::clamp<LONG>(tm.height, 10, 13);
    n = std::min(n, std::max<LONG>(h - 2, 6));
    LONG y = rc.yBottom + (h - n) / 2;
    LONG x = rc.xLeft + 1;
    if (isRadio(kind(hwnd)))
        paintRadioMark(p, x, y, n, s->check != 0, s->hilite, disabled);
    else
        paintCheckMark(p, RECTL{x, y, x + n, y + n}, s->check, s->hilite, disabled);
    RECTL textRect{x + n + 5, rc.yBottom, rc.xRight - 1, rc.yTop};
    RECTL box = drawTextBlock(p, textRect, windowText(hwnd), DT_LEFT | DT_VCENTER | DT_MNEMONIC,
                              textColor(hwnd, disabled), bg, disabled);
    if (s->focus && box.xRight > box.xLeft) {
        RECTL f{box.xLeft - 2, std::max(box.yBottom - 1, rc.yBottom),
                std::min(box.xRight + 2, rc.xRight), std::min(box.yTop + 1, rc.yTop)};
        p.dottedOutline(f, textColor(hwnd, false));
    }
}

void paint(HWND hwnd, ButtonState* s) {
    PaintScope scope(hwnd);
    if (!scope) return;
    ULONG k = kind(hwnd);
    if (k == BS_USERBUTTON) {
        HWND owner = WinQueryWindow(hwnd, QW_OWNER);
        // The owner draws a user button. The structure lives on this stack and the presentation
        // space belongs to the scope, so both serve the owner only during the call; the message
        // has to be sent, not posted.
        USERBUTTON ub{hwnd, scope.hps(), ULONG(s->hilite ? BDS_HILITED : 0), 0};
        if (windowStyle(hwnd) & WS_DISABLED) ub.fsState |= BDS_DISABLED;
        if (windowStyle(hwnd) & BS_DEFAULT) ub.fsState |= BDS_DEFAULT;
        if (owner)
            WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(hwnd), BN_PAINT), MPFROMP(&ub));
    } else {
        // Selected before the painting, whose text measuring and output depend on the font.
        selectWindowFont(hwnd, scope.hps());
        Painter& p = scope.painter();
        if (isPush(k))
            paintPush(hwnd, s, p, scope.rect());
        else
            paintCheckOrRadio(hwnd, s, p, scope.rect());
    }
}

bool pointInside(HWND hwnd, MPARAM mp1) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    // The coordinates are signed: while the mouse is captured it can be left of or below the
    // window. 0xFFFB has to read as -5, not 65531.
    LONG x = SHORT(SHORT1FROMMP(mp1)), y = SHORT(SHORT2FROMMP(mp1));
    return x >= rc.xLeft && x < rc.xRight && y >= rc.yBottom && y < rc.yTop;
}

void setHilite(HWND hwnd, ButtonState* s, bool on) {
    if (s->hilite == on) return;
    s->hilite = on;
    invalidate(hwnd);
}

void cancelPress(HWND hwnd, ButtonState* s) {
    if (s->tracking) {
        s->tracking = false;
        // Another window may have taken the capture meanwhile; it must not lose it here.
        if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
    }
    // Both kinds of press end here without a click. A handler that completes one calls click
    // afterwards.
    s->spaceDown = false;
    setHilite(hwnd, s, false);
}

MRESULT forwardToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner) return WinSendMsg(owner, msg, mp1, mp2);
    return MRFROMLONG(FALSE);
}

MRESULT EXPENTRY buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ButtonState* s = stateOf<ButtonState>(hwnd);
    switch (msg) {
    case WM_CREATE:
        attachState(hwnd, new ButtonState);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Returns at once, because s must not be used after the state is destroyed.
    case WM_DESTROY: destroyState<ButtonState>(hwnd); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: break;
    }
    // Messages that arrive before WM_CREATE or after WM_DESTROY find no state, and everything
    // below uses it.
    if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);

    switch (msg) {
    case WM_PAINT: paint(hwnd, s); return MRVOID;

    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (windowStyle(hwnd) & WS_DISABLED) return MRFROMLONG(TRUE);
        // On a push button a double click counts as another press. The other kinds report it and
        // start no tracking, so the button-up that follows does not click.
        if (msg == WM_BUTTON1DBLCLK && !isPush(kind(hwnd))) {
            HWND owner = WinQueryWindow(hwnd, QW_OWNER);
            if (owner)
                WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(windowId(hwnd), BN_DBLCLICKED),
                           MPFROMHWND(hwnd));
            return MRFROMLONG(TRUE);
        }
        if (!(windowStyle(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
        WinSetCapture(HWND_DESKTOP, hwnd);
        s->tracking = true;
        setHilite(hwnd, s, true);
        return MRFROMLONG(TRUE);

    case WM_MOUSEMOVE:
        // Dragging out of the button releases its look and dragging back presses it again;
        // tracking goes on either way.
        if (s->tracking) setHilite(hwnd, s, pointInside(hwnd, mp1));
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_BUTTON1UP:
        if (!s->tracking) return WinDefWindowProc(hwnd, msg, mp1, mp2);
        {
            bool inside = pointInside(hwnd, mp1);
            // The capture and the pressed look go before the click, so the owner's handler meets a
            // button that is already released.
            cancelPress(hwnd, s);
            if (inside) click(hwnd, s, true);
        }
        return MRFROMLONG(TRUE);

    case WM_CHAR: {
        USHORT fs = SHORT1FROMMP(mp1);
        USHORT vk = SHORT2FROMMP(mp2);
        USHORT ch = SHORT1FROMMP(mp2);
        // The space bar may come as a virtual key or as a plain character.
        bool space = ((fs & KC_VIRTUALKEY) && vk == VK_SPACE) ||
                     (!(fs & KC_VIRTUALKEY) && (fs & KC_CHAR) && ch == ' ');
        if (space && !(fs & (KC_ALT | KC_CTRL))) {
            if (fs & KC_KEYUP) {
                // The click comes on release, and only if the press began here. A space pressed in
                // another window and released in this one does nothing.
                if (s->spaceDown) {
                    cancelPress(hwnd, s);
                    click(hwnd, s, false);
                }
            } else if (!(fs & KC_PREVDOWN) && !(windowStyle(hwnd) & WS_DISABLED)) {
                // Auto-repeat is left out by KC_PREVDOWN, so holding the bar down is one press.
                s->spaceDown = true;
                setHilite(hwnd, s, true);
            }
            return MRFROMLONG(TRUE);
        }
        // The button uses no other key, so the owner gets the rest.
        return forwardToOwner(hwnd, msg, mp1, mp2);
    }

    case WM_SETFOCUS: {
        bool gaining = SHORT1FROMMP(mp2) != 0;
        // Losing the focus in the middle of a press abandons it; no click follows.
        if (!gaining) cancelPress(hwnd, s);
        if (s->focus != gaining) {
            s->focus = gaining;
            invalidate(hwnd);
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }

    case WM_ENABLE:
        if (!SHORT1FROMMP(mp1)) cancelPress(hwnd, s);
        invalidate(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_SETWINDOWPARAMS:
    case WM_PRESPARAMCHANGED: {
        // Default processing goes first, so that the repaint follows the change.
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        invalidate(hwnd);
        return r;
    }

    case BM_CLICK:
        if (!(windowStyle(hwnd) & WS_DISABLED)) click(hwnd, s, false);
        return MRVOID;

    case BM_QUERYCHECK: return MRFROMSHORT(USHORT(s->check));

    case BM_SETCHECK: {
        ULONG old = s->check;
        // Values above 2 count as 2. The old state is returned, not the new one.
        ULONG check = std::min<ULONG>(SHORT1FROMMP(mp1), 2);
        setCheck(hwnd, s, check);
        // Checking an auto radio button clears the rest of its group, as a
        // click would (without telling the owner).
        if (check && kind(hwnd) == BS_AUTORADIOBUTTON) uncheckGroup(hwnd);
        return MRFROMSHORT(USHORT(old));
    }

    case BM_QUERYCHECKINDEX: {
        SHORT index = 0;
        // The index counts radio buttons only, from 0: in a group of a check box, an unchecked and
        // a checked radio button the answer is 1. If none is checked it is -1.
        for (HWND other : groupOf(hwnd)) {
            if (!isRadio(kind(other))) continue;
            if (SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID)))
                return MRFROMSHORT(USHORT(index));
            ++index;
        }
        return MRFROMSHORT(USHORT(-1));
    }

    case BM_QUERYHILITE: return MRFROMLONG(s->hilite ? TRUE : FALSE);

    case BM_SETHILITE: {
        bool old = s->hilite;
        setHilite(hwnd, s, SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(old ? TRUE : FALSE);
    }

    case BM_SETDEFAULT:
        // The last argument is the mask, so the other style bits stay as they are.
        WinSetWindowBits(hwnd, QWL_STYLE, SHORT1FROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
        invalidate(hwnd);
        return MRFROMLONG(TRUE);

    case WM_QUERYDLGCODE: {
        ULONG k = kind(hwnd);
        ULONG code = DLGC_BUTTON;
        // A user button reports plain DLGC_BUTTON, though isPush counts it as a push button
        // elsewhere.
        if (isPush(k) && k != BS_USERBUTTON) {
            code |= DLGC_PUSHBUTTON;
            if (windowStyle(hwnd) & BS_DEFAULT) code |= DLGC_DEFAULT;
        } else if (isRadio(k)) {
            code |= DLGC_RADIOBUTTON;
        } else if (isCheck(k)) {
            code |= DLGC_CHECKBOX;
        }
        return MRFROMLONG(code);
    }

    case WM_MATCHMNEMONIC: {
        return MRFROMLONG(mnemonicMatches(windowText(hwnd), SHORT1FROMMP(mp1)) ? TRUE : FALSE);
    }

    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

void registerButtonClass() {
    WinRegisterClass(0, WC_BUTTON, buttonProc, CS_SIZEREDRAW, kWindowData);
}

}  // namespace os2::controls
