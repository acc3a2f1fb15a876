/* Diskio page: one row per device with its size, transfer rate, average seek
 * and latency, measured by the disk I/O module on the page's worker. */
#include "bench/disk/page12.h"

#include "bench/disk/diskio.h"
#include "base/pages.h"

#include <stdio.h>

// Fills a container with rows of measured disk figures and prints those rows to the log on
// request. Two worker functions share one row builder: one walks the disk numbers, the other takes
// a single drive letter, and a source whose disk number is -1 means the letter counts. The window
// procedure starts either through DiskCalc, which admits one disk worker at a time. That rule also
// covers the shared pointer to the row being built, and the log is refused while a worker runs.
PDISKIORECORD pusrrec12, pusrrecA_12;
HWND hwndST1_NBS12;

static CHAR szLogLine12[LOG_LINE_SIZE];

void FormatDiskioTransfer(double dBytesPerSecond, PSZ pszCell, size_t cbCell)
{
    // Testing a double for equality works here because -1.0 has an exact binary form and the
    // marker is passed on unchanged. A measured 0 is still printed as a figure. The divisor is
    // 1000, not 1024: 12345678 bytes per second shows as 12345.68 kB/s.
    if (dBytesPerSecond == DSK_SKIPPED)
        snprintf(pszCell, cbCell, "%s", DISK_NOT_MEASURED);
    else
        snprintf(pszCell, cbCell, "%8.2f kB/s", dBytesPerSecond / 1000.0);
}

void FormatDiskioMs(double dSeconds, PSZ pszCell, size_t cbCell)
{
    // Seconds become milliseconds: 0.0125 is shown as 12.50 ms, padded on the left to eight
    // places.
    if (dSeconds == DSK_SKIPPED)
        snprintf(pszCell, cbCell, "%s", DISK_NOT_MEASURED);
    else
        snprintf(pszCell, cbCell, "%8.2f ms", dSeconds * 1000.0);
}

void FormatDiskioSize(double dMB, PSZ pszCell, size_t cbCell)
{
    if (dMB == DSK_SKIPPED)
        snprintf(pszCell, cbCell, "%s", DISK_NOT_MEASURED);
    else
        snprintf(pszCell, cbCell, "%8.0f MB", dMB);
}

/* The measurements of one device; each runs while the status line names it. */
typedef struct _DISKIOSOURCE {
    int hd; /* the disk, or -1 for the drive */
    // Letter, colon and terminating zero; the terminator comes from the empty-string initializer,
    // since the workers set at most the first two.
    CHAR szDrive[3];
} DISKIOSOURCE;

static void Status(HWND hwndPage, PCSZ pszText)
{
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12, pszText);
}

// Runs on the worker's thread and returns only when all measurements are done. pusrrec12 points to
// the record while it is being filled and goes back to NULL once the container has it.
static void MakeRow(HAB habWorker, HWND hwndPage, const DISKIOSOURCE *pds)
{
    PDISKIORECORD prec;
    int i;

    prec = (PDISKIORECORD)DiskAllocRecord(habWorker, hwndPage, ID_CNR_PAGE12,
                                          CB_PAGEDATA(DISKIORECORD));
    pusrrec12 = prec;
    // Without a record nothing is measured and no row appears; the caller simply goes on.
    if (!prec)
        return;
    Status(hwndPage, "calculating DiskIO ...");
    if (pds->hd >= 0)
        snprintf(prec->szCol[0], sizeof(prec->szCol[0]), "HD : %d", pds->hd);
    else
        snprintf(prec->szCol[0], sizeof(prec->szCol[0]), "%c:", pds->szDrive[0]);

    Status(hwndPage, "disksize...");
    // A disk's size is a whole number and is printed directly, so this branch has no "n/a" case;
    // only a drive's size goes through FormatDiskioSize.
    if (pds->hd >= 0)
        snprintf(prec->szCol[1], sizeof(prec->szCol[1]), "%llu MB",
                 (unsigned long long)zel_diskio_disksize(pds->hd));
    else
        FormatDiskioSize(zel_diskio(3, pds->szDrive), prec->szCol[1], sizeof(prec->szCol[1]));

    Status(hwndPage, "transfer...");
    FormatDiskioTransfer(pds->hd >= 0 ? zel_diskio_transfer(pds->hd) : zel_diskio(0, pds->szDrive),
                         prec->szCol[2], sizeof(prec->szCol[2]));
    Status(hwndPage, "average seek...");
    FormatDiskioMs(pds->hd >= 0 ? zel_diskio_avseek(pds->hd) : zel_diskio(1, pds->szDrive),
                   prec->szCol[3], sizeof(prec->szCol[3]));
    Status(hwndPage, "latency...");
    FormatDiskioMs(pds->hd >= 0 ? zel_diskio_latency(pds->hd) : zel_diskio(2, pds->szDrive),
                   prec->szCol[4], sizeof(prec->szCol[4]));

    // The column pointers lead into the record's own text buffers, so they must be set before the
    // row is inserted and drawn.
    for (i = 0; i < 5; i++)
        prec->pszCol[i] = prec->szCol[i];
    DiskInsertRecord(hwndPage, ID_CNR_PAGE12, prec);
    Status(hwndPage, "");
    pusrrec12 = NULL;
}

