/* Control Program services: threads, processes, memory, queues, timers,
 * system information and priorities. */
#ifndef KORVEX_BSEDOS_H
#define KORVEX_BSEDOS_H

#include <os2/os2def.h>
#include <os2/bseerr.h>
#if __has_include(<os2/bseres.h>)
#include <os2/bseres.h>
#endif
#include <os2/bsefile.h>
#include <os2/bsesem.h>
#include <os2/bsedev.h>
#include <os2/bsepgm.h>

typedef uint64_t ULONGLONG;
typedef ULONGLONG* PULONGLONG;

/* ---- date and time ---------------------------------------------------- */

typedef struct _DATETIME {
    UCHAR hours;
    UCHAR minutes;
    UCHAR seconds;
    UCHAR hundredths;
    UCHAR day;
    UCHAR month;
    USHORT year;
    SHORT timezone; /* minutes west of UTC */
    UCHAR weekday;  /* 0 = Sunday */
} DATETIME, *PDATETIME;
typedef DATETIME DOSDATETIME;
typedef PDATETIME PDOSDATETIME;

/* 64-bit count of the high-resolution timer. */
typedef struct _QWORD {
    ULONG ulLo;
    ULONG ulHi;
} QWORD, *PQWORD;

/* ---- process and thread information blocks ---------------------------- */

typedef struct _PIB {
    ULONG pib_ulpid;  /* process id */
    ULONG pib_ulppid; /* parent process id */
    ULONG pib_hmte;   /* module handle of the executable */
    PCHAR pib_pchcmd; /* program name NUL arguments NUL NUL */
    PCHAR pib_pchenv; /* environment strings, each NUL-ended, NUL at the end */
    ULONG pib_flstatus;
    ULONG pib_ultype; /* 3 = PM program */
} PIB, *PPIB;

typedef struct _TIB2 {
    ULONG tib2_ultid; /* thread ordinal: 1 is the main thread */
    ULONG tib2_ulpri; /* priority class << 8 | level */
    ULONG tib2_version;
    USHORT tib2_usMCCount;
    USHORT tib2_fMCForceFlag;
} TIB2, *PTIB2;

typedef struct _TIB {
    PVOID tib_pexchain;
    PVOID tib_pstack;      /* lowest usable stack address */
    PVOID tib_pstacklimit; /* one past the highest stack address */
    PTIB2 tib_ptib2;
    ULONG tib_version;
    ULONG tib_ordinal; /* same as tib_ptib2->tib2_ultid */
} TIB, *PTIB;

/* ---- threads ---------------------------------------------------------- */

typedef VOID (*PFNTHREAD)(ULONG ulParam);

#define CREATE_READY     0
#define CREATE_SUSPENDED 1
#define STACK_SPARSE     0
#define STACK_COMMITTED  2

#define EXIT_THREAD  0
#define EXIT_PROCESS 1

#define DCWW_WAIT   0
#define DCWW_NOWAIT 1

/* ---- priorities ------------------------------------------------------- */

#define PRTYS_PROCESS     0
#define PRTYS_PROCESSTREE 1
#define PRTYS_THREAD      2

#define PRTYC_NOCHANGE         0
#define PRTYC_IDLETIME         1
#define PRTYC_REGULAR          2
#define PRTYC_TIMECRITICAL     3
#define PRTYC_FOREGROUNDSERVER 4

#define PRTYD_MINIMUM (-31)
#define PRTYD_MAXIMUM 31

/* ---- memory ----------------------------------------------------------- */

#define PAG_READ      0x00000001
#define PAG_WRITE     0x00000002
#define PAG_EXECUTE   0x00000004
#define PAG_GUARD     0x00000008
#define PAG_COMMIT    0x00000010
#define PAG_DECOMMIT  0x00000020
#define OBJ_TILE      0x00000040
#define OBJ_PROTECTED 0x00000080
#define OBJ_GETTABLE  0x00000100
#define OBJ_GIVEABLE  0x00000200
#define PAG_DEFAULT   0x00000400
#define PAG_SHARED    0x00002000
#define PAG_FREE      0x00004000
#define PAG_BASE      0x00010000
#define fPERM         (PAG_EXECUTE | PAG_READ | PAG_WRITE)
#define fSHARE        (OBJ_GETTABLE | OBJ_GIVEABLE)

/* ---- queues ----------------------------------------------------------- */

typedef struct _REQUESTDATA {
    PID pid;      /* process that wrote the element */
    ULONG ulData; /* the request word given to DosWriteQueue */
} REQUESTDATA, *PREQUESTDATA;

