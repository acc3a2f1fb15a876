/* What the four disk benchmark pages share: the busy rule (one disk worker
 * at a time), the drive list of their combo boxes, the drive the user chose,
 * the test file "X:\bench.tmp" made only where none is, their rows and the
 * container's place. */
#ifndef KORVEX_DISKPAGE_H
#define KORVEX_DISKPAGE_H

#include "bench/common/benchclock.h"
#include "bench/common/benchpage.h"

#include <stddef.h>

#define DISK_LOG_REFUSED "Please wait, calculation thread still running !"
#define DISK_NO_SPACE    "Not enough space left on device to run test"
/* a test file that is there already is never written over nor deleted */
#define DISK_FILE_EXISTS  "%c:\\bench.tmp exists already; it is left as it is and no test is run"
#define DISK_NOT_MEASURED "n/a"

/* TRUE while a worker of any of the four disk pages runs. */
BOOL DiskWorkerRunning(void);

/* Calc of a disk page: refused ("Please wait, thread still running !")
 * while any disk worker runs, else BenchStartWorker. */
BOOL DiskCalc(std::atomic<int> *pbRunning, TID *ptidThread, HWND *phwndPage,
              void (*pfnWorker)(void *), HWND hwndPage);

/* Log of a disk page: FALSE, after the refusal pszRefused, while any disk
 * worker runs. */
BOOL DiskLogAllowed(PCSZ pszRefused);

/* The drive letters from C: to Z: that exist, "X:", at the end of the list;
 * none preselected. */
void FillDriveCombo(HWND hwndCombo);

/* The selected drive of the page's combo box (a 3-byte text): its letter,
 * or 0 when nothing is selected or it is not C: to Z:. */
CHAR QuerySelectedDrive(HWND hwndPage, ULONG idCombo);

/* "X:\bench.tmp" */
#define BENCH_FILE_NAME_SIZE 16
void BenchFileName(CHAR chDrive, PSZ pszName, size_t cbName);

/* Makes the test file, which must not exist: NO_ERROR, or ERROR_OPEN_FAILED
 * when a file (or a link) of that name is there, or the failure's code. The
 * file is closed again, empty. */
APIRET CreateBenchFile(PCSZ pszName);

/* WM_ADJUSTWINDOWPOS of a disk page: the container at (10, 50), 50 x 65
 * pixels smaller than the page. */
void DiskPlaceContainer(HWND hwndPage, ULONG idContainer, PSWP pswp);

/* A row's record of cbData page bytes from the worker, or NULL. */
PVOID DiskAllocRecord(HAB habWorker, HWND hwndPage, ULONG idContainer, ULONG cbData);
/* Inserts the row at the end and draws it. */
void DiskInsertRecord(HWND hwndPage, ULONG idContainer, PVOID pRecord);
/* Frees a record that was not inserted. */
void DiskFreeRecord(HWND hwndPage, ULONG idContainer, PVOID pRecord);

/* The worker's start and end: its own anchor block and queue; at the end
 * the page's worker window and running flag are cleared. */
typedef struct _DISKWORKER {
    HAB hab;
    HMQ hmq;
} DISKWORKER;
void DiskWorkerBegin(DISKWORKER *pdw);
void DiskWorkerEnd(DISKWORKER *pdw, HWND *phwndPage, std::atomic<int> *pbRunning);

/* Seconds between two readings of the high-resolution timer, from their
 * 64-bit counts: the single-precision seconds of the readings lose the
 * milliseconds of a short test once the program has run for some hours. */
double ElapsedSeconds(const ExactTime *ptStart, const ExactTime *ptEnd);

/* A rate's cell: the format with the value, or "n/a" for a time too short
 * to be measured (the value's divisor was not positive). */
void FormatRate(PSZ pszCell, size_t cbCell, PCSZ pszFormat, double dDividend, double dDivisor);

#endif
