// WinMessageBox: a modal dialog with an icon, word-wrapped text and a row of
// buttons, sized to its text and centred on its owner.
#include "pm/controls/dialog.h"
#include "pm/controls/draw.h"
#include "pm/controls/frame.h"
#include "pm/controls/mnemonic.h"
#include "pm/controls/sys_icons.h"
#include "pm/controls/window_state.h"
#include "pm/thread_context.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace os2::controls {
namespace {

// Child ids of the text and icon statics, well above the small MBID_* values the buttons use as
// their window ids.
constexpr ULONG kTextId = 0x7f00;
constexpr ULONG kIconId = 0x7f01;
constexpr LONG kMargin = 12;
constexpr LONG kIconSize = 32;

// One push button. The id is both the child window's id and the value WinMessageBox returns when
// the button is pressed; '~' in the text marks the mnemonic.
struct ButtonDef {
    const char* text;
    USHORT id;
};

// The low four bits of the style pick one button set, and an unlisted value gets a lone OK. The
// result is never empty, which the later calls to back() and the fallback to index 0 rely on.
std::vector<ButtonDef> buttonsFor(ULONG style) {
    std::vector<ButtonDef> b;
    switch (style & 0x000f) {
    case MB_OKCANCEL: b = {{"OK", MBID_OK}, {"Cancel", MBID_CANCEL}}; break;
    case MB_RETRYCANCEL: b = {{"~Retry", MBID_RETRY}, {"Cancel", MBID_CANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        b = {{"~Abort", MBID_ABORT}, {"~Retry", MBID_RETRY}, {"~Ignore", MBID_IGNORE}};
        break;
    case MB_YESNO: b = {{"~Yes", MBID_YES}, {"~No", MBID_NO}}; break;
    case MB_YESNOCANCEL: b = {{"~Yes", MBID_YES}, {"~No", MBID_NO}, {"Cancel", MBID_CANCEL}}; break;
    case MB_CANCEL: b = {{"Cancel", MBID_CANCEL}}; break;
    case MB_ENTER: b = {{"Enter", MBID_ENTER}}; break;
    case MB_ENTERCANCEL: b = {{"Enter", MBID_ENTER}, {"Cancel", MBID_CANCEL}}; break;
    default: b = {{"OK", MBID_OK}}; break;
    }
    // Help has to stay last: the choice of the Escape answer looks for it only at the end of the
    // list.
    if (style & MB_HELP) b.push_back({"Help", MBID_HELP});
    return b;
}

// Lives on WinMessageBox's stack and is reached through QWL_USER only while the modal loop runs.
struct BoxData {
    USHORT escapeId = MBID_CANCEL;  // what Escape and closing answer
    USHORT defaultId = MBID_OK;     // what Enter answers without a focused button
    HWND owner = 0;
};

MRESULT EXPENTRY messageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* data = static_cast<BoxData*>(WinQueryWindowPtr(hwnd, QWL_USER));
    switch (msg) {
    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        // The pointer is null until WinMessageBox stores it and again once the loop is over, so
        // commands in those phases get the default handling.
        if (!data) return WinDefDlgProc(hwnd, msg, mp1, mp2);
        // DID_OK and DID_CANCEL equal MBID_OK and MBID_CANCEL, so the command source tells a
        // pressed button from a key or the system menu. In a Yes/No box Escape comes in as
        // DID_CANCEL and leaves as MBID_NO.
        if (id == DID_CANCEL && SHORT1FROMMP(mp2) != CMDSRC_PUSHBUTTON)
            id = data->escapeId;
        else if (id == DID_OK && SHORT1FROMMP(mp2) != CMDSRC_PUSHBUTTON)
            id = data->defaultId;
        // Tested after the mapping above, since Help can also be the default button. It leaves the
        // box open and only tells the owner, if there is one.
        if (id == MBID_HELP) {
            if (data->owner) WinSendMsg(data->owner, WM_HELP, MPFROMSHORT(MBID_HELP), mp2);
            return MRVOID;
        }
        WinDismissDlg(hwnd, id);
        return MRVOID;
    }
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// The frame that holds w (w itself when it is one), below the desktop.
HWND topLevelOf(HWND w) {
    while (w && w != HWND_DESKTOP) {
        HWND parent = WinQueryWindow(w, QW_PARENT);
        if (!parent || parent == HWND_DESKTOP) return w;
        w = parent;
    }
    // Reached only when the argument was 0 or the desktop itself.
    return 0;
}

// Makes sure the calling thread can own windows for the call's duration.
class ThreadQueue {
public:
    ThreadQueue() {
        hab_ = WinInitialize(0);
        if (!hab_) return;
        hmq_ = WinCreateMsgQueue(hab_, 0);
        // A thread that already has a queue counts as success, but hmq_ stays 0, so the destructor
        // leaves that queue alone.
        ok_ = hmq_ != 0 || ERRORIDERROR(WinGetLastError(hab_)) == PMERR_MSG_QUEUE_ALREADY_EXISTS;
    }
    ~ThreadQueue() {
        if (hmq_) WinDestroyMsgQueue(hmq_);
        if (hab_) WinTerminate(hab_);
    }
    // A copy would destroy the same queue twice.
    ThreadQueue(const ThreadQueue&) = delete;
    ThreadQueue& operator=(const ThreadQueue&) = delete;
    bool ok() const { return ok_; }

private:
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    bool ok_ = false;
};

}  // namespace

}  // namespace os2::controls

bool os2::controls::isMessageBox(HWND hwnd) {
    return reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWP_PFNWP)) == messageBoxProc;
}

