/* Workplace Shell classes page: every registered class with its module,
 * deregistration on confirmation, an explanation text on a double click. */
#include "explain/page10_2.h"

#include "explain/helptext.h"
#include "base/korvex.h"
#include "base/pages.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Runs the page of registered Workplace Shell classes. refreshContainerPage10_2 asks for the class
// list, copies its names into container rows and keeps the list itself in the dialog's window
// word, from which FreeClassList releases it at the next refresh or on WM_DESTROY. The buttons log
// the rows, deregister the selected class or refresh; a double click looks the class up with
// ClassHelpId and shows its text in the MLE. The row pointers are file-wide, but each action sets
// the one it uses before reading it.
typedef struct _CLASSHELPDEF {
    PCSZ pszClass;
    ULONG idHelp;
} CLASSHELPDEF;

// Names are in upper case because ClassHelpId upper-cases its copy before comparing. Whole names
// are compared, so the order is free and WPPROGRAM cannot be taken for WPPROGRAMFILE.
static const CLASSHELPDEF achClassHelp[] = {
    {"WPCLOCK", 400},         {"WPABSTRACT", 501}, {"WPBITMAP", 402},       {"WPCOLORPALETTE", 403},
    {"WPCOMMANDFILE", 404},   {"WPCOUNTRY", 405},  {"WPDATAFILE", 406},     {"WPDESKTOP", 407},
    {"WPDISK", 408},          {"WPDRIVES", 409},   {"WPFILESYSTEM", 410},   {"WPFOLDER", 411},
    {"WPFONTPALETTE", 412},   {"WPICON", 413},     {"WPJOB", 414},          {"WPKEYBOARD", 415},
    {"WPLAUNCHPAD", 416},     {"WPMET", 417},      {"WPMINWINVIEWER", 418}, {"WPMOUSE", 419},
    {"WPNETGRP", 420},        {"WPNETLINK", 421},  {"WPNETWORK", 422},      {"WPOBJECT", 523},
    {"WPPALETTE", 424},       {"WPPDR", 425},      {"WPPIF", 426},          {"WPPOINTER", 427},
    {"WPPORT", 428},          {"WPPOWER", 429},    {"WPPRINTER", 430},      {"WPPROGRAM", 431},
    {"WPPROGRAMFILE", 432},   {"WPQDR", 433},      {"WPROOTFOLDER", 434},   {"WPRPRINTER", 435},
    {"WPSCHEMEPALETTE", 436}, {"WPSERVER", 437},   {"WPSHADOW", 438},       {"WPSHAREDDIR", 439},
    {"WPSHREDDER", 440},      {"WPSOUND", 441},    {"WPSPECIALNEEDS", 442}, {"WPSPOOL", 443},
    {"WPSTARTUP", 444},       {"WPSYSTEM", 445},   {"WPTEMPLATES", 446},    {"WPTRANSIENT", 447},
    {"WPWINCONFIG", 448},
};

// 50 + 262 bytes of text and the two pointers, with no padding between them; changing a name's
// width means changing this sum.
static_assert(sizeof(WPSRECORD) - sizeof(MINIRECORDCORE) == 50 + 262 + 2 * sizeof(PSZ),
              "a class row: two names and their pointers");

// The first is the row being filled by a refresh, the second the row being logged, explained or
// deregistered.
PWPSRECORD pusrrec10_2, pusrrecA_10_2;
static PFONTMETRICS pfmPage10_2;
static LONG lFontPage10_2;
static CHAR fileBuffer[LOG_LINE_SIZE];

// Works on a copy, so the row keeps its spelling: "WPFolder" is compared as WPFOLDER and gives
// 411. A class without an entry gives 0.
ULONG ClassHelpId(PCSZ pszClassName)
{
    // As wide as the row's own name field, so a name taken from a row is never cut here.
    CHAR szClass[sizeof(((PWPSRECORD)0)->szClassName)];
    ULONG i;

    snprintf(szClass, sizeof(szClass), "%s", pszClassName);
    for (i = 0; szClass[i]; i++)
        szClass[i] = (CHAR)toupper((unsigned char)szClass[i]);
    for (i = 0; i < sizeof(achClassHelp) / sizeof(achClassHelp[0]); i++)
        if (strcmp(szClass, achClassHelp[i].pszClass) == 0)
            return achClassHelp[i].idHelp;
    return 0;
}

/* The class list is kept in window word 0 until the next refresh. */
static void FreeClassList(HWND hwndDialog)
{
    free(WinQueryWindowPtr(hwndDialog, QWL_USER));
    // Cleared so that the next refresh or WM_DESTROY does not free the same block again.
    WinSetWindowPtr(hwndDialog, QWL_USER, NULL);
}

