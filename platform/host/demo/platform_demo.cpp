/* platform_demo: a small PM program of the platform's own. One standard
 * frame window whose client has a push area, two labels and some GPI
 * drawing; it counts clicks, shows the last key and ends on WM_CLOSE. The
 * automation tests drive it. */
#include <os2/os2.h>

#include <stdio.h>
#include <string.h>

#define ID_MAIN   1
// Serves both as the button's window id and as the command value it posts to the client.
#define ID_PUSH   100
#define ID_CLICKS 101
#define ID_KEY    102

#define DEMO_X  120
#define DEMO_Y  140
#define DEMO_CX 640
#define DEMO_CY 400
static const char szDemoClass[] = "DemoClient";
static const char szPushClass[] = "DemoPush";
static const char szLabelClass[] = "DemoLabel";
static const char szTitle[] = "KorvEX platform demo";

static HAB hab;
static ULONG ulClicks = 0;

// The labels read their text only while painting, so a new text shows up only after the window is
// invalidated.
static void setLabel(HWND hwndParent, ULONG id, const char* pszText) {
    HWND hwnd = WinWindowFromID(hwndParent, id);
    WinSetWindowText(hwnd, pszText);
    WinInvalidateRect(hwnd, NULL, FALSE);
}

/* A raised or sunken 3-D frame around prcl. */
static void drawBevel(HPS hps, const RECTL* prcl, BOOL fRaised) {
    POINTL ptl;
    // Left and top edges first, then right and bottom, each line starting where the last one
    // ended. The right and top sides of a rectangle lie just outside it, hence the - 1: for 140 by
    // 36 the path is (0,0), (0,35), (139,35), (139,0), (0,0).
    GpiSetColor(hps, fRaised ? CLR_WHITE : CLR_DARKGRAY);
    ptl.x = prcl->xLeft;
    ptl.y = prcl->yBottom;
    GpiMove(hps, &ptl);
    ptl.y = prcl->yTop - 1;
    GpiLine(hps, &ptl);
    ptl.x = prcl->xRight - 1;
    GpiLine(hps, &ptl);
    GpiSetColor(hps, fRaised ? CLR_DARKGRAY : CLR_WHITE);
    ptl.y = prcl->yBottom;
    GpiLine(hps, &ptl);
    ptl.x = prcl->xLeft;
    GpiLine(hps, &ptl);
}

// The text box is measured from the start of the baseline, so its lower edge is negative when
// letters reach below it. In a rectangle 36 high, text from -3 to 11 gets its baseline at (36 -
// 14) / 2 + 3 = 14 and covers 11 to 25, with 11 free on both sides.
static void drawCentredText(HPS hps, const RECTL* prcl, const char* psz, LONG lColor) {
    POINTL aptl[TXTBOX_COUNT];
    POINTL ptl;
    LONG cch = (LONG)strlen(psz);
    GpiQueryTextBox(hps, cch, psz, TXTBOX_COUNT, aptl);
    ptl.x = prcl->xLeft + ((prcl->xRight - prcl->xLeft) - aptl[TXTBOX_CONCAT].x) / 2;
    ptl.y =
        prcl->yBottom +
        ((prcl->yTop - prcl->yBottom) - (aptl[TXTBOX_TOPLEFT].y - aptl[TXTBOX_BOTTOMLEFT].y)) / 2 -
        aptl[TXTBOX_BOTTOMLEFT].y;
    GpiSetColor(hps, lColor);
    GpiCharStringAt(hps, &ptl, cch, psz);
}

