/* File-system performance page: a 4 MiB file is written, then read and
 * written forward, backward, at random places and read-rewritten, seven
 * tests with 512-byte and seven with 2048-byte records, one row each. */
#include "bench/disk/page12_3.h"

#include "bench/common/benchclock.h"
#include "bench/disk/diskio.h"
#include "bench/disk/diskrand.h"
#include "base/pages.h"

#include <os2/rtio.h>

#include <errno.h>
#include <stdio.h>

// Holds the worker thread, log and dialog procedure of the page. Calc in wpPage12_3 hands
// Page12_3Function to DiskCalc; the worker checks the drive, MakeTestFile creates and fills the
// file, and FileSystemRun passes the entries of afsTests to RunTest, which times RunPattern and
// inserts a row. The random offsets and the I/O buffer are file-wide statics without a lock, so
// one run at a time may use them. Offsets must be drawn before the tests that seek by them.
#define R512(status, action, mode, move, io)                   \
    {                                                          \
        status, action, "512 bytes", 512, 8192, mode, move, io \
    }
// Both macros keep count x record at the file's size, 8192 x 512 = 2048 x 2048 = 4194304 bytes,
// the amount RunTest bases its rate on. A new record size needs a count with the same product.
#define R2048(status, action, mode, move, io)                    \
    {                                                            \
        status, action, "2048 bytes", 2048, 2048, mode, move, io \
    }

// FileSystemRun depends on the order: the seven 512-byte tests come first, and index 7 is the
// first with 2048 bytes, where it draws new offsets. No ulCount may exceed FS_OFFSETS, since a
// random test takes one offset for each step.
const FSTEST afsTests[FS_TESTS] = {
    R512("read sequential 512 bytes 8192 times forward", "read sequential", "forward", FS_FORWARD,
         FS_READ),
    R512("read sequential 512 bytes 8192 times backward", "read sequential", "backward",
         FS_BACKWARD, FS_READ),
    R512("read random 512 bytes 8192 times", "read", "random", FS_RANDOM, FS_READ),
    R512("write sequential 512 bytes 8192 times forward", "write sequential", "forward", FS_FORWARD,
         FS_WRITE),
    R512("write sequential 512 bytes 8192 times backward", "write sequential", "backward",
         FS_BACKWARD, FS_WRITE),
    R512("write random 512 bytes 8192 times", "write", "random", FS_RANDOM, FS_WRITE),
    R512("read-rewrite random 512 bytes 8192 times", "read-rewrite", "random", FS_RANDOM,
         FS_READREWRITE),
    R2048("read sequential 2048 bytes 2048 times forward", "read sequential", "forward", FS_FORWARD,
          FS_READ),
    R2048("read sequential 2048 bytes 2048 times backward", "read sequential", "backward",
          FS_BACKWARD, FS_READ),
    R2048("read random 2048 bytes 2048 times", "read", "random", FS_RANDOM, FS_READ),
    R2048("write sequential 2048 bytes 2048 times forward", "write sequential", "forward",
          FS_FORWARD, FS_WRITE),
    R2048("write sequential 2048 bytes 2048 times backward", "write sequential", "backward",
          FS_BACKWARD, FS_WRITE),
    R2048("write 2048 bytes 2048 times random", "write", "random", FS_RANDOM, FS_WRITE),
    R2048("read-rewrite random 2048 bytes 2048 times", "read-rewrite", "random", FS_RANDOM,
          FS_READREWRITE),
};

PFSRECORD pusrrec12_3, pusrrecA_12_3;

static ULONG aulOffsets[FS_OFFSETS];
static CHAR abBuffer[FS_BLOCK];
static CHAR szLogLine12_3[LOG_LINE_SIZE];

ULONG RandomOffset(int r)
{
    // The product needs 64 bits: 32767 x 4194304 is about 1.37 x 10^11. The division truncates, so
    // r = 1 gives 128, while r = 32767 gives 4194304, the end of the file itself. Offsets are not
    // rounded to a record boundary.
    return (ULONG)((ULONGLONG)r * FS_FILE_BYTES / 32767);
}

static void FillOffsets(ULONG cOffsets)
{
    ULONG i;

    // Drawn ahead of the tests so that no generator call falls inside a timed part; the random
    // tests of one record size share the same places.
    for (i = 0; i < cOffsets; i++)
        aulOffsets[i] = RandomOffset(rand15());
}

/* The timed part of one test; FALSE when a read or a write failed (a seek
 * before the start of the file, as the last of a backward test, is no
 * failure). */
