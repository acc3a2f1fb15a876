/* Processes page: one row per process, with a split bar after the name and
 * a Kill button that ends the selected row's process. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

#include <stddef.h>
#include <stdio.h>

// Lists processes with their share of processor time, logs the rows and ends a selected process. A
// refresh takes one snapshot, and FillProcessRows goes through it twice: once for the totals of
// all threads, once to build the rows measured against them. Logging and killing work on the
// records in the container, so they see the state of the last refresh. The dialog procedure sets
// up the columns first, then fills the rows, and later maps the buttons to these functions.
#define S_L        (CFA_STRING | CFA_LEFT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
#define U_R        (CFA_ULONG | CFA_RIGHT | CFA_HORZSEPARATOR | CFA_SEPARATOR)
// Drops only the vertical line and keeps type, alignment and horizontal line; used for the last
// column of each pane.
#define LAST(fl)   ((fl) & ~CFA_SEPARATOR)
// The container reads a field at this offset in every record. For a CFA_STRING column that field
// must be a pointer to text, which is why the records have a psz member beside each sz buffer.
#define COL(field) ((ULONG)offsetof(PROCRECORD, field))

/* "Name" has no line after it: the split bar follows it */
static const ColumnDef acdProcesses[] = {
    {"Name", LAST(S_L), CFA_CENTER, COL(pszName)},
    {"CPU ", S_L, CFA_CENTER, COL(pszCpu)},
    {"User time ", S_L, CFA_CENTER, COL(pszUserTime)},
    {"Threads", U_R, CFA_CENTER, COL(cThreads)},
    {"ID", U_R, CFA_CENTER, COL(pid)},
    {"Parent ID", U_R, CFA_CENTER, COL(ppid)},
    {"Type", U_R, CFA_CENTER, COL(type)},
    {"Status", U_R, CFA_CENTER, COL(status)},
    {"Session ID", U_R, CFA_CENTER, COL(sessionId)},
    {"Handle", S_L, CFA_CENTER, COL(pszHandle)},
    {"16-Bit Sem", U_R, CFA_CENTER, COL(c16Sem)},
    {"DLLs", U_R, CFA_CENTER, COL(cDlls)},
    {"SharedMems", LAST(U_R), CFA_CENTER, COL(cShrMem)},
};
static const char szTitleProcesses[] = "Processes";

// Hands out the static table and title, not copies: both stay valid after the return and must not
// be freed.
const ColumnDef *QueryProcessColumns(PULONG pcColumns, PCSZ *ppszTitle)
{
    *pcColumns = sizeof(acdProcesses) / sizeof(acdProcesses[0]);
    *ppszTitle = szTitleProcesses;
    return acdProcesses;
}

// Writes both shares as percentages with two decimals. With 30 system and 50 user ticks of 100 and
// 100 in all, the CPU share is 80 * 100 / 200 = "40.00 %" and the user share 50 * 100 / 100 =
// "50.00 %". A total of 0 gives 0.00 instead of a division by zero.
void FormatShares(ULONGLONG ullSys, ULONGLONG ullUser, ULONGLONG ullSysAll, ULONGLONG ullUserAll,
                  PSZ pszCpu, size_t cbCpu, PSZ pszUserTime, size_t cbUserTime)
{
    double dCpu, dUser;

    /* "CPU ": system and user time together; "User time ": user time */
    dCpu = ullSysAll + ullUserAll ? (ullSys + ullUser) * 100.0 / (double)(ullSysAll + ullUserAll)
                                  : 0.0;
    dUser = ullUserAll ? ullUser * 100.0 / (double)ullUserAll : 0.0;
    snprintf(pszCpu, cbCpu, "%4.2f %%", dCpu);
    snprintf(pszUserTime, cbUserTime, "%4.2f %%", dUser);
}

void FillProcessRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSPROCESS pProc;
    PQPSTHREAD pThread;
    PQPSMODULE pMod;
    PPROCRECORD prec;
    ULONGLONG ullSysAll, ullUserAll, ullSys, ullUser;
    ULONG i;

    /* 64-bit sums: those of a busy machine's ticks pass 32 bits */
    ullSysAll = 0;
    ullUserAll = 0;
    // The totals must be complete before the first row is formatted, hence a pass of its own. They
    // come from the same snapshot as the rows, so numerator and denominator fit together.
    for (pProc = FirstProcess(pSnap); !IsEndOfProcesses(pProc); pProc = NextProcess(pProc)) {
        pThread = ProcessThreads(pProc);
        for (i = 0; i < pProc->cThreads; i++) {
            ullSysAll += pThread[i].ulSysTime;
            ullUserAll += pThread[i].ulUserTime;
        }
    }

    for (pProc = FirstProcess(pSnap); !IsEndOfProcesses(pProc); pProc = NextProcess(pProc)) {
        prec = (PPROCRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(PROCRECORD));
        if (!prec)
            continue;
        ullSys = 0;
        ullUser = 0;
        pThread = ProcessThreads(pProc);
        for (i = 0; i < pProc->cThreads; i++) {
            ullSys += pThread[i].ulSysTime;
            ullUser += pThread[i].ulUserTime;
        }
        FormatShares(ullSys, ullUser, ullSysAll, ullUserAll, prec->szCpu, sizeof(prec->szCpu),
                     prec->szUserTime, sizeof(prec->szUserTime));
        prec->cDlls = pProc->cLibs;
        prec->pid = pProc->pid;
        prec->ppid = pProc->ppid;
        prec->c16Sem = pProc->c16Sem;
        prec->sessionId = pProc->sessionId;
        prec->cShrMem = pProc->cShrMem;
        prec->status = pProc->ulStatus;
        prec->cThreads = pProc->cThreads;
        prec->type = pProc->ulType;
        snprintf(prec->szHandle, sizeof(prec->szHandle), "%04X", (unsigned)pProc->hModule);
        /* the program's module; without one (a kernel thread, a program
         * this user may not look into) the command name */
        pMod = ModuleByHandle(pSnap, pProc->hModule);
        // The module's name wins over the command name. When neither is there, both szName and
        // pszName stay as AllocRecord delivered them.
        if (pMod) {
            CopyName(prec->szName, sizeof(prec->szName), ModuleName(pMod));
            prec->pszName = prec->szName;
        } else if (pProc->pName) {
            CopyName(prec->szName, sizeof(prec->szName), (PCSZ)QPS_ADDR(pProc->pName));
            prec->pszName = prec->szName;
        }
        prec->pszHandle = prec->szHandle;
        prec->pszCpu = prec->szCpu;
        prec->pszUserTime = prec->szUserTime;
        InsertRecord(hwndCnr, prec);
    }
}

void refreshContainerPage7(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE7);
    RemoveAllRecords(hwndCnr);
    pSnap = TakeSnapshot();
    FillProcessRows(hwndCnr, pSnap);
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

void LogPage7(HWND hwndDialog)
{
    HWND hwndCnr;
    PPROCRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE7);
    LogBlockHead("Processes",
                 "Name \t\t\t\t CPU User Threads ID Parent Type Status Session Handle "
                 "16bitSem DLL's Sharedmem\n");
    // NULL asks for the first record; after that each record leads to the next until none is left.
    for (prec = (PPROCRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PPROCRECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-35s %6u %6u %6u %6u %6u %6s %6u %6u %6u %6u", prec->szName,
                  (unsigned)prec->pid, (unsigned)prec->ppid, (unsigned)prec->type,
                  (unsigned)prec->status, (unsigned)prec->sessionId, prec->szHandle,
                  (unsigned)prec->cThreads, (unsigned)prec->c16Sem, (unsigned)prec->cDlls,
                  (unsigned)prec->cShrMem);
}

void KillSelectedProcess(HWND hwndDialog)
{
    HWND hwndCnr;
    PPROCRECORD prec;
    CHAR szText[sizeof(prec->szName) + 4];

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE7);
    prec = (PPROCRECORD)PVOIDFROMMR(WinSendMsg(hwndCnr, CM_QUERYRECORDEMPHASIS,
                                               MPFROMLONG(CMA_FIRST), MPFROMSHORT(CRA_SELECTED)));
    // The container answers NULL when no row is selected and -1 when the query fails; neither may
    // be dereferenced.
    if (!prec || prec == (PPROCRECORD)-1)
        return;
    snprintf(szText, sizeof(szText), "%s ??", prec->szName);
    if (WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, szText, "Kill Process", 0,
                      MB_OKCANCEL | MB_ICONQUESTION) != MBID_OK)
        return;
    /* the row's whole 32-bit id: never another process; a failure stays silent */
    DosKillProcess(DKP_PROCESS, prec->pid);
    // Gives the process a second to end before the new snapshot, or its row could still be listed.
    // The dialog handles no messages meanwhile.
    DosSleep(1000);
    refreshContainerPage7(hwndDialog);
}

KORVEX_DLGPROC(wpPage7)
{
    const ColumnDef *pColumns;
    ULONG cColumns;
    PCSZ pszTitle;

    switch (msg) {
    case WM_INITDLG:
        pColumns = QueryProcessColumns(&cColumns, &pszTitle);
        // The 0 is the index of the last column left of the split bar, "Name". The columns have to
        // exist before the refresh below inserts rows.
        initContainerColumns(WinWindowFromID(hwnd, ID_CNR_PAGE7), pColumns, cColumns, pszTitle, 0,
                             SPLITBAR_PAGE7);
        refreshContainerPage7(hwnd);
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        PlaceContainer(hwnd, ID_CNR_PAGE7, (PSWP)PVOIDFROMMP(mp1), 10, 50, 50, 65);
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE7: LogPage7(hwnd); break;
        case ID_KILL_PAGE7: KillSelectedProcess(hwnd); break;
        case ID_REFRESH_PAGE7: refreshContainerPage7(hwnd); break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