/* "Calc All": every partitionable disk; the count is asked again after each row */
void Page12Function(void *)
{
    DISKWORKER dw;
    DISKIOSOURCE ds = {0, ""};
    HWND hwndPage;

    DiskWorkerBegin(&dw);
    hwndPage = hwndPage12;
    // ds.hd is both the loop counter and the source handed to MakeRow. A count of 0 ends the run
    // without a row.
    for (ds.hd = 0; ds.hd < zel_diskio_nrdisks(); ds.hd++)
        MakeRow(dw.hab, hwndPage, &ds);
    DiskWorkerEnd(&dw, &hwndPage12, &bThread12Running);
}

/* "Calc One": the drive chosen in the list */
void Page12Function_A(void *)
{
    DISKWORKER dw;
    DISKIOSOURCE ds = {-1, ""};
    HWND hwndPage;

    DiskWorkerBegin(&dw);
    hwndPage = hwndPage12;
    ds.szDrive[0] = QuerySelectedDrive(hwndPage, ID_COMBO_PAGE12);
    ds.szDrive[1] = ':';
    // With no valid selection the letter is 0, and the worker ends without a message.
    if (ds.szDrive[0]) {
        if (!bCheckFreeSpaceOnDrive(ds.szDrive, 1))
            ErrorBox("%s", DISK_NO_SPACE);
        else
            MakeRow(dw.hab, hwndPage, &ds);
    }
    // Reached on every path, since it clears the running flag that would otherwise keep all disk
    // pages refusing.
    DiskWorkerEnd(&dw, &hwndPage12, &bThread12Running);
}

static void LogPage12(HWND hwndPage)
{
    HWND hwndCnr;
    PDISKIORECORD prec;

    if (!DiskLogAllowed(DISK_LOG_REFUSED))
        return;
    hwndCnr = WinWindowFromID(hwndPage, ID_CNR_PAGE12);
    LogBlockHead("Diskio", "Name   Size(MB)  Transfer \t   AVSeek \t   Latency\n");
    for (prec = (PDISKIORECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PDISKIORECORD)QueryNextRecord(hwndCnr, prec)) {
        pusrrecA_12 = prec;
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine12, sizeof(szLogLine12), "%-5s %10s %10s %10s %10s", prec->szCol[0],
                     prec->szCol[1], prec->szCol[2], prec->szCol[3], prec->szCol[4]) < 0)
            szLogLine12[0] = 0;
        report(szLogLine12);
    }
    pusrrecA_12 = NULL;
}

KORVEX_DLGPROC(wpPage12)
{
    switch (msg) {
    case WM_INITDLG:
        hwndST1_NBS12 = WinWindowFromID(hwnd, ID_STATUS_PAGE12);
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE12), 12);
        FillDriveCombo(WinWindowFromID(hwnd, ID_COMBO_PAGE12));
        // FALSE tells the dialog manager that the focus was not moved, so it sets the default one.
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        DiskPlaceContainer(hwnd, ID_CNR_PAGE12, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE12: LogPage12(hwnd); break;
        case ID_CALCALL_PAGE12:
            DiskCalc(&bThread12Running, &tidPage12Thread, &hwndPage12, Page12Function, hwnd);
            break;
        case ID_CALCONE_PAGE12:
            DiskCalc(&bThread12Running, &tidPage12Thread, &hwndPage12, Page12Function_A, hwnd);
            break;
        }
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
