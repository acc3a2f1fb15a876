/* Diskspeed page: for each record size an 8 MiB test file is written
 * write-through, read back and deleted; one row with both rates. */
#include "bench/disk/page12_1.h"

#include "bench/common/benchclock.h"
#include "bench/disk/diskio.h"
#include "base/pages.h"

#include <stdio.h>

// Measures sequential write and read speed with a temporary file, once per record size in this
// table, and shows or logs the results. The worker checks the drive and its free space, then calls
// SpeedRow for each size until one fails. SpeedRow owns the buffer, the file and the record for
// its size and gives up all three before it returns, a finished record going to the container. The
// file has to be gone after each row, because the next one insists on creating it anew. Each size
// divides the file size evenly, giving 512, 256, 128, 64 and 32 records.
const ULONG aulRecordSizes[SPEED_SIZES] = {16384, 32768, 65536, 131072, 262144};

PSPEEDRECORD pusrrec12_1, pusrrecA_12_1;
HWND hwndST1_NBS12_1;

static CHAR szLogLine12_1[LOG_LINE_SIZE];

void FormatSpeedRate(ULONG ulCount, ULONG ulSize, double dSeconds, PSZ pszCell, size_t cbCell)
{
    long long llBytesPerSecond;

    // A run shorter than the timer can resolve gives 0 seconds; leaving here avoids a division by
    // zero.
    if (dSeconds <= 0.0) {
        snprintf(pszCell, cbCell, "%s", DISK_NOT_MEASURED);
        return;
    }
    /* 64 bits: a cache reads more than 2 GB a second */
    llBytesPerSecond = (long long)((double)ulCount * ulSize / dSeconds);
    // The shift drops the fraction: 512 records of 16384 bytes in 2 seconds are 4194304 bytes per
    // second, shown as 4096.
    snprintf(pszCell, cbCell, "%8lld", llBytesPerSecond >> 10);
}

static void Status(HWND hwndPage, PCSZ pszText)
{
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_1, pszText);
}

/* The timed writes (fWrite) or reads of count records; FALSE at the first
 * that failed. The status line names every record, inside the time. */
static BOOL TimedRecords(HWND hwndPage, HFILE hf, PVOID pvBuffer, ULONG ulSize, ULONG ulCount,
                         BOOL fWrite, double *pdSeconds)
{
    ExactTime tsStart, tsEnd;
    CHAR szStatus[80];
    ULONG r, ulDone;
    APIRET rc = NO_ERROR;

    xGetExactTime(&tsStart);
    for (r = 0; r < ulCount; r++) {
        if (fWrite) {
            snprintf(szStatus, sizeof(szStatus), "writing record : %d of %d    recordsize %d byte",
                     (int)r, (int)ulCount, (int)ulSize);
            Status(hwndPage, szStatus);
            rc = DosWrite(hf, pvBuffer, ulSize, &ulDone);
        } else {
            snprintf(szStatus, sizeof(szStatus), "reading record : %d of %d", (int)r, (int)ulCount);
            Status(hwndPage, szStatus);
            rc = DosRead(hf, pvBuffer, ulSize, &ulDone);
        }
        // DosWrite can return NO_ERROR with a smaller count when the disk is full, and DosRead
        // does so at the end of the file, so the count is checked as well.
        if (rc != NO_ERROR || ulDone != ulSize)
            break;
    }
    xGetExactTime(&tsEnd);
    *pdSeconds = ElapsedSeconds(&tsStart, &tsEnd);
    // The loop variable reaches the count only if no record broke the loop. The time is stored
    // either way, but means something only with TRUE.
    return r == ulCount;
}

/* One row for record size s. FALSE when the run cannot go on: the file was
 * there already, could not be made, written or read. */