void refreshContainerPage10_2(HWND hwndDialog)
{
    HWND hwndCnr;
    ULONG cbClasses;
    POBJCLASS pocFirst, poc;
    ULONG cClasses; /* whole: a registry may hold more than 65535 classes */
    CHAR szStatus[64];

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE10_2);
    // Rows, status text and old list all go before the new query, so a failed one leaves an empty
    // page and not outdated classes.
    RemoveAllRecords(hwndCnr);
    WinSetDlgItemText(hwndDialog, ID_STATUS_PAGE10_2, "");
    FreeClassList(hwndDialog);
    cClasses = 0;

    cbClasses = 0;
    pocFirst = NULL;
    // Without a buffer the call only reports in cbClasses how many bytes the list needs.
    if (!WinEnumObjectClasses(NULL, &cbClasses)) {
        WinMessageBox(HWND_DESKTOP, hwndDialog, "WinEnumObjectClasses failed!", NULL, 0,
                      MB_ENTER | MB_ERROR);
    } else if (cbClasses > 0) {
        pocFirst = (POBJCLASS)malloc(cbClasses);
        // Stored before the list is filled, so that FreeClassList finds the block even if the
        // second call fails.
        WinSetWindowPtr(hwndDialog, QWL_USER, pocFirst);
        /* no row from a list that was not filled (the registry may have grown meanwhile) */
        if (!pocFirst || !WinEnumObjectClasses(pocFirst, &cbClasses)) {
            err("WinEnumObjectClasses: Liste nicht gefuellt");
            WinMessageBox(HWND_DESKTOP, hwndDialog, "WinEnumObjectClasses failed!", NULL, 0,
                          MB_ENTER | MB_ERROR);
            // Only stops the loop below from running; the block still belongs to the window word
            // and is freed from there.
            pocFirst = NULL;
        }
    }

    for (poc = pocFirst; poc; poc = poc->pNext) {
        // Counted before the row is allocated, so the status line gives the registered classes
        // even if a row could not be made.
        cClasses++;
        pusrrec10_2 = (PWPSRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(WPSRECORD));
        if (!pusrrec10_2)
            continue;
        snprintf(pusrrec10_2->szClassName, sizeof(pusrrec10_2->szClassName), "%s",
                 poc->pszClassName);
        snprintf(pusrrec10_2->szModName, sizeof(pusrrec10_2->szModName), "%s", poc->pszModName);
        // The pointers lead to the row's own copies and not into the class list, so freeing the
        // list does not affect the rows.
        pusrrec10_2->pszClassName = pusrrec10_2->szClassName;
        pusrrec10_2->pszModName = pusrrec10_2->szModName;
        InsertRecord(hwndCnr, pusrrec10_2);
    }
    InvalidateAllRecords(hwndCnr);
    snprintf(szStatus, sizeof(szStatus), "Registered Classes : %u", (unsigned)cClasses);
    WinSetDlgItemText(hwndDialog, ID_STATUS_PAGE10_2, szStatus);
}

static void LogPage10_2(HWND hwndDialog)
{
    HWND hwndCnr;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE10_2);
    LogBlockHead("WPS", "Classname \t\t Module Name\n");
    // Starting from NULL gives the first row, and each further call the one after the row passed
    // in; the pointer is NULL again when the loop ends.
    for (pusrrecA_10_2 = (PWPSRECORD)QueryNextRecord(hwndCnr, NULL); pusrrecA_10_2;
         pusrrecA_10_2 = (PWPSRECORD)QueryNextRecord(hwndCnr, pusrrecA_10_2)) {
        /* a line longer than the log's 259 characters is cut there */
        if (snprintf(fileBuffer, sizeof(fileBuffer), "%-25s %-75s", pusrrecA_10_2->szClassName,
                     pusrrecA_10_2->szModName) >= (int)sizeof(fileBuffer))
            fileBuffer[sizeof(fileBuffer) - 1] = '\0';
        report(fileBuffer);
    }
}

// The first selected row, or NULL when none is selected, which both callers check before using it.
static PWPSRECORD SelectedClass(HWND hwndDialog)
{
    return (PWPSRECORD)PVOIDFROMMR(WinSendDlgItemMsg(hwndDialog, ID_CNR_PAGE10_2,
                                                     CM_QUERYRECORDEMPHASIS, MPFROMLONG(CMA_FIRST),
                                                     MPFROMSHORT(CRA_SELECTED)));
}

