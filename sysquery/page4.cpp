/* References page: for each module, one row per module it references. */
#include "sysquery/procpages.h"

#include "base/pages.h"
#include "sysquery/snapshot.h"

// Shows which modules each loaded module refers to, from one system snapshot. The snapshot stores
// references as handles, so each is looked up among the modules of that same snapshot to get a
// name. A module with three references gives three rows, and one without references gives none. A
// handle that is not found still gets its row, but no reference text is filled in.
void FillReferenceRows(HWND hwndCnr, PVOID pSnap)
{
    PQPSMODULE pMod, pRef;
    PREFRECORD prec;
    ULONG i;

    for (pMod = FirstModule(pSnap); pMod; pMod = NextModule(pMod)) {
        for (i = 0; i < pMod->cRefs; i++) {
            prec = (PREFRECORD)AllocRecord(hwndCnr, CB_PAGEDATA(REFRECORD));
            if (!prec)
                continue;
            /* the module's name on its first row only */
            if (i == 0)
                CopyName(prec->szModule, sizeof(prec->szModule), ModuleName(pMod));
            prec->pszModule = prec->szModule;
            pRef = ModuleByHandle(pSnap, QPS_MODREFS(pMod)[i]);
            if (pRef) {
                CopyName(prec->szReference, sizeof(prec->szReference), ModuleName(pRef));
                prec->pszReference = prec->szReference;
            }
            InsertRecord(hwndCnr, prec);
        }
    }
}

void refreshContainerPage4(HWND hwndDialog)
{
    HWND hwndCnr;
    PVOID pSnap;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE4);
    RemoveAllRecords(hwndCnr);
    // One snapshot serves both the module walk and the handle lookups, and is freed once the names
    // are copied.
    pSnap = TakeSnapshot();
    FillReferenceRows(hwndCnr, pSnap);
    FreeSnapshot(pSnap);
    InvalidateAllRecords(hwndCnr);
}

// Prints the rows as displayed, so the module name appears only on the first line of its group.
void LogPage4(HWND hwndDialog)
{
    HWND hwndCnr;
    PREFRECORD prec;

    hwndCnr = WinWindowFromID(hwndDialog, ID_CNR_PAGE4);
    LogBlockHead("References", "Module \t\t\t\t\t Reference\n");
    for (prec = (PREFRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PREFRECORD)QueryNextRecord(hwndCnr, prec))
        ReportRow("%-35s %-40s", prec->szModule, prec->szReference);
}

KORVEX_DLGPROC(wpPage4)
{
    return SnapshotPageProc(hwnd, msg, mp1, mp2, ID_CNR_PAGE4, 4, refreshContainerPage4, LogPage4);
}
