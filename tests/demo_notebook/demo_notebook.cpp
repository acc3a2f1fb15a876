/* Notebook demo: a frame whose client holds a notebook of five pages with
 * major and minor tabs. Each page is a dialog from the demo's templates,
 * loaded the first time its page is turned to; the pages have push buttons,
 * radio buttons, a check box and a message box. The end-to-end test drives
 * it through korvex-drive. */
#include <os2/os2.h>

#include <stdio.h>
#include <string.h>

#define ID_NOTEBOOK 10
// With the back pages at the bottom right and the major tabs on the right edge, the notebook puts
// the minor tabs along the bottom.
#define NOTEBOOK_STYLE                                                                            \
    (WS_VISIBLE | WS_TABSTOP | WS_GROUP | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | BKS_ROUNDEDTABS | \
     BKS_SPIRALBIND | BKS_STATUSTEXTCENTER)

#define IDD_GENERAL 100
#define IDB_HELLO   101
#define IDT_ANSWER  102
#define IDD_DETAILS 200
// The buttons of a radio group need consecutive ids, because wpRadioPage subtracts the first id to
// index the group's names. The ids here must also match those in the dialog templates.
#define IDR_SMALL   201
#define IDR_LARGE   203
#define IDT_SIZE    204
#define IDD_OPTIONS 300
#define IDC_VERBOSE 301
#define IDT_VERBOSE 302
#define IDD_COLOURS 400
#define IDR_RED     401
#define IDR_BLUE    403
#define IDT_COLOUR  404
#define IDD_ABOUT   500

// One row describes one page. CreateNotebook stores the row's address as the page data and
// LoadPage casts it back, so rows must live as long as the notebook; the static table below does.
typedef struct _DEMOPAGE {
    PFNWP pfnDlgProc;
    PCSZ pszTab;
    PCSZ pszStatus;
    ULONG ulDlgId;
    USHORT usTabKind;
} DEMOPAGE;

static MRESULT EXPENTRY wpGeneral(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
static MRESULT EXPENTRY wpRadioPage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
static MRESULT EXPENTRY wpOptions(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
static MRESULT EXPENTRY wpAbout(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Rows are inserted in this order, each at the end of the book, so a minor page must directly
// follow the major page whose section it belongs to.
static const DEMOPAGE demopage[] = {
    {wpGeneral, "~General", "General page 1 of 2", IDD_GENERAL, BKA_MAJOR},
    {wpRadioPage, "~Details", "General page 2 of 2", IDD_DETAILS, BKA_MINOR},
    {wpOptions, "~Options", "Options page 1 of 2", IDD_OPTIONS, BKA_MAJOR},
    {wpRadioPage, "~Colours", "Options page 2 of 2", IDD_COLOURS, BKA_MINOR},
    {wpAbout, "~About", "About page 1 of 1", IDD_ABOUT, BKA_MAJOR},
};
#define C_DEMOPAGES (sizeof(demopage) / sizeof(demopage[0]))

/* the radio groups: first and last button, the label and its words */
static const struct {
    // The range includes both ends. idLast may be at most idFirst + 2, since apszNames holds three
    // words.
    ULONG idFirst;
    ULONG idLast;
    ULONG idLabel;
    PCSZ pszPrefix;
    PCSZ apszNames[3];
} radiogroup[] = {
    {IDR_SMALL, IDR_LARGE, IDT_SIZE, "Size: ", {"Small", "Medium", "Large"}},
    {IDR_RED, IDR_BLUE, IDT_COLOUR, "Colour: ", {"Red", "Green", "Blue"}},
};

static HAB hab;
static HWND hwndFrame;
// Set in WM_CREATE, before WinCreateStdWindow returns the same handle to main. LoadPage needs it
// as parent and owner of the dialogs.
static HWND hwndClient;

// The concatenation point is where a following string would start, so its x is the full advance
// width. The tilde of a tab text is measured like any other character. A failed query gives 0.
static LONG TextWidth(HPS hps, PCSZ psz) {
    POINTL aptl[TXTBOX_COUNT];

    if (!GpiQueryTextBox(hps, (LONG)strlen(psz), (PCH)psz, TXTBOX_COUNT, aptl)) return 0;
    return aptl[TXTBOX_CONCAT].x;
}

/* tabs as wide as the widest text and 9 pels taller than the font */
static void SetTabSizes(HWND hwndNB) {
    HPS hps = WinGetPS(hwndNB);
    FONTMETRICS fm;
    // This height stays in use if the font metrics can't be read.
    LONG cyTab = 25;
    LONG cxMajor = 0;
    LONG cxMinor = 0;
    ULONG i;

    if (GpiQueryFontMetrics(hps, sizeof(fm), &fm)) cyTab = fm.lMaxBaselineExt + 9;
    for (i = 0; i < C_DEMOPAGES; i++) {
        // The 5 pels are slack around the text. One size applies to all tabs of a kind, so each
        // maximum is taken over the rows of that kind only.
        LONG cx = TextWidth(hps, demopage[i].pszTab) + 5;
        if (demopage[i].usTabKind == BKA_MAJOR && cx > cxMajor) cxMajor = cx;
        if (demopage[i].usTabKind == BKA_MINOR && cx > cxMinor) cxMinor = cx;
    }
    WinReleasePS(hps);
    WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(cxMajor, cyTab), MPFROMSHORT(BKA_MAJORTAB));
    WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(cxMinor, cyTab), MPFROMSHORT(BKA_MINORTAB));
    // Page buttons are squares of three quarters of the tab height, in integer arithmetic: a font
    // 16 pels tall gives tabs of 25 and buttons of 18.
    WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(3 * cyTab / 4, 3 * cyTab / 4),
               MPFROMSHORT(BKA_PAGEBUTTON));
}

