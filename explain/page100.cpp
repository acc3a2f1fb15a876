/* CONFIG.SYS page: the statements of the boot drive's CONFIG.SYS, read
 * once when the page is first shown, and what a double-clicked one does. */
#include "explain/configsys.h"

#include "explain/helptext.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <stdio.h>
#include <stdlib.h>

// Runs the CONFIG.SYS page. WM_INITDLG looks up the windows, sets the MLE's font and the list's
// columns, and then has refreshContainerPage100 read the file into rows; a double click goes to
// ExplainPage100, which shows the text for the selected row. The window handles, reader and line
// buffer are file-wide, so the code serves one open page at a time. The 1792 bytes checked here
// are four texts of 260 and one of 752.
static_assert(offsetof(CONFIGRECORD, pszLine) - sizeof(MINIRECORDCORE) == 1792,
              "a CONFIG.SYS row: 1792 bytes of text, then the five pointers");

#define S_LB (CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR)

// The offsets lead to the pointers and not to the arrays, because a CFA_STRING column expects the
// address of its string in the record.
static const ColumnDef acdPage100[] = {
    {"#", CFA_STRING | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR, CFA_CENTER,
     (ULONG)offsetof(CONFIGRECORD, pszLine)},
    {"Statement", S_LB, CFA_CENTER, (ULONG)offsetof(CONFIGRECORD, pszStatement)},
    {"Statement 2", S_LB, CFA_CENTER, (ULONG)offsetof(CONFIGRECORD, pszStatement2)},
    {"", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_CENTER,
     (ULONG)offsetof(CONFIGRECORD, pszEquals)},
    {"Value", CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR, CFA_LEFT,
     (ULONG)offsetof(CONFIGRECORD, pszValue)},
};
// Divided by ulSizeCoin0 this gives the number of columns, so a new column needs no other count
// changed.
static const ULONG ulSizeCoin = sizeof(acdPage100);
static const ULONG ulSizeCoin0 = sizeof(acdPage100[0]);

#define LAST_LEFT_COLUMN 3
#define SPLITBAR_X       400

HWND hwndMLE, hwndST1_NBS100;
PCONFIGRECORD pusrrec100, pusrrecA_100;
static PFONTMETRICS pfmPage100;
static LONG lFontPage100;
static CONFIGREADER crPage100;
// ConfigReadLine needs room for a whole piece and its terminator, 749 + 1 bytes.
static CHAR szLinePage100[CONFIG_PIECE + 1];

// Adds rows without removing earlier ones, so a second call on the same page would list the
// statements twice.
void refreshContainerPage100(HWND hwndDialog)
{
    HWND hwndCnr;
    CHAR szFile[32];
    HFILE hf;
    ULONG ulAction, ulLine;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE100);
    ConfigFileName(szFile, sizeof(szFile));
    if (DosOpen(szFile, &hf, &ulAction, 0, FILE_NORMAL,
                OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR) {
        ErrorBox("Config.sys not found !");
    } else {
        ConfigReaderInit(&crPage100, hf);
        ulLine = 0;
        while (ConfigReadLine(&crPage100, szLinePage100)) {
            // Counted before the test for a row, so blank lines keep the numbering in step with
            // the file. Pieces are what is counted: a line of 800 characters comes as two and
            // takes two numbers.
            ulLine++;
            if (!ConfigLineHasRow(szLinePage100))
                continue;
            pusrrec100 = (PCONFIGRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(CONFIGRECORD));
            if (!pusrrec100)
                continue;
            ConfigSplitLine(szLinePage100, ulLine, pusrrec100);
            // The columns show what these pointers lead to, so they must be set before the row is
            // inserted.
            pusrrec100->pszLine = pusrrec100->szLine;
            pusrrec100->pszStatement = pusrrec100->szStatement;
            pusrrec100->pszStatement2 = pusrrec100->szStatement2;
            pusrrec100->pszEquals = pusrrec100->szEquals;
            pusrrec100->pszValue = pusrrec100->szValue;
            InsertRecord(hwndCnr, pusrrec100);
        }
        DosClose(hf);
    }
    InvalidateAllRecords(hwndCnr);
    WinSetWindowText(hwndST1_NBS100, "double click on an entry to explain");
}

static void ExplainPage100(HWND hwndDialog)
{
    ULONG idHelp;
    CHAR szTrace[LOG_LINE_SIZE];

    err("Clicked on container");
    pusrrecA_100 = (PCONFIGRECORD)PVOIDFROMMR(
        WinSendDlgItemMsg(hwndDialog, ID_CNR_PAGE100, CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST),
                          MPFROMSHORT(CRA_SELECTED)));
    if (!pusrrecA_100)
        return;
    // Emptied before the look-up, so a statement without a text leaves the MLE blank instead of
    // showing the previous explanation.
    EmptyMle(hwndMLE);
    idHelp =
        ConfigHelpId(pusrrecA_100->szStatement, pusrrecA_100->szStatement2, pusrrecA_100->szValue);
    snprintf(szTrace, sizeof(szTrace), "Zeile %.200s: Text %u", pusrrecA_100->szLine,
             (unsigned)idHelp);
    err(szTrace);
    if (idHelp)
        fShowHelpText(hwndMLE, idHelp);
}

/* With a new size the list takes the upper half, the MLE the rest above the status text. */
static void PlacePage100(HWND hwndDialog, PSWP pswp)
{
    LONG cx, cy;

    // A mere move or a size of zero leaves the controls as they are.
    if (!(pswp->fl & SWP_SIZE) || pswp->cx == 0 || pswp->cy == 0)
        return;
    cx = pswp->cx;
    cy = pswp->cy;
    // Coordinates count from the bottom: with cy = 400 the list covers 220 to 400 and the MLE 30
    // to 200.
    WinSetWindowPos(WinWindowFromID(hwndDialog, ID_CNR_PAGE100), HWND_TOP, 10, cy / 2 + 20, cx - 20,
                    cy / 2 - 20, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetWindowPos(hwndMLE, HWND_TOP, 10, 30, cx - 20, cy / 2 - 30,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

KORVEX_DLGPROC(wpPage100)
{
    switch (msg) {
    case WM_INITDLG:
        // Both handles are needed further down: the font goes to the MLE, and the refresh writes
        // to the status text.
        hwndMLE = WinWindowFromID(hwnd, ID_MLE_PAGE100);
        hwndST1_NBS100 = WinWindowFromID(hwnd, ID_STATUS_PAGE100);
        err("fonts holen");
        if (fGetFonts(hwndMLE, &pfmPage100, &lFontPage100)) {
            err("fonts auf MLE setzen");
            fSetMleFont(hwndMLE, lFontPage100, pfmPage100);
        }
        initContainerColumns(WinWindowFromID(hwnd, ID_CNR_PAGE100), acdPage100,
                             ulSizeCoin / ulSizeCoin0, "CONFIG.SYS", LAST_LEFT_COLUMN, SPLITBAR_X);
        InvalidateAllRecords(WinWindowFromID(hwnd, ID_CNR_PAGE100));
        refreshContainerPage100(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS: PlacePage100(hwnd, (PSWP)PVOIDFROMMP(mp1)); return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_CNR_PAGE100 && SHORT2FROMMP(mp1) == CN_ENTER)
            ExplainPage100(hwnd);
        return (MRESULT)0;

    case WM_DESTROY:
        // The list stays allocated as long as the page; free accepts the NULL left when no fonts
        // were found.
        free(pfmPage100);
        pfmPage100 = NULL;
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