static void DeregisterPage10_2(HWND hwndDialog)
{
    CHAR szText[LOG_LINE_SIZE];
    BOOL rc;

    pusrrecA_10_2 = SelectedClass(hwndDialog);
    if (!pusrrecA_10_2)
        return;
    snprintf(szText, sizeof(szText), "Deregister Class %s ??", pusrrecA_10_2->szClassName);
    // Anything but OK, including closing the box, leaves the class registered.
    if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, "Classes", 0, MB_OKCANCEL | MB_WARNING) !=
        MBID_OK)
        return;
    rc = WinDeregisterObjectClass(pusrrecA_10_2->szClassName);
    if (rc) {
        // The refresh replaces the rows, so pusrrecA_10_2 must not be used after it; the function
        // returns at once.
        refreshContainerPage10_2(hwndDialog);
        return;
    }
    snprintf(szText, sizeof(szText), "Deregistration of class %s failed : RC=%d ",
             pusrrecA_10_2->szClassName, (int)rc);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, "Classes", 0, MB_OK | MB_WARNING);
}

static void ExplainPage10_2(HWND hwndDialog)
{
    HWND hwndMLE;
    ULONG idHelp;
    CHAR szTrace[LOG_LINE_SIZE];

    err("Clicked on container");
    pusrrecA_10_2 = SelectedClass(hwndDialog);
    if (!pusrrecA_10_2)
        return;
    hwndMLE = WinWindowFromID(hwndDialog, ID_MLE_PAGE10_2);
    // Done before the look-up, so a class without a text clears the explanation of the one before.
    EmptyMle(hwndMLE);
    idHelp = ClassHelpId(pusrrecA_10_2->szClassName);
    snprintf(szTrace, sizeof(szTrace), "Klasse %s, Text %u", pusrrecA_10_2->szClassName,
             (unsigned)idHelp);
    err(szTrace);
    if (idHelp)
        fShowHelpText(hwndMLE, idHelp);
}

/* With a new size the list takes the upper half, the MLE most of the rest. */
static void PlacePage10_2(HWND hwndDialog, PSWP pswp)
{
    LONG cx, cy;

    // Only a real change of size moves the controls; a plain move or a zero width or height is
    // passed over.
    if (!(pswp->fl & SWP_SIZE) || pswp->cx == 0 || pswp->cy == 0)
        return;
    cx = pswp->cx;
    cy = pswp->cy;
    // With cy = 400 the list covers 220 to 400, counted from the bottom, and the MLE 35 to 205,
    // which leaves a gap of 15 between them.
    WinSetWindowPos(WinWindowFromID(hwndDialog, ID_CNR_PAGE10_2), HWND_TOP, 10, cy / 2 + 20,
                    cx - 20, cy / 2 - 20, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetWindowPos(WinWindowFromID(hwndDialog, ID_MLE_PAGE10_2), HWND_TOP, 10, 35, cx - 20,
                    cy / 2 - 30, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
}

KORVEX_DLGPROC(wpPage10_2)
{
    HWND hwndMLE;

    switch (msg) {
    case WM_INITDLG:
        // The container has to be set up before the refresh puts rows into it.
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE10_2), 1002);
        refreshContainerPage10_2(hwnd);
        hwndMLE = WinWindowFromID(hwnd, ID_MLE_PAGE10_2);
        err("fonts holen");
        if (fGetFonts(hwndMLE, &pfmPage10_2, &lFontPage10_2)) {
            err("fonts auf MLE setzen");
            // Takes the list and index from fGetFonts; without a list the MLE keeps the font it
            // has.
            fSetMleFont(hwndMLE, lFontPage10_2, pfmPage10_2);
        }
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS: PlacePage10_2(hwnd, (PSWP)PVOIDFROMMP(mp1)); return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE10_2: LogPage10_2(hwnd); break;
        case ID_DEREGISTER_PAGE10_2: DeregisterPage10_2(hwnd); break;
        case ID_REFRESH_PAGE10_2: refreshContainerPage10_2(hwnd); break;
        }
        // Returned for other commands too, so none reaches WinDefDlgProc, which would dismiss the
        // dialog.
        return (MRESULT)0;

    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == ID_CNR_PAGE10_2 && SHORT2FROMMP(mp1) == CN_ENTER)
            ExplainPage10_2(hwnd);
        return (MRESULT)0;

    case WM_DESTROY:
        // The window word can still be read at this point, which makes this the last chance to
        // release the class list.
        FreeClassList(hwnd);
        free(pfmPage10_2);
        pfmPage10_2 = NULL;
        // Leaves the switch so that WinDefDlgProc still gets the message after the page's own
        // memory is released.
        break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
