/* The notebook of the client window: creation, tab sizes, one page per row
 * of the page table, and loading a page's dialog when it is first shown. */
#include "shell.h"

#include <stdio.h>
#include <string.h>

// Builds the notebook inside the client window and fills it from nbpage. CreateNotebook makes the
// control, sets colour and font, sizes the tabs and then inserts one page per row, storing the
// row's address as page data. No dialog is loaded at that point: SetNBPage takes a page selection,
// reads the row back and passes it to LoadAndAssociate, which loads the dialog and attaches it to
// the page. TurnToFirstPage needs the pages to be in place already.
#define NOTEBOOK_STYLE 0x80032511UL
#define NOTEBOOK_FONT  "8.Helv"

static_assert(NOTEBOOK_STYLE ==
                  (WS_VISIBLE | WS_TABSTOP | WS_GROUP | BKS_BACKPAGESBR | BKS_MAJORTABRIGHT |
                   BKS_ROUNDEDTABS | BKS_SPIRALBIND | BKS_STATUSTEXTCENTER),
              "notebook style bits");

/* BOOKERR_INVALID_PARAMETERS: -1 in a message result */
static BOOL IsInvalid(MRESULT mr)
{
    // Kept apart from the tests for zero, because a zero result has a meaning of its own: no page
    // data, no page window yet, or no page found.
    return LONGFROMMR(mr) == 0xFFFFFFFFUL;
}

BOOL CreateNotebook(HWND hwndClientNB)
{
    HAB habNB = WinQueryAnchorBlock(hwndClientNB);
    // An array rather than a pointer, so that sizeof gives the 7 bytes of the text with its
    // terminator, which is the length WinSetPresParam needs.
    CHAR szFont[] = NOTEBOOK_FONT;
    HWND hwndNB;
    ULONG i;

    // Position and size are all zero and nothing in this function changes them, so the notebook
    // has no area until it is sized elsewhere. The client is parent and owner, and as owner it
    // receives the notebook's WM_CONTROL notifications.
    hwndNB = WinCreateWindow(hwndClientNB, WC_NOTEBOOK, NULL, NOTEBOOK_STYLE, 0, 0, 0, 0,
                             hwndClientNB, HWND_TOP, ID_NOTEBOOK, NULL, NULL);
    if (!hwndNB) {
        errRC(habNB, "Notebook creation failed!");
        return FALSE;
    }
    // A refused colour or font is only logged and the set-up goes on.
    if (!WinSendMsg(hwndNB, BKM_SETNOTEBOOKCOLORS, MPFROMLONG(SYSCLR_FIELDBACKGROUND),
                    MPFROMLONG(BKA_BACKGROUNDPAGECOLORINDEX)))
        errRC(habNB, "BKM_SETNOTEBOOKCOLORS failed!");
    if (!WinSetPresParam(hwndNB, PP_FONTNAMESIZE, sizeof(szFont), szFont))
        errRC(habNB, "BKM_SETNOTEBOOKFONTS failed!");
    if (!SetTabDimensions(hwndNB))
        return FALSE;
    for (i = 0; i < cNbPages; i++) {
        if (!InsertNBPage(hwndNB, i))
            return FALSE;
    }
    return TRUE;
}

LONG GetStringSize(HPS hps, PCSZ pszText, HWND hwnd)
{
    POINTL aptl[TXTBOX_COUNT];

    (void)hwnd; /* only names the anchor block for error codes */
    if (!GpiQueryTextBox(hps, (LONG)strlen(pszText), pszText, TXTBOX_COUNT, aptl))
        return 0;
    // The concatenation point is where a following string would start, so its x is the full
    // advance of the text, not just the extent of the visible strokes.
    return aptl[TXTBOX_CONCAT].x;
}