static BOOL RunPattern(int fd, const FSTEST *pft)
{
    ULONG i;
    BOOL fOk = TRUE;

    for (i = 0; i < pft->ulCount; i++) {
        if (pft->iMove == FS_RANDOM)
            rt_lseek(fd, aulOffsets[i], RT_SEEK_SET);
        // A read fails only on a negative result, so one that meets the end of the file and
        // returns fewer bytes, or 0, passes; a write must take the whole record.
        if (pft->iIo != FS_WRITE && rt_read(fd, abBuffer, pft->ulRecord) < 0)
            fOk = FALSE;
        if (pft->iIo != FS_READ && rt_write(fd, abBuffer, pft->ulRecord) != (int)pft->ulRecord)
            fOk = FALSE;
        // The transfer has moved one record forward, so two back reach the one before: after 512
        // bytes at 4193792 the position is 4194304, and -1024 leads to 4193280. The cast makes the
        // product signed, as ULONG is unsigned.
        if (pft->iMove == FS_BACKWARD)
            rt_lseek(fd, -2 * (int64_t)pft->ulRecord, RT_SEEK_CUR);
    }
    return fOk;
}

/* One test and its row; FALSE when its I/O failed and the run must stop. */
static BOOL RunTest(HAB habWorker, HWND hwndPage, CHAR chDrive, int fd, const FSTEST *pft)
{
    PFSRECORD prec;
    ExactTime tsStart, tsEnd;
    double dSeconds;
    BOOL fOk;
    ULONG i;

    prec = (PFSRECORD)DiskAllocRecord(habWorker, hwndPage, ID_CNR_PAGE12_3, CB_PAGEDATA(FSRECORD));
    pusrrec12_3 = prec;
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_3, pft->pszStatus);
    // A backward test begins on the last record, 4194304 - 512 = 4193792. This seek lies outside
    // the timed part; a random test sets its own position at each step.
    rt_lseek(fd, pft->iMove == FS_BACKWARD ? FS_FILE_BYTES - pft->ulRecord : 0, RT_SEEK_SET);
    xGetExactTime(&tsStart);
    fOk = RunPattern(fd, pft);
    xGetExactTime(&tsEnd);
    dSeconds = ElapsedSeconds(&tsStart, &tsEnd);
    if (!fOk) {
        ErrorBox("%s", pft->iIo == FS_READ ? "error reading file" : "error writing file");
        DiskFreeRecord(hwndPage, ID_CNR_PAGE12_3, prec);
        pusrrec12_3 = NULL;
        return FALSE;
    }
    // Without a record the test has still been timed, but its row is left out and the run goes on.
    if (prec) {
        snprintf(prec->szCol[0], sizeof(prec->szCol[0]), "%c:", chDrive);
        snprintf(prec->szCol[1], sizeof(prec->szCol[1]), "%s", pft->pszAction);
        snprintf(prec->szCol[2], sizeof(prec->szCol[2]), "%s", pft->pszSize);
        snprintf(prec->szCol[3], sizeof(prec->szCol[3]), "%d times", (int)pft->ulCount);
        snprintf(prec->szCol[4], sizeof(prec->szCol[4]), "%s", pft->pszMode);
        snprintf(prec->szCol[5], sizeof(prec->szCol[5]), "%5.2f sec", dSeconds);
        FormatRate(prec->szCol[6], sizeof(prec->szCol[6]), "%8.2f KB/s", FS_FILE_BYTES / 1024.0,
                   dSeconds);
        for (i = 0; i < 7; i++)
            prec->pszCol[i] = prec->szCol[i];
        DiskInsertRecord(hwndPage, ID_CNR_PAGE12_3, prec);
    }
    pusrrec12_3 = NULL;
    return TRUE;
}

/* The 4 MiB file, made where none is. FALSE after the page's message. */
static BOOL MakeTestFile(PCSZ pszFile, CHAR chDrive)
{
    int fd, i;
    BOOL fWritten = TRUE;

    // RT_O_EXCL together with RT_O_CREAT makes the open fail with EEXIST when the name is taken,
    // so a file of the user's is not overwritten.
    fd = rt_open(pszFile, RT_O_RDWR | RT_O_BINARY | RT_O_CREAT | RT_O_EXCL,
                 RT_S_IREAD | RT_S_IWRITE);
    if (fd == -1) {
        if (errno == EEXIST)
            ErrorBox(DISK_FILE_EXISTS, chDrive);
        else
            ErrorBox("Error creating/opening file");
        return FALSE;
    }
    rt_lseek(fd, 0, RT_SEEK_SET);
    for (i = 0; i < FS_FILE_BYTES / FS_BLOCK && fWritten; i++)
        fWritten = rt_write(fd, abBuffer, FS_BLOCK) == FS_BLOCK;
    if (!fWritten)
        ErrorBox("%s", errno == ENOSPC ? DISK_NO_SPACE : "error writing file");
    // errno has been read by now; closing could change it. The close also has to come before the
    // delete, as OS/2 refuses to delete an open file.
    rt_close(fd);
    if (!fWritten)
        DosDelete(pszFile);
    return fWritten;
}