static MRESULT EXPENTRY wpPush(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PAINT: {
        RECTL rcl;
        char szText[64];
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
        WinQueryWindowRect(hwnd, &rcl);
        WinFillRect(hps, &rcl, CLR_PALEGRAY);
        drawBevel(hps, &rcl, TRUE);
        // The size includes the terminating zero, so at most 63 characters are drawn.
        WinQueryWindowText(hwnd, sizeof szText, szText);
        drawCentredText(hps, &rcl, szText, CLR_BLACK);
        WinEndPaint(hps);
        return 0;
    }
    case WM_BUTTON1UP:
        // Posted, not sent, so this procedure returns before the client counts the click. The
        // parent is the client window, whose wpDemo() handles the command.
        WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_COMMAND, MPFROMSHORT(ID_PUSH),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        return (MRESULT)TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static MRESULT EXPENTRY wpLabel(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        POINTL ptl;
        char szText[128];
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
        WinQueryWindowRect(hwnd, &rcl);
        // The whole label is filled before drawing, or the old text would show through the new
        // one.
        WinFillRect(hps, &rcl, CLR_PALEGRAY);
        WinQueryWindowText(hwnd, sizeof szText, szText);
        GpiSetColor(hps, CLR_BLACK);
        ptl.x = 2;
        ptl.y = 4;
        GpiCharStringAt(hps, &ptl, (LONG)strlen(szText), szText);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The scene sits at fixed client coordinates counted from the bottom left corner; only the
// background follows the window's size.
static void paintDemo(HWND hwnd) {
    RECTL rcl, rclBox;
    POINTL ptl;
    // The loop below runs to a fixed 6, so a change in the number of colours must change it too.
    static const LONG alColors[] = {CLR_RED, CLR_GREEN, CLR_BLUE, CLR_YELLOW, CLR_CYAN, CLR_PINK};
    int i;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);

    WinQueryWindowRect(hwnd, &rcl);
    WinFillRect(hps, &rcl, CLR_PALEGRAY);

    /* a row of colour boxes, filled and outlined */
    for (i = 0; i < 6; ++i) {
        // Boxes start every 70 pixels and are 60 wide, since the far corner at + 59 is drawn too:
        // the last runs from 370 to 429.
        rclBox.xLeft = 20 + i * 70;
        rclBox.yBottom = 220;
        ptl.x = rclBox.xLeft;
        ptl.y = rclBox.yBottom;
        GpiMove(hps, &ptl);
        ptl.x += 59;
        ptl.y += 59;
        GpiSetColor(hps, alColors[i]);
        GpiBox(hps, DRO_FILL, &ptl, 0, 0);
        GpiSetColor(hps, CLR_BLACK);
        // The fill moved ptl to the far corner, so it goes back to the near one before 59 is added
        // again for the outline.
        ptl.x = rclBox.xLeft;
        ptl.y = rclBox.yBottom;
        GpiMove(hps, &ptl);
        ptl.x += 59;
        ptl.y += 59;
        GpiBox(hps, DRO_OUTLINE, &ptl, 0, 0);
    }

    /* a diagonal line and a sunken well with text */
    GpiSetColor(hps, CLR_DARKRED);
    ptl.x = 20;
    ptl.y = 200;
    GpiMove(hps, &ptl);
    ptl.x = 600;
    ptl.y = 120;
    GpiLine(hps, &ptl);

    rclBox.xLeft = 180;
    rclBox.yBottom = 20;
    rclBox.xRight = 620;
    rclBox.yTop = 100;
    WinFillRect(hps, &rclBox, CLR_WHITE);
    // Drawn after the fill, which would otherwise cover the edges.
    drawBevel(hps, &rclBox, FALSE);
    GpiSetColor(hps, CLR_BLACK);
    ptl.x = 190;
    ptl.y = 70;
    // The lengths here are written by hand and must change with the strings.
    GpiCharStringAt(hps, &ptl, 23, "Drawn by the platform's");
    ptl.y = 45;
    GpiCharStringAt(hps, &ptl, 18, "own GPI, 1:1 shown");
    WinEndPaint(hps);
}

// Shows key presses on the key label; releases, and keys with neither a virtual code nor a
// printable one-byte character, leave it as it was.
static void showKey(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    USHORT fs = SHORT1FROMMP(mp1);
    USHORT usch = SHORT1FROMMP(mp2);
    USHORT usvk = SHORT2FROMMP(mp2);
    char szText[64];
    if (fs & KC_KEYUP) return;
    // Tested before the character, so a key that carries both is shown by its virtual code: code
    // 32 with Shift gives "Key: VK 32 shift".
    if ((fs & KC_VIRTUALKEY) && usvk != 0)
        snprintf(szText, sizeof szText, "Key: VK %u%s%s", (unsigned)usvk,
                 (fs & KC_SHIFT) ? " shift" : "", (fs & KC_ALT) ? " alt" : "");
    else if ((fs & KC_CHAR) && usch >= 0x20 && usch < 0x100)
        snprintf(szText, sizeof szText, "Key: %c%s%s", (char)usch, (fs & KC_CTRL) ? " ctrl" : "",
                 (fs & KC_ALT) ? " alt" : "");
    else
        return;
    setLabel(hwnd, ID_KEY, szText);
}

static MRESULT EXPENTRY wpDemo(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        // The children are made with the client, so the labels exist before any click or key needs
        // them. The button ends at x = 160, left of the well that paintDemo() draws from 180.
        WinCreateWindow(hwnd, szPushClass, "Press me", WS_VISIBLE, 20, 40, 140, 36, hwnd, HWND_TOP,
                        ID_PUSH, NULL, NULL);
        WinCreateWindow(hwnd, szLabelClass, "Clicks: 0", WS_VISIBLE, 20, 130, 150, 22, hwnd,
                        HWND_TOP, ID_CLICKS, NULL, NULL);
        WinCreateWindow(hwnd, szLabelClass, "Key: none", WS_VISIBLE, 20, 160, 200, 22, hwnd,
                        HWND_TOP, ID_KEY, NULL, NULL);
        // Zero lets the creation go on; TRUE would cancel it.
        return 0;
    case WM_PAINT: paintDemo(hwnd); return 0;
    case WM_COMMAND:
        // Commands with other values are swallowed without effect.
        if (SHORT1FROMMP(mp1) == ID_PUSH) {
            char szText[32];
            ++ulClicks;
            snprintf(szText, sizeof szText, "Clicks: %lu", (unsigned long)ulClicks);
            setLabel(hwnd, ID_CLICKS, szText);
        }
        return 0;
    case WM_CHAR: showKey(hwnd, mp1, mp2); return (MRESULT)TRUE;
    // WM_QUIT ends the message loop in main(), which then destroys the windows.
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

int main(void) {
    HMQ hmq;
    HWND hwndFrame, hwndClient;
    ULONG flFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
    QMSG qmsg;

    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    // All three classes must exist before the frame is made, because creating its client already
    // creates the button and the labels.
    if (!WinRegisterClass(hab, szDemoClass, wpDemo, CS_SIZEREDRAW, 0) ||
        !WinRegisterClass(hab, szPushClass, wpPush, 0, 0) ||
        !WinRegisterClass(hab, szLabelClass, wpLabel, 0, 0)) {
        fprintf(stderr, "platform_demo: WinRegisterClass failed, error %lx\n",
                (unsigned long)WinGetLastError(hab));
        return 1;
    }
    // Made without WS_VISIBLE, so the frame first appears at its final place and size in the
    // WinSetWindowPos call below.
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, szDemoClass, szTitle, 0, NULLHANDLE,
                                   ID_MAIN, &hwndClient);
    if (!hwndFrame) {
        fprintf(stderr, "platform_demo: WinCreateStdWindow failed, error %lx\n",
                (unsigned long)WinGetLastError(hab));
        return 1;
    }
    /* a fixed place, so every run draws the same scene */
    WinSetWindowPos(hwndFrame, HWND_TOP, DEMO_X, DEMO_Y, DEMO_CX, DEMO_CY,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    // The focus goes to the client, whose procedure handles WM_CHAR.
    WinSetFocus(HWND_DESKTOP, hwndClient);

    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    // Taken down in reverse order of creation: window, queue, then the anchor block.
    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
