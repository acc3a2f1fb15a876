/* Shared memory page: one row per named shared memory object. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

#include <stdio.h>

// Shows the named shared memory objects of a snapshot as container rows and writes those rows to
// the log. Data goes one way: snapshot, record, container, log. Each refresh starts from an empty
// container, so no row is carried over, and LogPage6 takes no snapshot of its own.
void FillSharedMemRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSSHRMEM pShrMem;
    PSHMEMRECORD prec;

    for (pShrMem = FirstShrMem(pSnap); pShrMem; pShrMem = NextShrMem(pShrMem)) {
        prec = (PSHMEMRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(SHMEMRECORD));
        if (!prec)
            continue;
        snprintf(prec->szHandle, sizeof(prec->szHandle), "%04X", (unsigned)pShrMem->ulHandle);
        CopyName(prec->szName, sizeof(prec->szName), QPS_SHRMEMNAME(pShrMem));
        snprintf(prec->szSelector, sizeof(prec->szSelector), "%04X", (unsigned)pShrMem->ulSelector);
        // The pointers lead to the record's own buffers, not into the snapshot, which is gone when
        // the container paints the row.
        prec->pszHandle = prec->szHandle;
        prec->pszName = prec->szName;
        prec->pszSelector = prec->szSelector;
        prec->cRefs = pShrMem->cRefs;
        InsertRecord(hwndCnr, prec);
    }
}

void refreshContainerPage6(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE6);
    RemoveAllRecords(hwndCnr);
    pSnap = TakeSnapshot();
    FillSharedMemRows(hwndCnr, pSnap);
    // Only after the rows are filled: FillSharedMemRows walks the snapshot's entries in place.
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

void LogPage6(HWND hwndDialog)
{
    HWND hwndCnr;
    PSHMEMRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE6);
    LogBlockHead("Shared Memory", "Name \t\t\t\t Handle Selector Reference\n");
    for (prec = (PSHMEMRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PSHMEMRECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-30s %6s %6s %6u", prec->szName, prec->szHandle, prec->szSelector,
                  (unsigned)prec->cRefs);
}

KORVEX_DLGPROC(wpPage6)
{
    return SnapshotPageProc(hwnd, msg, mp1, mp2, ID_CNR_PAGE6, 6, refreshContainerPage6, LogPage6);
}