static void FileSystemRun(HAB habWorker, HWND hwndPage, CHAR chDrive)
{
    CHAR szFile[BENCH_FILE_NAME_SIZE];
    int fd, i;

    BenchFileName(chDrive, szFile, sizeof(szFile));
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_3,
                      "preparing test, this may take a few seconds...");
    // Nothing is deleted on this path: MakeTestFile has already removed what it created, and a
    // file that was there before must stay.
    if (!MakeTestFile(szFile, chDrive)) {
        WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_3, "");
        return;
    }
    FillOffsets(8192);
    fd = rt_open(szFile, RT_O_RDWR | RT_O_BINARY, 0);
    if (fd == -1) {
        ErrorBox("error opening file");
    } else {
        for (i = 0; i < FS_TESTS; i++) {
            if (i == 7) {
                WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_3,
                                  "preparing second test 2048, please stand by..");
                FillOffsets(2048);
            }
            if (!RunTest(habWorker, hwndPage, chDrive, fd, &afsTests[i]))
                break;
        }
        rt_close(fd);
    }
    DosDelete(szFile);
    WinSetDlgItemText(hwndPage, ID_STATUS_PAGE12_3, "");
}

void Page12_3Function(void *)
{
    DISKWORKER dw;
    HWND hwndPage;
    CHAR szDrive[3] = "";

    DiskWorkerBegin(&dw);
    hwndPage = hwndPage12_3;
    szDrive[0] = QuerySelectedDrive(hwndPage, ID_COMBO_PAGE12_3);
    szDrive[1] = ':';
    // 0 means that no drive is chosen: the run ends without a message, yet still reaches
    // DiskWorkerEnd, the counterpart of DiskWorkerBegin.
    if (szDrive[0]) {
        if (!bCheckFreeSpaceOnDrive(szDrive, 1))
            ErrorBox("%s", DISK_NO_SPACE);
        else
            FileSystemRun(dw.hab, hwndPage, szDrive[0]);
    }
    DiskWorkerEnd(&dw, &hwndPage12_3, &bThread12_3Running);
}

static void LogPage12_3(HWND hwndPage)
{
    HWND hwndCnr;
    PFSRECORD prec;

    if (!DiskLogAllowed(BENCH_CALC_REFUSED))
        return;
    hwndCnr = WinWindowFromID(hwndPage, ID_CNR_PAGE12_3);
    LogBlockHead("filesystem performane",
                 "partition    action  \t\tsize    multiplier      modus   result  kB/sec\n");
    for (prec = (PFSRECORD)QueryNextRecord(hwndCnr, NULL); prec;
         prec = (PFSRECORD)QueryNextRecord(hwndCnr, prec)) {
        pusrrecA_12_3 = prec;
        /* a line longer than the log takes is cut */
        if (snprintf(szLogLine12_3, sizeof(szLogLine12_3), "%3s %-20s %15s %15s %15s %15s %15s",
                     prec->szCol[0], prec->szCol[1], prec->szCol[2], prec->szCol[3], prec->szCol[4],
                     prec->szCol[5], prec->szCol[6]) < 0)
            szLogLine12_3[0] = 0;
        report(szLogLine12_3);
    }
    pusrrecA_12_3 = NULL;
}

KORVEX_DLGPROC(wpPage12_3)
{
    switch (msg) {
    case WM_INITDLG:
        initContainer(WinWindowFromID(hwnd, ID_CNR_PAGE12_3), 1203);
        FillDriveCombo(WinWindowFromID(hwnd, ID_COMBO_PAGE12_3));
        return (MRESULT)FALSE;

    case WM_ADJUSTWINDOWPOS:
        DiskPlaceContainer(hwnd, ID_CNR_PAGE12_3, (PSWP)PVOIDFROMMP(mp1));
        return (MRESULT)0;

    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ID_LOG_PAGE12_3: LogPage12_3(hwnd); break;
        case ID_CALC_PAGE12_3:
            DiskCalc(&bThread12_3Running, &tidPage12_3Thread, &hwndPage12_3, Page12_3Function,
                     hwnd);
            break;
        }
        // Returning here for each command keeps WM_COMMAND from WinDefDlgProc, whose default is to
        // dismiss the dialog.
        return (MRESULT)0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
