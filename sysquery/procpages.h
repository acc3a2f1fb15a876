/* The pages of the process snapshot: Modules (dialog 3000), References
 * (4000), Semaphores (5000), Shared memory (6000), Processes (7000) and
 * Threads (8000). Each fills its rows from a snapshot of its own. */
#ifndef KORVEX_PROCPAGES_H
#define KORVEX_PROCPAGES_H

#include <os2/os2.h>

#include "base/korvex.h"

#define ID_CNR_PAGE3     3001
#define ID_LOG_PAGE3     3002
#define ID_REFRESH_PAGE3 3004
#define ID_CNR_PAGE4     4001
#define ID_LOG_PAGE4     4002
#define ID_REFRESH_PAGE4 4004
#define ID_CNR_PAGE5     5001
#define ID_LOG_PAGE5     5002
#define ID_REFRESH_PAGE5 5004
#define ID_CNR_PAGE6     6001
#define ID_LOG_PAGE6     6002
#define ID_REFRESH_PAGE6 6004
#define ID_CNR_PAGE7     7001
#define ID_LOG_PAGE7     7002
#define ID_KILL_PAGE7    7003
#define ID_REFRESH_PAGE7 7004
#define ID_CNR_PAGE8     8001
#define ID_LOG_PAGE8     8002
#define ID_REFRESH_PAGE8 8004

#define SPLITBAR_PAGE7 200

/* A row of the Processes page. */
typedef struct _PROCRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szHandle[8];
    CHAR szName[260];
    CHAR szCpu[100];
    CHAR szUserTime[100];
    PSZ pszHandle;
    PSZ pszName; /* set only when the program's module was found */
    PSZ pszCpu;
    PSZ pszUserTime;
    ULONG cDlls;
    ULONG pid;
    ULONG ppid;
    ULONG c16Sem;
    ULONG sessionId;
    ULONG cShrMem;
    ULONG status;
    ULONG cThreads;
    ULONG type;
} PROCRECORD, *PPROCRECORD;

/* The Processes page's own columns and title (it has a split bar). */
const ColumnDef *QueryProcessColumns(PULONG pcColumns, PCSZ *ppszTitle);

/* Rows from a snapshot (NULL: none), appended to the container. */
void FillModuleRows(HWND hwndCnr, PVOID pSnap);
void FillReferenceRows(HWND hwndCnr, PVOID pSnap);
void FillSemaphoreRows(HWND hwndCnr, PVOID pSnap);
void FillSharedMemRows(HWND hwndCnr, PVOID pSnap);
void FillProcessRows(HWND hwndCnr, PVOID pSnap);
void FillThreadRows(HWND hwndCnr, PVOID pSnap);

/* The share texts of a process: all its threads' time against the sums of
 * all threads of all processes. */
void FormatShares(ULONGLONG ullSys, ULONGLONG ullUser, ULONGLONG ullSysAll, ULONGLONG ullUserAll,
                  PSZ pszCpu, size_t cbCpu, PSZ pszUserTime, size_t cbUserTime);

/* "ready", "blocked", "running" or "" */
PCSZ ThreadStateName(ULONG ulState);

void refreshContainerPage3(HWND hwndDialog);
void refreshContainerPage4(HWND hwndDialog);
void refreshContainerPage5(HWND hwndDialog);
void refreshContainerPage6(HWND hwndDialog);
void refreshContainerPage7(HWND hwndDialog);
void refreshContainerPage8(HWND hwndDialog);

void LogPage3(HWND hwndDialog);
void LogPage4(HWND hwndDialog);
void LogPage5(HWND hwndDialog);
void LogPage6(HWND hwndDialog);
void LogPage7(HWND hwndDialog);
void LogPage8(HWND hwndDialog);

/* The Kill button: asks, ends the selected row's process, refreshes. */
void KillSelectedProcess(HWND hwndDialog);

/* What the pages share: one Log line through report, cut at the log's 259
 * characters; the dialog procedure of a list page with initContainer's
 * type ulType, its refresh routine and its Log. */
void ReportRow(const char *pszFormat, ...) __attribute__((format(printf, 1, 2)));
typedef void (*PFNPAGEACTION)(HWND hwndDialog);
MRESULT SnapshotPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG idCnr, ULONG ulType,
                         PFNPAGEACTION pfnRefresh, PFNPAGEACTION pfnLog);

#endif