static BOOL SpeedRow(HAB habWorker, HWND hwndPage, CHAR chDrive, PCSZ pszFile, ULONG s)
{
    PSPEEDRECORD prec;
    PVOID pvBuffer = NULL;
    HFILE hf;
    ULONG ulAction, ulPos, ulCount, i;
    double dWrite = 0.0, dRead = 0.0;
    BOOL fWritten, fRead = FALSE;
    APIRET rc;

    // 8388608 / 16384 gives 512 records. A size that does not divide the file size would write
    // less than the 8 MB shown in the row.
    ulCount = SPEED_FILE_BYTES / s;
    // The buffer comes before the file, so a failure here leaves nothing on the disk to remove.
    if (DosAllocMem(&pvBuffer, s, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR) {
        ErrorBox("error allocating memory");
        return FALSE;
    }
    // Opening fails if the name is taken, which keeps a user's file from being overwritten or
    // deleted below. Write-through makes each DosWrite wait for the data to reach the disk, so the
    // write time is not just that of the cache. The same handle serves both phases.
    rc = DosOpen(pszFile, &hf, &ulAction, 0, FILE_NORMAL,
                 OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                 OPEN_FLAGS_WRITE_THROUGH | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE, NULL);
    if (rc != NO_ERROR) {
        if (rc == ERROR_OPEN_FAILED)
            ErrorBox(DISK_FILE_EXISTS, chDrive);
        else
            ErrorBox("unable to create benchmark file");
        DosFreeMem(pvBuffer);
        return FALSE;
    }
    // A NULL record does not stop the run: the test is still timed, only the row is left out.
    prec = (PSPEEDRECORD)DiskAllocRecord(habWorker, hwndPage, ID_CNR_PAGE12_1,
                                         CB_PAGEDATA(SPEEDRECORD));
    pusrrec12_1 = prec;

    Status(hwndPage, "calculating disk speed, stand by...");
    fWritten = TimedRecords(hwndPage, hf, pvBuffer, s, ulCount, TRUE, &dWrite);
    Status(hwndPage, "");
    if (!fWritten) {
        ErrorBox("writing to file failed ");
    } else {
        // After the writes the file pointer stands at the end; without this the first read would
        // return 0 bytes and count as a failure.
        DosSetFilePtr(hf, 0, FILE_BEGIN, &ulPos);
        fRead = TimedRecords(hwndPage, hf, pvBuffer, s, ulCount, FALSE, &dRead);
        Status(hwndPage, "");
        if (!fRead)
            ErrorBox("reading from file failed");
    }
    // The handle must be closed first, as a file that is still open cannot be deleted. Both steps
    // also run after a failed write or read.
    DosClose(hf);
    DosDelete(pszFile);
    DosFreeMem(pvBuffer);

    /* no figures from failed writes or reads */
    if (!fRead) {
        // fRead is still FALSE when the writing failed, so this one test covers both phases.
        DiskFreeRecord(hwndPage, ID_CNR_PAGE12_1, prec);
        pusrrec12_1 = NULL;
        return FALSE;
    }
    if (prec) {
        snprintf(prec->szCol[0], sizeof(prec->szCol[0]), "%c:", chDrive);
        snprintf(prec->szCol[1], sizeof(prec->szCol[1]), "%d", (int)(SPEED_FILE_BYTES >> 20));
        snprintf(prec->szCol[2], sizeof(prec->szCol[2]), "%d", (int)s);
        FormatSpeedRate(ulCount, s, dWrite, prec->szCol[3], sizeof(prec->szCol[3]));
        FormatSpeedRate(ulCount, s, dRead, prec->szCol[4], sizeof(prec->szCol[4]));
        for (i = 0; i < 5; i++)
            prec->pszCol[i] = prec->szCol[i];
        DiskInsertRecord(hwndPage, ID_CNR_PAGE12_1, prec);
    }
    pusrrec12_1 = NULL;
    return TRUE;
}

void Page12_1Function(void *)
{
    DISKWORKER dw;
    HWND hwndPage;
    CHAR szDrive[3] = "", szFile[BENCH_FILE_NAME_SIZE];
    ULONG i;

    DiskWorkerBegin(&dw);
    hwndPage = hwndPage12_1;
    szDrive[0] = QuerySelectedDrive(hwndPage, ID_COMBO_PAGE12_1);
    szDrive[1] = ':';
    if (szDrive[0]) {
        // 8388608 >> 20 asks for 8 MiB. That is enough for all sizes, as each row deletes its file
        // before the next creates one.
        if (!bCheckFreeSpaceOnDrive(szDrive, SPEED_FILE_BYTES >> 20)) {
            ErrorBox("%s", DISK_NO_SPACE);
        } else {
            BenchFileName(szDrive[0], szFile, sizeof(szFile));
            // The first failure ends the run, but rows already inserted stay in the container.
            for (i = 0; i < SPEED_SIZES; i++)
                if (!SpeedRow(dw.hab, hwndPage, szDrive[0], szFile, aulRecordSizes[i]))
                    break;
        }
    }
    DiskWorkerEnd(&dw, &hwndPage12_1, &bThread12_1Running);
}

static void LogPage12_1(HWND hwndPage)
{
    HWND hwndCnr;
    PSPEEDRECORD prec;

    if (!DiskLogAllowed(DISK_LOG_REFUSED))
        return;
    hwndCnr = WinWindowFromID(hwndPage, ID_CNR_PAGE12_1);
    LogBlockHead("Diskspeed", "Partition   Filesize    Recordsize    writerate    readrate\n");
    // Passing NULL asks for the first row, passing a row asks for the one after it; NULL ends the
    // walk.
    for (prec = (PSPEEDRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PSPEEDRECORD)QueryNextRecord(hwndCnr, prec)) {
        pusrrecA_12_1 = prec;
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine12_1, sizeof(szLogLine12_1), "%8s %10s %12s %12s %12s",
                     prec->szCol[0], prec->szCol[1], prec->szCol[2], prec->szCol[3],
                     prec->szCol[4]) < 0)
            szLogLine12_1[0] = 0;
        report(szLogLine12_1);
    }
    pusrrecA_12_1 = NULL;
}

KORVEX_DLGPROC(wpPage12_1)
{
    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS12_1 = WinWindowFromID(hwnd, ID_STATUS_PAGE12_1);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE12_1), 1201);
        FillDriveCombo(WinWindowFromID(hwnd, ID_COMBO_PAGE12_1));
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        DiskPlaceContainer(hwnd, ID_CNR_PAGE12_1, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE12_1: LogPage12_1(hwnd); break;
        case ID_CALC_PAGE12_1:
            // Only starts the worker, so the dialog keeps handling messages during the test; the
            // drive is read later, by the worker itself.
            DiskCalc(&bThread12_1Running, &tidPage12_1Thread, &hwndPage12_1, Page12_1Function,
                     hwnd);
            break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
