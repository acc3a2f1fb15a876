/* Write-through and cache page: each buffer size gives one row, the time of
 * twenty create-write-close rounds with the file opened write-through and
 * then without, and the rates that follow. */
#include "bench/disk/page12_2.h"

#include "bench/common/benchclock.h"
#include "bench/disk/diskio.h"
#include "base/pages.h"

#include <stdio.h>

/* 30583, not 30720 */
const ULONG aulBufferSizes[CACHE_SIZES] = {128,   256,   512,   1024,  2048,  3000,  4096,  8192,
                                           12288, 16384, 20480, 24576, 28672, 30583, 32768, 36864,
                                           40960, 45056, 49152, 53248, 57344, 61440, 65535};

// The first points to the row being built by the worker, the second to the row being logged; each
// is set back to NULL when that work ends.
PCACHERECORD pusrrec12_2, pusrrecA_12_2;

static CHAR szLogLine12_2[LOG_LINE_SIZE];

// Fills two cells from one timed phase. For 2048 bytes and twenty rounds the amount is 40 KB, so
// 0.5 seconds give 80.00 KB/s. If the time is 0, the seconds cell still shows 0.00 s while
// FormatRate puts "n/a" in the rate cell.
void FormatCachePhase(ULONG ulSize, double dSeconds, PCSZ pszRateFormat, PSZ pszSeconds,
                      size_t cbSeconds, PSZ pszRate, size_t cbRate)
{
    snprintf(pszSeconds, cbSeconds, "%5.2f s", dSeconds);
    FormatRate(pszRate, cbRate, pszRateFormat, (double)ulSize * CACHE_REPEATS / 1024.0, dSeconds);
}

/* Twenty rounds of create (replacing the run's own file), write s bytes,
 * close; FALSE after the message of the first failure. */
static BOOL TimedRounds(PCSZ pszFile, PVOID pvBuffer, ULONG s, ULONG flMode, PCSZ pszOpenFailed,
                        double *pdSeconds)
{
    ExactTime tsStart, tsEnd;
    HFILE hf;
    ULONG ulAction, ulDone, r;
    APIRET rc;

    // The clock spans all rounds including open and close, so the rates contain the cost of
    // creating the file. With small buffers that cost weighs more than the data.
    xGetExactTime(&tsStart);
    for (r = 0; r < CACHE_REPEATS; r++) {
        // CacheRun has already made the file, so even the first round replaces one. Replacing cuts
        // the file to length 0, which keeps it from growing beyond one buffer.
        if (DosOpen(pszFile, &hf, &ulAction, 0, FILE_NORMAL,
                    OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS, flMode,
                    NULL) != NO_ERROR) {
            ErrorBox("%s", pszOpenFailed);
            return FALSE;
        }
        rc = DosWrite(hf, pvBuffer, s, &ulDone);
        // Closing before the result is tested releases the handle on failure too; an open handle
        // would block the later DosDelete.
        DosClose(hf);
        // A full disk can show up as a short count with NO_ERROR, so both values are tested. On
        // this exit the caller's time is left unset.
        if (rc != NO_ERROR || ulDone != s) {
            ErrorBox("Unable to write buffer to file");
            return FALSE;
        }
    }
    xGetExactTime(&tsEnd);
    *pdSeconds = ElapsedSeconds(&tsStart, &tsEnd);
    return TRUE;
}

/* One row; FALSE when the run cannot go on. */
static BOOL CacheRow(HAB habWorker, HWND hwndPage, CHAR chDrive, PCSZ pszFile, PVOID pvBuffer,
                     ULONG s)
{
    PCACHERECORD prec;
    double dThrough = 0.0, dCached = 0.0;
    ULONG i;

    prec = (PCACHERECORD)DiskAllocRecord(habWorker, hwndPage, ID_CNR_PAGE12_2,
                                         CB_PAGEDATA(CACHERECORD));
    pusrrec12_2 = prec;
    // The phases run in this order, and a failure in the first skips the second. They differ only
    // in the write-through flag, so the difference between the two times shows what the cache
    // saves.
    if (!TimedRounds(pszFile, pvBuffer, s,
                     OPEN_FLAGS_WRITE_THROUGH | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE,
                     "unable to create benchmark file ", &dThrough) ||
        !TimedRounds(pszFile, pvBuffer, s, OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE,
                     "unable to create benchmark file", &dCached)) {
        /* no figures from failed writes */
        DiskFreeRecord(hwndPage, ID_CNR_PAGE12_2, prec);
        pusrrec12_2 = NULL;
        return FALSE;
    }
    // Without a record the size was timed for nothing, yet TRUE lets the run go on to the next
    // one.
    if (prec) {
        snprintf(prec->szCol[0], sizeof(prec->szCol[0]), "%c:", chDrive);
        // The size is shown in units of 1024 bytes: 128 gives 0.125 and 30583 gives 29.866.
        snprintf(prec->szCol[1], sizeof(prec->szCol[1]), "%8.3f", s / 1024.0);
        FormatCachePhase(s, dThrough, "%8.2f KB/s", prec->szCol[2], sizeof(prec->szCol[2]),
                         prec->szCol[3], sizeof(prec->szCol[3]));
        FormatCachePhase(s, dCached, "%8.2f KB/s ", prec->szCol[4], sizeof(prec->szCol[4]),
                         prec->szCol[5], sizeof(prec->szCol[5]));
        // All six texts are in place by now; the pointers the container shows are set last, just
        // before the insertion.
        for (i = 0; i < 6; i++)
            prec->pszCol[i] = prec->szCol[i];
        DiskInsertRecord(hwndPage, ID_CNR_PAGE12_2, prec);
    }
    pusrrec12_2 = NULL;
    return TRUE;
}

