/* Semaphores page: one row per named semaphore of the system. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

#include <stdio.h>

// Fills, refreshes and logs a container of named semaphores. A refresh empties the container,
// takes a snapshot, turns its entries into records and frees it again, so a record has to hold its
// own text. LogPage5 reads only the container and therefore writes what the last refresh found.
// SnapshotPageProc gets both functions as callbacks.
void FillSemaphoreRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSSEM pSem;
    PSEMRECORD prec;
    // Room for "\S", a name of up to sizeof(prec->szName) characters and the closing zero: 2 + n +
    // 1.
    CHAR szName[sizeof(prec->szName) + 3];

    for (pSem = FirstSem(pSnap); pSem; pSem = NextSem(pSem)) {
        prec = (PSEMRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(SEMRECORD));
        if (!prec)
            continue;
        snprintf(prec->szFlags, sizeof(prec->szFlags), "%04X", (unsigned)pSem->bFlags);
        snprintf(prec->szIndex, sizeof(prec->szIndex), "%04X", (unsigned)pSem->ulIndex);
        // The precision ends the read after that many characters even where no zero has come;
        // CopyName then fits the longer text to the record.
        snprintf(szName, sizeof(szName), "\\S%.*s", (int)sizeof(prec->szName), QPS_SEMNAME(pSem));
        CopyName(prec->szName, sizeof(prec->szName), szName);
        prec->pszFlags = prec->szFlags;
        prec->pszIndex = prec->szIndex;
        prec->pszName = prec->szName;
        prec->cRefs = pSem->cRefs;
        prec->cRequests = pSem->cRequests;
        InsertRecord(hwndCnr, prec);
    }
}

void refreshContainerPage5(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE5);
    RemoveAllRecords(hwndCnr);
    pSnap = TakeSnapshot();
    FillSemaphoreRows(hwndCnr, pSnap);
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

void LogPage5(HWND hwndDialog)
{
    HWND hwndCnr;
    PSEMRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE5);
    LogBlockHead("Semaphores", "Name \t\t\t\t Index Flags Reference Request\n");
    for (prec = (PSEMRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PSEMRECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-30s %6s %6s %6u %6u", prec->szName, prec->szIndex, prec->szFlags,
                  (unsigned)prec->cRefs, (unsigned)prec->cRequests);
}

KORVEX_DLGPROC(wpPage5)
{
    return SnapshotPageProc(hwnd, msg, mp1, mp2, ID_CNR_PAGE5, 5, refreshContainerPage5, LogPage5);
}
