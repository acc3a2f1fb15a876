/* The process status snapshot: DosQProcStatus fills a buffer with linked
 * records of the processes, threads, modules, semaphores and shared memory. */
#ifndef KORVEX_BSEQPS_H
#define KORVEX_BSEQPS_H

#include <os2/os2def.h>

/* Every pointer in the buffer is a 32-bit flat address into the same buffer
 * (0 is NULL), so the buffer must lie below 4 GB: DosAllocProcStatusMem
 * gives such memory. Ids and counts of the host are 32 bits wide. */

#define QPS_ADDR(ul) ((PVOID)(uintptr_t)(ul))

typedef struct _QPSHEADER {
    ULONG pGlobal;     /* -> QPSGLOBAL */
    ULONG pProcess;    /* -> first QPSPROCESS */
    ULONG pSemSection; /* -> QPSSEMSECTION, the first QPSSEM follows it */
    ULONG ulReserved;
    ULONG pShrMem; /* -> first QPSSHRMEM, 0 when there is none */
    ULONG pModule; /* -> first QPSMODULE, 0 when there is none */
} QPSHEADER, *PQPSHEADER;

typedef struct _QPSGLOBAL {
    ULONG cThreads;
    ULONG cProcesses;
    ULONG cModules;
    ULONG ulReserved;
} QPSGLOBAL, *PQPSGLOBAL;

/* record types */
#define QPS_PROCESS 1
#define QPS_END     3 /* the process list ends at a record of this type */
#define QPS_THREAD  100

/* Process record. Its thread records follow it; the next process record
 * starts after the last of them. */
typedef struct _QPSPROCESS {
    ULONG ulRecType; /* QPS_PROCESS, or QPS_END */
    ULONG pThreads;  /* -> first QPSTHREAD (set also when cThreads is 0) */
    ULONG pid;
    ULONG ppid;
    ULONG ulType;   /* QPS_TYPE_* */
    ULONG ulStatus; /* QPS_STATUS_* */
    ULONG sessionId;
    USHORT hModule; /* the program's module, 0 when it has none */
    USHORT usReserved;
    ULONG cThreads;
    ULONG c16Sem;  /* named semaphores it has open */
    ULONG cLibs;   /* shared libraries it has loaded */
    ULONG cShrMem; /* named shared memory objects it has mapped */
    ULONG pName;   /* -> its command name, as ps shows it: a kernel thread's in
                      brackets ("[kthreadd]"); 0 when it has none */
} QPSPROCESS, *PQPSPROCESS;

/* process types */
#define QPS_TYPE_FULLSCREEN 0 /* on a virtual console */
#define QPS_TYPE_VIO        2 /* on a pseudo terminal */
#define QPS_TYPE_PM         3 /* the calling program */
#define QPS_TYPE_DETACHED   4 /* no terminal: daemons, kernel threads */

/* process status bits */
#define QPS_STATUS_EXITING 0x02 /* zombie: ended, not yet reaped */
#define QPS_STATUS_STOPPED 0x04
#define QPS_STATUS_KERNEL  0x80 /* a kernel thread */

typedef struct _QPSTHREAD {
    ULONG ulRecType;  /* QPS_THREAD */
    ULONG tid;        /* the kernel's thread id */
    ULONG ulSlot;     /* 1 for the first thread of the process, then 2, 3, ... */
    ULONG ulBlockId;  /* system call a blocked thread waits in, 0 otherwise */
    ULONG ulPriority; /* class << 8 | level */
    ULONG ulSysTime;  /* clock ticks */
    ULONG ulUserTime;
    UCHAR bState; /* QPS_READY, QPS_BLOCKED, QPS_RUNNING, or 0 */
    UCHAR abPad[3];
} QPSTHREAD, *PQPSTHREAD;

#define QPS_READY   1
#define QPS_BLOCKED 2
#define QPS_RUNNING 3

typedef struct _QPSSEMSECTION {
    ULONG cSems;
    ULONG aulReserved[3];
} QPSSEMSECTION, *PQPSSEMSECTION;

/* Semaphore record; its NUL-terminated name follows it. The list ends at a
 * NULL pNext or at a record with an empty name. */
typedef struct _QPSSEM {
    ULONG pNext;
    ULONG cRequests; /* threads waiting */
    ULONG cRefs;     /* processes that have it open */
    UCHAR bFlags;    /* QPS_SEM_* */
    UCHAR abPad[3];
    ULONG ulIndex;
} QPSSEM, *PQPSSEM;

#define QPS_SEM_POSIX 0x01 /* a named POSIX semaphore */
#define QPS_SEM_SYSV  0x02 /* a System V semaphore set */

#define QPS_SEMNAME(psem) ((PCSZ)((const BYTE*)(psem) + sizeof(QPSSEM)))

/* Shared memory record; its NUL-terminated name follows it. The list ends at
 * a NULL pNext or at a selector of 0. */
typedef struct _QPSSHRMEM {
    ULONG pNext;
    ULONG ulHandle;
    ULONG ulSelector; /* never 0 for an object */
    ULONG cRefs;      /* processes that have it mapped */
} QPSSHRMEM, *PQPSSHRMEM;

#define QPS_SHRMEMNAME(pshm) ((PCSZ)((const BYTE*)(pshm) + sizeof(QPSSHRMEM)))

/* Module record; cRefs 16-bit handles of referenced modules follow it. */
typedef struct _QPSMODULE {
    ULONG pNext;
    USHORT hModule;
    USHORT usType; /* QPS_MOD16, QPS_MOD32, QPS_MOD64, QPS_MODUNKNOWN */
    ULONG cRefs;
    ULONG cSegs;
    ULONG ulReserved;
    ULONG pName; /* -> NUL-terminated name */
} QPSMODULE, *PQPSMODULE;

/* module types */
#define QPS_MOD16      0
#define QPS_MOD32      1
#define QPS_MOD64      2      /* an ELF64 file */
#define QPS_MODUNKNOWN 0xFFFF /* a file that could not be read */

#define QPS_MODREFS(pmod) ((const USHORT*)((const BYTE*)(pmod) + sizeof(QPSMODULE)))

/* DosKillProcess actions */
#define DKP_PROCESSTREE 0
#define DKP_PROCESS     1

OS2_BEGIN_DECLS

/* Fills pBuf (cbBuf bytes, below 4 GB) with a snapshot. ERROR_BUFFER_OVERFLOW
 * when the snapshot does not fit: the header is then zero, and a larger
 * buffer is needed. ERROR_INVALID_ADDRESS when the buffer reaches past 4 GB. */
APIRET DosQProcStatus(PVOID pBuf, ULONG cbBuf);

/* Zero-filled memory below 4 GB for DosQProcStatus; freed by
 * DosFreeProcStatusMem. */
APIRET DosAllocProcStatusMem(PPVOID ppb, ULONG cb);
APIRET DosFreeProcStatusMem(PVOID pb);

/* Ends a process (SIGTERM). Only DKP_PROCESS. */
APIRET DosKillProcess(ULONG action, PID pid);

OS2_END_DECLS

#endif