#define QUE_FIFO              0
#define QUE_LIFO              1
#define QUE_PRIORITY          2
#define QUE_NOCONVERT_ADDRESS 0
#define QUE_CONVERT_ADDRESS   4

/* ---- system information ----------------------------------------------- */

#define QSV_MAX_PATH_LENGTH   1
#define QSV_MAX_TEXT_SESSIONS 2
#define QSV_MAX_PM_SESSIONS   3
#define QSV_MAX_VDM_SESSIONS  4
#define QSV_BOOT_DRIVE        5
#define QSV_DYN_PRI_VARIATION 6
#define QSV_MAX_WAIT          7
#define QSV_MIN_SLICE         8
#define QSV_MAX_SLICE         9
#define QSV_PAGE_SIZE         10
#define QSV_VERSION_MAJOR     11
#define QSV_VERSION_MINOR     12
#define QSV_VERSION_REVISION  13
#define QSV_MS_COUNT          14
#define QSV_TIME_LOW          15
#define QSV_TIME_HIGH         16
#define QSV_TOTPHYSMEM        17
#define QSV_TOTRESMEM         18
#define QSV_TOTAVAILMEM       19
#define QSV_MAXPRMEM          20
#define QSV_MAXSHMEM          21
#define QSV_TIMER_INTERVAL    22
#define QSV_MAX_COMP_LENGTH   23
#define QSV_MAX               QSV_MAX_COMP_LENGTH

OS2_BEGIN_DECLS

/* ---- processes and threads -------------------------------------------- */

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib);
APIRET DosSleep(ULONG msec);
APIRET DosBeep(ULONG frequency, ULONG duration);
VOID DosExit(ULONG action, ULONG result);

/* The stack size is honoured: the thread gets at least cbStack bytes of its
 * own (plus room for the platform's calls on that thread). */
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack);
APIRET DosResumeThread(TID tid);
/* *ptid 0 waits for any thread of the process and returns its ordinal. */
APIRET DosWaitThread(PTID ptid, ULONG option);

/* The runtime's thread start. Returns the new thread's ordinal, or -1.
 * pStack is ignored (the platform allocates the stack); cbStack is honoured. */
int _beginthread(void (*start)(void*), void* pStack, unsigned cbStack, void* arg);
void _endthread(void);

/* scope PRTYS_*, class PRTYC_*, delta -31..31, id: thread ordinal (PRTYS_THREAD)
 * or process id; 0 is the caller. */
APIRET DosSetPriority(ULONG scope, ULONG ulClass, LONG delta, ULONG id);

/* ---- files ------------------------------------------------------------ */

APIRET DosDelete(PCSZ pszFile);

/* ---- date, time and timers -------------------------------------------- */

APIRET DosGetDateTime(PDATETIME pdt);
/* The high-resolution timer runs at 1193182 Hz from CLOCK_MONOTONIC. */
APIRET DosTmrQueryFreq(PULONG pulFreq);
APIRET DosTmrQueryTime(PQWORD pqw);

/* ---- memory ----------------------------------------------------------- */

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag);
APIRET DosFreeMem(PVOID pb);
APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag);
APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag);
/* pszName NULL: an unnamed block (OBJ_GIVEABLE and/or OBJ_GETTABLE);
 * otherwise "\SHAREMEM\name". */
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag);
APIRET DosGiveSharedMem(PVOID pb, PID pid, ULONG flag);
APIRET DosGetSharedMem(PVOID pb, ULONG flag);
APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag);

/* ---- queues ----------------------------------------------------------- */

/* Names start with "\QUEUES\" (any case). */
APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName);
APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName);
APIRET DosWriteQueue(HQUEUE hq, ULONG request, ULONG cbData, PVOID pbData, ULONG priority);
/* Only the owner reads. element 0 is the next element in queue order;
 * hsem must be 0. A block that came from another process is mapped into
 * this one; release it with DosFreeMem. */
APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG element,
                    ULONG wait, PBYTE ppriority, HEV hsem);
APIRET DosQueryQueue(HQUEUE hq, PULONG pcbEntries);
APIRET DosPurgeQueue(HQUEUE hq);
APIRET DosCloseQueue(HQUEUE hq);

/* ---- system information ----------------------------------------------- */

/* Values iStart..iLast (1..QSV_MAX) as consecutive ULONGs. A byte count that
 * does not fit 32 bits is given as 0xFFFFFFFF; DosQuerySysInfoLL has it whole. */
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf);
/* The same values as 64-bit words (cbBuf counts bytes). */
APIRET DosQuerySysInfoLL(ULONG iStart, ULONG iLast, PULONGLONG pBuf, ULONG cbBuf);

OS2_END_DECLS

#endif