using namespace os2::controls;

extern "C" ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                               ULONG idWindow, ULONG flStyle) {
    // Declared first so that it is destroyed last, after the box and its controls are gone.
    ThreadQueue queue;
    if (!queue.ok()) return MBID_ERROR;
    if (!hwndParent) hwndParent = HWND_DESKTOP;
    // The dialog is owned by the top-level frame, while WM_HELP later goes to the window the
    // caller passed.
    HWND ownerFrame = hwndOwner && hwndOwner != HWND_DESKTOP ? topLevelOf(hwndOwner) : 0;

    // An invisible dialog frame first; its PS measures the text.
    DialogTemplate t;
    TemplateItem frame;
    frame.id = idWindow & 0xffff;
    frame.style = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
    frame.className = WC_FRAME;
    frame.text = pszCaption ? pszCaption : "Error";
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // The frame flags travel as control data, low byte first: 0x00000103 becomes 03 01 00 00.
    for (int i = 0; i < 4; ++i) frame.ctlData.push_back(uint8_t(fcf >> (8 * i)));
    t.items.push_back(frame);
    HWND box = createDialog(hwndParent, ownerFrame, messageBoxProc, t, nullptr);
    if (!box) return MBID_ERROR;
    setFrameMovable(box, (flStyle & MB_MOVEABLE) != 0);

    std::vector<ButtonDef> buttons = buttonsFor(flStyle);
    SysIcon icon = iconForMessageBoxStyle(flStyle);
    std::string text = pszText ? pszText : "";

    RECTL desk;
    WinQueryWindowRect(hwndParent, &desk);
    LONG lineHeight = 16, textW = 0, textH = 0, buttonH = 24, titleW = 0;
    std::vector<LONG> buttonW;
    if (HPS hps = WinGetPS(box)) {
        Painter p(hps);
        TextMetrics tm = p.metrics();
        lineHeight = tm.height;
        // With 8-pel characters on a 640-pel parent, 480 and 426 compete and the text wraps at
        // 426.
        LONG maxW = std::min<LONG>(60 * tm.avgCharWidth, (desk.xRight - desk.xLeft) * 2 / 3);
        std::vector<std::string> lines = breakLines(p, text, maxW, true);
        for (const std::string& l : lines) textW = std::max(textW, p.textWidth(l));
        textH = LONG(lines.size()) * lineHeight;
        buttonH = lineHeight + 10;
        // Widths are kept in the order of buttons and read by the same index below. The marker is
        // stripped before measuring; a 16-pel label with 8-pel characters needs 48 and is raised
        // to 72.
        for (const ButtonDef& b : buttons)
            buttonW.push_back(
                std::max<LONG>(p.textWidth(parseMnemonic(b.text).shown) + 4 * tm.avgCharWidth, 72));
        titleW = p.textWidth(frame.text);
        WinReleasePS(hps);
    }
    LONG iconW = icon == SysIcon::None ? 0 : kIconSize + kMargin;
    LONG rowW = 0;
    for (LONG w : buttonW) rowW += w;
    // Gaps lie only between buttons: three of 72 pels take 216 + 16 = 232. The size test keeps the
    // unsigned subtraction from wrapping.
    rowW += 8 * LONG(buttonW.size() > 0 ? buttonW.size() - 1 : 0);
    LONG clientW = std::max({iconW + textW, rowW, titleW + 48}) + 2 * kMargin;
    LONG bodyH = std::max(textH, icon == SysIcon::None ? 0 : kIconSize);
    // From the bottom up: margin, buttons, margin, body, margin. A 32-pel body and 26-pel buttons
    // give 94.
    LONG clientH = kMargin + bodyH + kMargin + buttonH + kMargin;

    RECTL r{0, 0, clientW, clientH};
    // Turns the client rectangle into the frame's around it. Its left and bottom edges then hold
    // the negated offset of the client area, used below to place the controls.
    WinCalcFrameRect(box, &r, FALSE);
    LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
    RECTL around = desk;
    if (ownerFrame && WinIsWindowVisible(ownerFrame)) {
        SWP o{};
        WinQueryWindowPos(ownerFrame, &o);
        around = RECTL{o.x, o.y, o.x + o.cx, o.y + o.cy};
    }
    LONG x = around.xLeft + ((around.xRight - around.xLeft) - cx) / 2;
    LONG y = around.yBottom + ((around.yTop - around.yBottom) - cy) / 2;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // forbids. A 700-pel box on a 640-pel desktop starts at the left edge.
    x = std::clamp(x, desk.xLeft, std::max(desk.xLeft, desk.xRight - cx));
    y = std::clamp(y, desk.yBottom, std::max(desk.yBottom, desk.yTop - cy));
    WinSetWindowPos(box, 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);

    // The controls, in client coordinates offset by the frame border.
    LONG ox = -r.xLeft, oy = -r.yBottom;
    LONG bodyTop = oy + clientH - kMargin;
    if (icon != SysIcon::None) {
        int iconId = icon == SysIcon::Information ? 11
                     : icon == SysIcon::Question  ? 12
                     : icon == SysIcon::Error     ? 13
                                                  : 14;
        char name[8];
        std::snprintf(name, sizeof name, "#%d", iconId);
        WinCreateWindow(box, WC_STATIC, name, SS_SYSICON | WS_VISIBLE, ox + kMargin,
                        bodyTop - kIconSize, kIconSize, kIconSize, box, HWND_BOTTOM, kIconId,
                        nullptr, nullptr);
    }
    LONG textX = ox + kMargin + iconW;
    // Centres text shorter than the icon beside it: one 16-pel line in a 32-pel body starts 8 pels
    // down.
    LONG textTop = bodyTop - (bodyH - textH) / 2;
    WinCreateWindow(box, WC_STATIC, text.c_str(),
                    SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK | WS_VISIBLE, textX, textTop - textH,
                    std::max<LONG>(textW + 2, 1), std::max<LONG>(textH, 1), box, HWND_BOTTOM,
                    kTextId, nullptr, nullptr);

    ULONG defIndex = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
    // A default beyond the set, such as MB_DEFBUTTON2 with a lone OK, falls back to the first
    // button.
    if (defIndex >= buttons.size()) defIndex = 0;
    LONG bx = ox + (clientW - rowW) / 2;
    HWND defButton = 0;
    BoxData data;
    data.owner = hwndOwner;
    // Escape answers the last button that is not Help, so Yes, No, Help gives No and a lone OK
    // gives OK.
    data.escapeId = buttons.back().id == MBID_HELP && buttons.size() > 1
                        ? buttons[buttons.size() - 2].id
                        : buttons.back().id;
    for (const ButtonDef& b : buttons)
        if (b.id == MBID_CANCEL) data.escapeId = MBID_CANCEL;
    data.defaultId = buttons[defIndex].id;
    // Each button goes in at the bottom of the z-order, behind the one before, so Tab visits them
    // from left to right.
    for (size_t i = 0; i < buttons.size(); ++i) {
        ULONG style = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE | (i == 0 ? WS_GROUP : 0);
        if (i == defIndex) style |= BS_DEFAULT;
        HWND h =
            WinCreateWindow(box, WC_BUTTON, buttons[i].text, style, bx, oy + kMargin, buttonW[i],
                            buttonH, box, HWND_BOTTOM, buttons[i].id, nullptr, nullptr);
        if (i == defIndex) defButton = h;
        bx += buttonW[i] + 8;
    }
    WinSetWindowPtr(box, QWL_USER, &data);

    if (DialogState* d = dialogState(box)) d->initialFocus = defButton;
    ULONG result = WinProcessDlg(box);
    // Cleared before the window is destroyed, so that messages sent during destruction do not
    // reach the local data.
    WinSetWindowPtr(box, QWL_USER, nullptr);
    WinDestroyWindow(box);
    return result == DID_ERROR ? MBID_ERROR : result;
}