// Measures all tab texts first and sends the sizes afterwards. Both kinds of tab share one height,
// while each kind gets the width of its own longest text.
ULONG SetTabDimensions(HWND hwndNB)
{
    HAB habNB = WinQueryAnchorBlock(hwndNB);
    FONTMETRICS fm;
    HPS hps;
    LONG cyTab;
    LONG cxMajor = 0;
    LONG cxMinor = 0;
    LONG cx;
    LONG cyButton;
    BOOL fFailed = FALSE;
    ULONG i;
    ULONG rc;

    hps = WinGetPS(hwndNB);
    if (!hps) {
        errRC(habNB, "SetTabDimensions WinGetPS");
        return 0;
    }
    if (GpiQueryFontMetrics(hps, sizeof(fm), &fm)) {
        // The tallest line of the font plus 9: a line of 16 gives 25, the same as the fallback
        // used when the metrics can't be read.
        cyTab = fm.lMaxBaselineExt + 9;
    } else {
        cyTab = 25;
        errRC(habNB, "SetTabDimensions GpiQueryFontMetrics");
    }
    for (i = 0; i < cNbPages; i++) {
        cx = GetStringSize(hps, nbpage[i].pszTabText, hwndNB);
        if (nbpage[i].usTabKind == BKA_MAJOR) {
            if (cx > cxMajor)
                cxMajor = cx;
        } else {
            if (cx > cxMinor)
                cxMinor = cx;
        }
    }
    WinReleasePS(hps);

    // A zero width means that no text of this kind was measured. It must stay zero, because the
    // blocks below skip the message for it; a widest text of 80 becomes 85.
    if (cxMajor)
        cxMajor += 5;
    if (cxMinor)
        cxMinor += 5;

    if (cxMajor) {
        if (!WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(cxMajor, cyTab),
                        MPFROMSHORT(BKA_MAJORTAB))) {
            errRC(habNB, "BKM_SETDIMENSIONS(MAJOR)");
            fFailed = TRUE;
        }
    }
    if (!fFailed && cxMinor) {
        if (!WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(cxMinor, cyTab),
                        MPFROMSHORT(BKA_MINORTAB)))
            errRC(habNB, "BKM_SETDIMENSIONS(MINOR)");
    }
    // Square buttons of three quarters of the tab height, rounded down: 25 gives 75 / 4 = 18.
    cyButton = (3 * cyTab) / 4;
    rc = LONGFROMMR(WinSendMsg(hwndNB, BKM_SETDIMENSIONS, MPFROM2SHORT(cyButton, cyButton),
                               MPFROMSHORT(BKA_PAGEBUTTON)));
    if (!rc)
        errRC(habNB, "BKM_SETDIMENSIONS(BKA_PAGE_BUTTONS)");
    return rc;
}

