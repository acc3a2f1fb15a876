/* Threads page: one row per thread, grouped by process. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

#include <stdio.h>

// Lists each thread of a snapshot with its state, priority and times, and logs the rows. The outer
// loop goes over the processes and the inner one over their threads, which makes the groups. Only
// the first row of a group carries the process id, so a later row belongs to a process by its
// position alone and the order of the records must be kept. A state without a name here shows as
// empty text.
PCSZ ThreadStateName(ULONG ulState)
{
    switch (ulState) {
    case QPS_READY: return "ready";
    case QPS_BLOCKED: return "blocked";
    case QPS_RUNNING: return "running";
    }
    return "";
}

void FillThreadRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSPROCESS pProc;
    PQPSTHREAD pThread;
    PTHREADRECORD prec;
    ULONG i;

    for (pProc = FirstProcess(pSnap); !IsEndOfProcesses(pProc); pProc = NextProcess(pProc)) {
        pThread = ProcessThreads(pProc);
        // A process with no threads gets no row. The threads lie in an array, so the index reaches
        // each of them directly.
        for (i = 0; i < pProc->cThreads; i++) {
            prec = (PTHREADRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(THREADRECORD));
            if (!prec)
                continue;
            /* the process id on its first thread's row only */
            if (i == 0)
                snprintf(prec->szPid, sizeof(prec->szPid), "%u", (unsigned)pProc->pid);
            snprintf(prec->szState, sizeof(prec->szState), "%s",
                     ThreadStateName(pThread[i].bState));
            prec->pszPid = prec->szPid;
            prec->pszState = prec->szState;
            prec->blockId = pThread[i].ulBlockId;
            prec->threadPriority = pThread[i].ulPriority;
            prec->slot = pThread[i].ulSlot;
            // The times are the raw counts of this one thread, not percentages as on the processes
            // page.
            prec->sysTime = pThread[i].ulSysTime;
            prec->tid = pThread[i].tid;
            prec->recType = pThread[i].ulRecType;
            prec->userTime = pThread[i].ulUserTime;
            InsertRecord(hwndCnr, prec);
        }
    }
}

void refreshContainerPage8(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE8);
    RemoveAllRecords(hwndCnr);
    pSnap = TakeSnapshot();
    FillThreadRows(hwndCnr, pSnap);
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

void LogPage8(HWND hwndDialog)
{
    HWND hwndCnr;
    PTHREADRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE8);
    LogBlockHead("Threads", "PID \tType TID Slot BlockID Priority SysTime UserTime State\n");
    // Rows are written in container order, which keeps a thread below the row with its process id;
    // the fixed width of the empty id keeps the columns aligned.
    for (prec = (PTHREADRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PTHREADRECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-5s %5u %5u %5u %12u %5u %5u %5u %9s", prec->szPid, (unsigned)prec->recType,
                  (unsigned)prec->tid, (unsigned)prec->slot, (unsigned)prec->blockId,
                  (unsigned)prec->threadPriority, (unsigned)prec->sysTime, (unsigned)prec->userTime,
                  prec->szState);
    // Comes once, after the last row, and also when the container is empty.
    LogClosingLine();
}

KORVEX_DLGPROC(wpPage8)
{
    return SnapshotPageProc(hwnd, msg, mp1, mp2, ID_CNR_PAGE8, 8, refreshContainerPage8, LogPage8);
}
