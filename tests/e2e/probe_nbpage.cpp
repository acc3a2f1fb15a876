// A page table for korvex-errprobe: the real main with a first page whose
// dialog template does not exist, so its load fails and the error log (with
// the switch) gets "LoadAndAssociate WinLoadDlg RC(...)".
#include "shell/shell.h"
#include "base/pages.h"

const NotebookPageDef nbpage[] = {
    {wpPage0, "Probe", "Probe", 64999, 0, 0, BKA_MAJOR, 0},
    {wpPage1000, "About", "About", 60000, 0, 0, BKA_MAJOR, 0},
};

const ULONG cNbPages = sizeof(nbpage) / sizeof(nbpage[0]);