// Owns the buffer and the test file for the whole run, unlike the rows, which only borrow them.
// Whatever was obtained is released on each way out.
static void CacheRun(HAB habWorker, HWND hwndPage, CHAR chDrive)
{
    CHAR szFile[BENCH_FILE_NAME_SIZE];
    PVOID pvBuffer = NULL;
    APIRET rc;
    ULONG i;

    // One buffer serves every row, so CACHE_BUFFER must not be smaller than the largest entry of
    // aulBufferSizes, 65535; otherwise DosWrite would read past its end.
    if (DosAllocMem(&pvBuffer, CACHE_BUFFER, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
        /* without a buffer every write would fail */
        ErrorBox("error allocating memory");
        return;
    }
    BenchFileName(chDrive, szFile, sizeof(szFile));
    /* the run's own file: the rounds replace only it, and it is deleted at the end */
    rc = CreateBenchFile(szFile);
    // Nothing is deleted on this path, since a file that could not be created is not the run's
    // own. On success the file is closed again, so the first round can open it with sharing
    // denied.
    if (rc != NO_ERROR) {
        if (rc == ERROR_OPEN_FAILED)
            ErrorBox(DISK_FILE_EXISTS, chDrive);
        else
            ErrorBox("unable to create benchmark file ");
        DosFreeMem(pvBuffer);
        return;
    }
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_2, "calculating disc speed, stand by...");
    // Stops at the first size that fails; its message has been shown by then and the earlier rows
    // remain.
    for (i = 0; i < CACHE_SIZES; i++)
        if (!CacheRow(habWorker, hwndPage, chDrive, szFile, pvBuffer, aulBufferSizes[i]))
            break;
    // Also reached after a failed row. TimedRounds leaves no handle open, so the file can be
    // deleted.
    DosDelete(szFile);
    DosFreeMem(pvBuffer);
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_2, "");
}

void Page12_2Function(void *)
{
    DISKWORKER dw;
    HWND hwndPage;
    CHAR szDrive[3] = "";

    DiskWorkerBegin(&dw);
    hwndPage = hwndPage12_2;
    szDrive[0] = QuerySelectedDrive(hwndPage, ID_COMBO_PAGE12_2);
    szDrive[1] = ':';
    if (szDrive[0]) {
        // 1 MiB is plenty, as the file holds at most 65535 bytes at a time. The check also passes
        // when the free space cannot be found out.
        if (!bCheckFreeSpaceOnDrive(szDrive, 1))
            ErrorBox("%s", DISK_NO_SPACE);
        else
            CacheRun(dw.hab, hwndPage, szDrive[0]);
    }
    // Runs even when no drive was chosen or the space was short, because the page's window and
    // running flag must be cleared before another test can start.
    DiskWorkerEnd(&dw, &hwndPage12_2, &bThread12_2Running);
}

static void LogPage12_2(HWND hwndPage)
{
    HWND hwndCnr;
    PCACHERECORD prec;

    if (!DiskLogAllowed(DISK_LOG_REFUSED))
        return;
    hwndCnr = WinWindowFromID(hwndPage, ID_CNR_PAGE12_2);
    LogBlockHead("Create files and write 1 time",
                 "Partition Buffersize \tWriteDiskSec WriteDiskKB WriteCacheSec WriteCachekB\n");
    // Reads the cells back from the container, so the log holds exactly the figures shown, "n/a"
    // included.
    for (prec = (PCACHERECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PCACHERECORD)QueryNextRecord(hwndCnr, prec)) {
        pusrrecA_12_2 = prec;
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine12_2, sizeof(szLogLine12_2), "%3s %-20s %15s %15s %15s %15s",
                     prec->szCol[0], prec->szCol[1], prec->szCol[2], prec->szCol[3], prec->szCol[4],
                     prec->szCol[5]) < 0)
            szLogLine12_2[0] = 0;
        report(szLogLine12_2);
    }
    pusrrecA_12_2 = NULL;
}

KORVEX_DLGPROC(wpPage12_2)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE12_2), 1202);
        FillDriveCombo(WinWindowFromID(hwnd, ID_COMBO_PAGE12_2));
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        DiskPlaceContainer(hwnd, ID_CNR_PAGE12_2, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE12_2: LogPage12_2(hwnd); break;
        case ID_CALC_PAGE12_2:
            // The worker gets the page through hwndPage12_2, not as an argument, and reads the
            // chosen drive from its combo box after it has started.
            DiskCalc(&bThread12_2Running, &tidPage12_2Thread, &hwndPage12_2, Page12_2Function,
                     hwnd);
            break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