// Runs inside the client's WM_CREATE. A FALSE result makes that message return TRUE, which cancels
// the client's creation.
static BOOL CreateNotebook(HWND hwnd) {
    CHAR szFont[] = "8.Helv";
    HWND hwndNB;
    ULONG i;

    // The size is zero here because the client's size is not settled yet; WM_SIZE stretches the
    // notebook over the client later.
    hwndNB = WinCreateWindow(hwnd, WC_NOTEBOOK, NULL, NOTEBOOK_STYLE, 0, 0, 0, 0, hwnd, HWND_TOP,
                             ID_NOTEBOOK, NULL, NULL);
    if (!hwndNB) return FALSE;
    WinSendMsg(hwndNB, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
               MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX));
    // The length counts the closing zero, so 7 bytes for this string. The font is set before
    // SetTabSizes measures the tab texts.
    WinSetPresParam(hwndNB, PP_FONTNAMESIZE, sizeof(szFont), szFont);
    SetTabSizes(hwndNB);
    for (i = 0; i < C_DEMOPAGES; i++) {
        // BKA_AUTOPAGESIZE lets the notebook size the page's dialog, and BKA_STATUSTEXTON is
        // needed for the status line set below to appear. A page id of 0 means the insertion
        // failed.
        ULONG ulPageId = LONGFROMMR(WinSendMsg(
            hwndNB, BKM_INSERTPAGE, MPVOID,
            MPFROM2SHORT(demopage[i].usTabKind | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
        if (!ulPageId) return FALSE;
        WinSendMsg(hwndNB, BKM_SETPAGEDATA, MPFROMLONG(ulPageId), MPFROMP(&demopage[i]));
        WinSendMsg(hwndNB, BKM_SETSTATUSLINETEXT, MPFROMLONG(ulPageId),
                   MPFROMP(demopage[i].pszStatus));
        WinSendMsg(hwndNB, BKM_SETTABTEXT, MPFROMLONG(ulPageId), MPFROMP(demopage[i].pszTab));
    }
    return TRUE;
}

/* a page was selected: its dialog is made the first time */
static void LoadPage(PPAGESELECTNOTIFY ppsn) {
    const DEMOPAGE* pPage;
    HWND hwndDlg;
    MRESULT mr;

    mr = WinSendMsg(ppsn->hwndBook, BKM_QUERYPAGEDATA, MPFROMLONG(ppsn->ulPageIdNew), MPVOID);
    // Zero means the page has no data and 0xFFFFFFFF is the notebook's error value; neither may be
    // used as a pointer.
    if (!mr || LONGFROMMR(mr) == 0xFFFFFFFFUL) return;
    pPage = (const DEMOPAGE*)PVOIDFROMMR(mr);
    if (LONGFROMMR(WinSendMsg(ppsn->hwndBook, BKM_QUERYPAGEWINDOWHWND,
                              MPFROMLONG(ppsn->ulPageIdNew), MPVOID)))
        return;
    // Module 0 takes the template from the program's own resources. The client is only the first
    // parent: once attached, the dialog becomes a child of the notebook.
    hwndDlg = WinLoadDlg(hwndClient, hwndClient, pPage->pfnDlgProc, 0, pPage->ulDlgId, NULL);
    if (!hwndDlg) {
        fprintf(stderr, "demo_notebook: WinLoadDlg %lu failed\n", (unsigned long)pPage->ulDlgId);
        return;
    }
    // If the notebook refuses the dialog it is destroyed, or it would stay behind as a stray child
    // of the client. The page then still has no window, so the next selection tries again.
    if (!WinSendMsg(ppsn->hwndBook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(ppsn->ulPageIdNew),
                    MPFROMHWND(hwndDlg)))
        WinDestroyWindow(hwndDlg);
}

static MRESULT EXPENTRY wpDemoClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE:
        hwndClient = hwnd;
        if (!CreateNotebook(hwnd)) return MRFROMSHORT(TRUE);
        break;
    case WM_SIZE:
        // Without SWP_MOVE the two zero coordinates are ignored. mp2 carries the new width and
        // height of the client.
        WinSetWindowPos(WinWindowFromID(hwnd, ID_NOTEBOOK), 0, 0, 0, SHORT1FROMMP(mp2),
                        SHORT2FROMMP(mp2), SWP_SIZE | SWP_SHOW);
        break;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_NOTEBOOK && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
            LoadPage((PPAGESELECTNOTIFY)PVOIDFROMMP(mp2));
            return MRVOID;
        }
        break;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static MRESULT EXPENTRY wpGeneral(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ULONG ulAnswer;

    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == IDB_HELLO) {
        // The call returns only when the box is closed. Any result other than OK is shown as
        // Cancel.
        ulAnswer = WinMessageBox(HWND_DESKTOP, hwnd, "Hello from the notebook demo.",
                                 "Notebook demo", 0, MB_OKCANCEL | MB_ICONQUESTION | MB_MOVEABLE);
        WinSetDlgItemText(hwnd, IDT_ANSWER, ulAnswer == MBID_OK ? "Answer: OK" : "Answer: Cancel");
        // This must not fall through to WinDefDlgProc, which answers WM_COMMAND by dismissing the
        // dialog.
        return MRVOID;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Serves both the Details and the Colours dialog. It doesn't ask which one it is, but goes by the
// button ids: only the group present in the dialog matches.
static MRESULT EXPENTRY wpRadioPage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ULONG g;
    ULONG id;
    CHAR szText[64];

    switch (msg) {
    case WM_INITDLG:
        for (g = 0; g < sizeof(radiogroup) / sizeof(radiogroup[0]); g++)
            if (WinWindowFromID(hwnd, radiogroup[g].idFirst)) {
                /* the middle button at first, as the label says */
                id = radiogroup[g].idLabel == IDT_SIZE ? radiogroup[g].idFirst + 1
                                                       : radiogroup[g].idFirst;
                // Checks button 202 (Medium) on the Details page and 401 (Red) on the Colours
                // page.
                WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
            }
        break;
    case WM_CONTROL:
        id = SHORT1FROMMP(mp1);
        if (SHORT2FROMMP(mp1) != BN_CLICKED) break;
        for (g = 0; g < sizeof(radiogroup) / sizeof(radiogroup[0]); g++) {
            if (id >= radiogroup[g].idFirst && id <= radiogroup[g].idLast) {
                // For button 203 the index is 203 - 201 = 2, which gives "Size: Large" in label
                // 204.
                snprintf(szText, sizeof(szText), "%s%s", radiogroup[g].pszPrefix,
                         radiogroup[g].apszNames[id - radiogroup[g].idFirst]);
                WinSetDlgItemText(hwnd, radiogroup[g].idLabel, szText);
            }
        }
        return MRVOID;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

static MRESULT EXPENTRY wpOptions(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == IDC_VERBOSE && SHORT2FROMMP(mp1) == BN_CLICKED) {
        // The state is read back from the check box instead of being counted here, so the label
        // follows what the box shows.
        BOOL fOn =
            SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_VERBOSE, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
        WinSetDlgItemText(hwnd, IDT_VERBOSE, fOn ? "Verbose: on" : "Verbose: off");
        return MRVOID;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

static MRESULT EXPENTRY wpAbout(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

int main(void) {
    HMQ hmq;
    QMSG qmsg;
    ULONG flFrame =
        FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_TASKLIST;
    POINTL aptl[2] = {{10, 10}, {333, 200}};
    HWND hwndNB;
    ULONG ulFirst;

    hab = WinInitialize(0);
    if (!hab) return 1;
    hmq = WinCreateMsgQueue(hab, 0);
    if (!hmq) return 1;
    WinRegisterClass(hab, "NotebookDemo", wpDemoClient, CS_CLIPCHILDREN | CS_SIZEREDRAW, 0);
    // The client's WM_CREATE, and with it CreateNotebook, runs inside this call. The frame starts
    // hidden, as its style is 0, and is placed and shown further down.
    hwndFrame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flFrame, "NotebookDemo", NULL, 0, 0, 0, &hwndClient);
    if (!hwndFrame) {
        fprintf(stderr, "demo_notebook: no frame window\n");
        return 1;
    }
    /* 333 x 200 dialog units, like the KorvEX main window */
    WinMapDlgPoints(HWND_DESKTOP, aptl, 2, TRUE);
    // The first point is the position and the second the size, both now converted from dialog
    // units to pels.
    WinSetWindowPos(hwndFrame, 0, aptl[0].x, aptl[0].y, aptl[1].x, aptl[1].y,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    hwndNB = WinWindowFromID(hwndClient, ID_NOTEBOOK);
    // Turning to the first page leads to BKN_PAGESELECTED, through which LoadPage loads its
    // dialog. The zero and error values are no page ids and are left out.
    ulFirst =
        LONGFROMMR(WinSendMsg(hwndNB, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
    if (ulFirst && ulFirst != 0xFFFFFFFFUL)
        WinSendMsg(hwndNB, BKM_TURNTOPAGE, MPFROMLONG(ulFirst), MPVOID);
    // The title is set after the page turn, so a script that waits for this window text finds the
    // notebook already filled.
    WinSetWindowText(hwndFrame, "Notebook demo");
    while (WinGetMsg(hab, &qmsg, 0, 0, 0)) WinDispatchMsg(hab, &qmsg);
    // Teardown runs in reverse order of creation: the window needs its queue and the queue its
    // anchor block.
    WinDestroyWindow(hwndFrame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
