/* What every benchmark page shares: the page's state, the worker thread that
 * runs its tests and appends one row per test, Calc and Log. */
#ifndef KORVEX_BENCHPAGE_H
#define KORVEX_BENCHPAGE_H

#include "base/korvex.h"

#include <atomic>

#define BENCH_STACK_SIZE 32768

/* control ids from the page's dialog id N000 */
#define BENCH_ID_CONTAINER(n) ((n) + 1)
#define BENCH_ID_LOG(n)       ((n) + 2)
#define BENCH_ID_CALC(n)      ((n) + 3)
#define BENCH_ID_STATUS(n)    ((n) + 4)

#define BENCH_CALC_REFUSED "Please wait, thread still running !"
#define BENCH_LOG_REFUSED  "Sorry, calculation thread still running !"
#define BENCH_LOG_HEADER   "mode \t\t\t value \t\t\t comment\n"
#define BENCH_LOG_FORMAT   "%-20s %10s %30s"

/* Runs one test's kernel on the worker and returns the value the row shows.
 * pszComment holds the test's comment and may be rewritten (at most
 * cbComment bytes with the terminating zero). */
typedef double (*PFNBENCHTEST)(PSZ pszComment, ULONG cbComment);

typedef struct _BENCHTEST {
    PCSZ pszStatus;  /* status text while the test runs */
    PCSZ pszName;    /* the row's name */
    PCSZ pszComment; /* the row's comment */
    PFNBENCHTEST pfnRun;
} BENCHTEST;

/* One benchmark page: its ids, tests, texts and state variables. */
typedef struct _BENCHPAGE {
    ULONG idDialog;    /* N000 */
    ULONG idFirstTest; /* radio buttons idFirstTest ... + cTests - 1 */
    ULONG idAll;       /* the "All" check box */
    ULONG cTests;
    const BENCHTEST *aTests; /* in the page's fixed order */
    PCSZ pszValueFormat;     /* of the row's value, e.g. "%8.4f" */
    PCSZ pszLogTitle;
    PCSZ pszLogHeader;
    PCSZ pszLogFormat;    /* name, value, comment */
    BOOL fLogClosingLine; /* the block ends with 89 '=' */
    PCSZ pszLogRefused;
    std::atomic<int> *pbRunning;
    TID *ptidThread;
    HWND *phwndPage;           /* the worker window */
    PBENCHRECORD *ppusrrec;    /* the record the worker is filling */
    PBENCHRECORD *ppusrrecA;   /* the Log walk's cursor */
    void (*pfnWorker)(void *); /* the page's worker procedure */
} BENCHPAGE;

/* Calc: refuses while the page's worker runs; otherwise BenchStartWorker. */
BOOL BenchCalc(const BENCHPAGE *pbp, HWND hwndPage);

/* Calc's start: stores the page in its worker window variable, sets the
 * running flag, starts the worker with a 32768-byte stack and applies the
 * priority choice. A worker that cannot be started leaves the page idle.
 * Returns TRUE when a worker was started. */
BOOL BenchStartWorker(std::atomic<int> *pbRunning, TID *ptidThread, HWND *phwndPage,
                      void (*pfnWorker)(void *), HWND hwndPage);

/* Log: refuses while the page's worker runs; otherwise appends the block. */
void BenchLog(const BENCHPAGE *pbp, HWND hwndPage);

/* The worker's body (`BenchmarkThread`): registers with PM, reads the
 * selection through the worker window, runs the selected tests in order and
 * appends one row each, then clears the worker window and the running flag. */
void BenchmarkThread(const BENCHPAGE *pbp);

/* One test's row on the worker: allocates the record, shows the status
 * text, runs the test, inserts and draws the row, clears the status text. */
void BenchRunTest(const BENCHPAGE *pbp, HAB habWorker, HWND hwndPage, const BENCHTEST *pbt);

/* WM_ADJUSTWINDOWPOS of a benchmark page: the container at (10, 100),
 * 50 x 115 pixels smaller than the page. */
void BenchPlaceContainer(const BENCHPAGE *pbp, HWND hwndPage, PSWP pswp);

/* Per-page state: running flag, last worker's thread id, worker window. */
extern std::atomic<int> bThread12Running, bThread12_1Running, bThread12_2Running,
    bThread12_3Running, bThread13Running, bThread14Running, bThread15Running, bThread16Running,
    bThread17Running;
extern TID tidPage12Thread, tidPage12_1Thread, tidPage12_2Thread, tidPage12_3Thread,
    tidPage13Thread, tidPage14Thread, tidPage15Thread, tidPage16Thread, tidPage17Thread;
extern HWND hwndPage12, hwndPage12_1, hwndPage12_2, hwndPage12_3, hwndPage13, hwndPage14,
    hwndPage15, hwndPage16, hwndPage17;

#endif
