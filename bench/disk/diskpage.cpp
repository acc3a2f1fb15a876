/* The disk pages' shared steps. */
#include "bench/disk/diskpage.h"

#include <stdio.h>

// Guards, feeds and winds up the disk benchmark workers. A page's Calc command goes through
// DiskCalc, which starts a worker only while all four running flags are clear. The worker brackets
// its work with DiskWorkerBegin and DiskWorkerEnd, and in between reads the chosen drive and
// allocates, fills and inserts its rows. A worker that ended without DiskWorkerEnd would leave its
// flag set and every disk page refusing.
BOOL DiskWorkerRunning(void)
{
    return bThread12Running.load() || bThread12_1Running.load() || bThread12_2Running.load() ||
           bThread12_3Running.load();
}

BOOL DiskCalc(std::atomic<int> *pbRunning, TID *ptidThread, HWND *phwndPage,
              void (*pfnWorker)(void *), HWND hwndPage)
{
    if (DiskWorkerRunning()) {
        ErrorBox("%s", BENCH_CALC_REFUSED);
        return FALSE;
    }
    return BenchStartWorker(pbRunning, ptidThread, phwndPage, pfnWorker, hwndPage);
}

BOOL DiskLogAllowed(PCSZ pszRefused)
{
    if (!DiskWorkerRunning())
        return TRUE;
    ErrorBox("%s", pszRefused);
    return FALSE;
}

void FillDriveCombo(HWND hwndCombo)
{
    ULONG ulCurrent = 0, ulMap = 0;
    CHAR szDrive[3];
    int i;

    DosQueryCurrentDisk(&ulCurrent, &ulMap);
    for (i = 2; i < 26; i++) {
        // Bit 0 of the map stands for A:, so a map of 0x0C has bits 2 and 3 set and yields C: and
        // D:.
        if (!(ulMap & (1UL << i)))
            continue;
        snprintf(szDrive, sizeof(szDrive), "%c:", 'A' + i);
        WinSendMsg(hwndCombo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(szDrive));
    }
}

CHAR QuerySelectedDrive(HWND hwndPage, ULONG idCombo)
{
    SHORT sItem;
    CHAR szDrive[3] = "";

    sItem = SHORT1FROMMR(
        WinSendDlgItemMsg(hwndPage, idCombo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), NULL));
    if (sItem == LIT_NONE)
        return 0;
    WinSendDlgItemMsg(hwndPage, idCombo, LM_QUERYITEMTEXT, MPFROM2SHORT(sItem, sizeof(szDrive)),
                      MPFROMP(szDrive));
    if (szDrive[0] < 'C' || szDrive[0] > 'Z')
        return 0;
    return szDrive[0];
}

void BenchFileName(CHAR chDrive, PSZ pszName, size_t cbName)
{
    snprintf(pszName, cbName, "%c:\\bench.tmp", chDrive);
}

APIRET CreateBenchFile(PCSZ pszName)
{
    HFILE hf;
    ULONG ulAction;
    APIRET rc;

    // Testing for the name and creating the file in one call leaves no gap in which another
    // program could put its own file there.
    rc = DosOpen(pszName, &hf, &ulAction, 0, FILE_NORMAL,
                 OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                 OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, NULL);
    if (rc == NO_ERROR)
        DosClose(hf);
    return rc;
}

void DiskPlaceContainer(HWND hwndPage, ULONG idContainer, PSWP pswp)
{
    PlaceContainer(hwndPage, idContainer, pswp, 10, 50, 50, 65);
}

PVOID DiskAllocRecord(HAB habWorker, HWND hwndPage, ULONG idContainer, ULONG cbData)
{
    PVOID p;

    p = PVOIDFROMMR(WinSendDlgItemMsg(hwndPage, idContainer, CM_ALLOCRECORD, MPFROMLONG(cbData),
                                      MPFROMLONG(1)));
    if (!p)
        errRC(habWorker, "CM_ALLOCRECORD");
    return p;
}

void DiskInsertRecord(HWND hwndPage, ULONG idContainer, PVOID pRecord)
{
    WinSendDlgItemMsg(hwndPage, idContainer, CM_INSERTRECORD, MPFROMP(pRecord), MPFROMP(&recins));
    WinSendDlgItemMsg(hwndPage, idContainer, CM_INVALIDATERECORD, NULL,
                      MPFROM2SHORT(0, CMA_NOREPOSITION));
}

void DiskFreeRecord(HWND hwndPage, ULONG idContainer, PVOID pRecord)
{
    // The message takes an array of record pointers; the address of the parameter serves as an
    // array of one.
    if (pRecord)
        WinSendDlgItemMsg(hwndPage, idContainer, CM_FREERECORD, MPFROMP(&pRecord), MPFROMSHORT(1));
}

void DiskWorkerBegin(DISKWORKER *pdw)
{
    pdw->hab = WinInitialize(0);
    // The thread needs a message queue before it can send window messages, as the row and combo
    // box helpers do.
    pdw->hmq = WinCreateMsgQueue(pdw->hab, 0);
}

void DiskWorkerEnd(DISKWORKER *pdw, HWND *phwndPage, std::atomic<int> *pbRunning)
{
    *phwndPage = NULLHANDLE;
    // Cleared after the window handle: once the flag is 0 a new worker may start, and a later
    // reset could wipe the handle stored for it.
    pbRunning->store(0);
    if (pdw->hmq)
        WinDestroyMsgQueue(pdw->hmq);
    if (pdw->hab)
        WinTerminate(pdw->hab);
}

double ElapsedSeconds(const ExactTime *ptStart, const ExactTime *ptEnd)
{
    ULONGLONG ullStart = ((ULONGLONG)ptStart->ulHi << 32) | ptStart->ulLo;
    ULONGLONG ullEnd = ((ULONGLONG)ptEnd->ulHi << 32) | ptEnd->ulLo;

    if (ptEnd->ulFreq == 0)
        return 0.0;
    // The unsigned difference is read as signed, so an end before the start gives negative seconds
    // and not a huge value. From hi 0, lo 4294967290 to hi 1, lo 4 is 10 ticks, or 0.01 s at 1000
    // ticks a second.
    return (double)(long long)(ullEnd - ullStart) / ptEnd->ulFreq;
}

void FormatRate(PSZ pszCell, size_t cbCell, PCSZ pszFormat, double dDividend, double dDivisor)
{
    if (dDivisor > 0.0)
        snprintf(pszCell, cbCell, pszFormat, dDividend / dDivisor);
    else
        snprintf(pszCell, cbCell, "%s", DISK_NOT_MEASURED);
}