// Appends the page of row i, which must be below cNbPages as it isn't checked. BKA_LAST makes the
// page order follow the order of the calls. The result is nonzero only if all four messages
// succeeded.
ULONG InsertNBPage(HWND hwndNB, ULONG i)
{
    HAB habNB = WinQueryAnchorBlock(hwndNB);
    const NotebookPageDef *pRow = &nbpage[i];
    ULONG ulPageId;
    ULONG rc;

    ulPageId = LONGFROMMR(
        WinSendMsg(hwndNB, BKM_INSERTPAGE, MPVOID,
                   MPFROM2SHORT(pRow->usTabKind | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
    if (!ulPageId) {
        errRC(habNB, "BKM_INSERTPAGE");
        return 0;
    }
    // The page keeps the address of the row, not a copy. SetNBPage casts it back, so the row must
    // outlive the notebook, as the global table does.
    if (!WinSendMsg(hwndNB, BKM_SETPAGEDATA, MPFROMLONG(ulPageId), MPFROMP(pRow))) {
        errRC(habNB, "BKM_SETPAGEDATA");
        return 0;
    }
    if (!WinSendMsg(hwndNB, BKM_SETSTATUSLINETEXT, MPFROMLONG(ulPageId),
                    MPFROMP(pRow->pszStatusText))) {
        errRC(habNB, "BKM_SETSTATUSLINETEXT");
        return 0;
    }
    rc = LONGFROMMR(
        WinSendMsg(hwndNB, BKM_SETTABTEXT, MPFROMLONG(ulPageId), MPFROMP(pRow->pszTabText)));
    if (!rc) {
        errRC(habNB, "BKM_SETTABTEXT");
        return 0;
    }
    return rc;
}

HWND SetNBPage(HWND hwndClientNB, PPAGESELECTNOTIFY ppsn)
{
    MRESULT mr;
    HWND hwndPage;

    mr = WinSendMsg(ppsn->hwndBook, BKM_QUERYPAGEDATA, MPFROMLONG(ppsn->ulPageIdNew), MPVOID);
    if (!mr)
        return 0;
    // Has to come before the cast: the error value is nonzero and would otherwise pass as a row
    // address.
    if (IsInvalid(mr)) {
        err("SetNBPage BKM_QUERYPAGEDATA Invalid page id");
        return 0;
    }
    const NotebookPageDef *pRow = (const NotebookPageDef *)PVOIDFROMMR(mr);

    mr = WinSendMsg(ppsn->hwndBook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(ppsn->ulPageIdNew), MPVOID);
    if (IsInvalid(mr)) {
        err("SetNBPage BKM_QUERYPAGEWINDOWHWND Invalid page specified");
        return 0;
    }
    hwndPage = (HWND)LONGFROMMR(mr);
    if (hwndPage)
        return hwndPage; /* loaded once, lives until the program ends */
    return LoadAndAssociate(hwndClientNB, pRow, ppsn);
}

HWND LoadAndAssociate(HWND hwndClientNB, const NotebookPageDef *pRow, PPAGESELECTNOTIFY ppsn)
{
    HAB habNB = WinQueryAnchorBlock(hwndClientNB);
    HWND hwndDlg;
    CHAR szBuffer[260];
    ERRORID errid;

    // Module handle 0 takes the dialog template from the program's own resources.
    hwndDlg = WinLoadDlg(hwndClientNB, hwndClientNB, pRow->pfnDlgProc, 0, pRow->ulDlgId, NULL);
    if (!hwndDlg) {
        errRC(habNB, "LoadAndAssociate WinLoadDlg");
        return 0;
    }
    if (!WinSendMsg(ppsn->hwndBook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(ppsn->ulPageIdNew),
                    MPFROMHWND(hwndDlg))) {
        /* the code of the failed message, before the destroy clears it */
        errid = WinGetLastError(habNB);
        // Without this the dialog would remain as a child of the client with no page owning it.
        WinDestroyWindow(hwndDlg);
        // ERRORIDERROR keeps the low 16 bits and drops the severity: 0x00081001 is logged as
        // RC(1001).
        snprintf(szBuffer, sizeof(szBuffer), "BKM_SETPAGEWINDOWHWND RC(%X)",
                 (unsigned)ERRORIDERROR(errid));
        err(szBuffer);
        return 0;
    }
    return hwndDlg;
}

ULONG TurnToFirstPage(HWND hwndClientNB)
{
    HAB habNB = WinQueryAnchorBlock(hwndClientNB);
    HWND hwndNB = WinWindowFromID(hwndClientNB, ID_NOTEBOOK);
    MRESULT mr;
    ULONG ulPageId;
    ULONG rc;

    mr = WinSendMsg(hwndNB, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR));
    if (IsInvalid(mr)) {
        err("TurnToFirstPage BKM_QUERYPAGEID Invalid page specified");
        return 0;
    }
    ulPageId = LONGFROMMR(mr);
    if (!ulPageId) {
        errRC(habNB, "TurnToFirstPage BKM_QUERYPAGEID");
        return 0;
    }
    rc = LONGFROMMR(WinSendMsg(hwndNB, BKM_TURNTOPAGE, MPFROMLONG(ulPageId), MPVOID));
    if (!rc) {
        errRC(habNB, "TurnToFirstPage BKM_TURNTOPAGE");
        return 0;
    }
    return rc;
}
