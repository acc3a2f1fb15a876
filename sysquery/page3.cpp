/* Modules page: one row per loaded module. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

#include <stdio.h>

// Lists the loaded modules of one system snapshot. A refresh empties the container, takes a
// snapshot, turns each module into a record and frees the snapshot again; logging later reads
// those records and not the system. SnapshotPageProc drives both through the functions handed to
// it. Names and counts are copied into the records, which is what allows the snapshot to be freed
// while the rows stay on the page.
void FillModuleRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSMODULE pMod;
    PMODULERECORD prec;

    for (pMod = FirstModule(pSnap); pMod; pMod = NextModule(pMod)) {
        prec = (PMODULERECORD)AllocRecord(hwndCnr, CB_PAGEDATA(MODULERECORD));
        if (!prec)
            continue;
        snprintf(prec->szHandle, sizeof(prec->szHandle), "%04X", (unsigned)pMod->hModule);
        CopyName(prec->szName, sizeof(prec->szName), ModuleName(pMod));
        if (pMod->usType == 0)
            snprintf(prec->szType, sizeof(prec->szType), "16 Bit");
        else if (pMod->usType == 1)
            snprintf(prec->szType, sizeof(prec->szType), "32 Bit");
        else if (pMod->usType == QPS_MOD64)
            snprintf(prec->szType, sizeof(prec->szType), "64 Bit");
        prec->pszHandle = prec->szHandle;
        prec->pszName = prec->szName;
        prec->pszType = prec->szType;
        prec->cRefs = pMod->cRefs;
        prec->cSegs = pMod->cSegs;
        InsertRecord(hwndCnr, prec);
    }
}

void refreshContainerPage3(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE3);
    RemoveAllRecords(hwndCnr);
    pSnap = TakeSnapshot();
    FillModuleRows(hwndCnr, pSnap);
    // Must follow the filling, which walks the snapshot's own module entries.
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

// Needs no snapshot: the records hold all that is printed.
void LogPage3(HWND hwndDialog)
{
    HWND hwndCnr;
    PMODULERECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE3);
    LogBlockHead("Modules", "Name \t\t\t\t Handle Type Reference Segments\n");
    for (prec = (PMODULERECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PMODULERECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-40s %6s %6u %6u", prec->szName, prec->szType, (unsigned)prec->cRefs,
                  (unsigned)prec->cSegs);
}

KORVEX_DLGPROC(wpPage3)
{
    return SnapshotPageProc(hwnd, msg, mp1, mp2, ID_CNR_PAGE3, 3, refreshContainerPage3, LogPage3);
}
