/* Control Program services for programs and pipes: DosExecPgm, DosWaitChild,
 * DosCreatePipe and DosDupHandle. */
#ifndef KORVEX_BSEPGM_H
#define KORVEX_BSEPGM_H

#include <os2/os2def.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- DosExecPgm -------------------------------------------------------- */

/* execFlag */
#define EXEC_SYNC        0UL /* wait for the child; its result in RESULTCODES */
#define EXEC_ASYNC       1UL /* the child runs on its own; no result is kept */
#define EXEC_ASYNCRESULT 2UL /* the child runs on its own; DosWaitChild gets its result */

/* codeTerminate of a child that has ended */
#define TC_EXIT        0UL
#define TC_HARDERROR   1UL
#define TC_TRAP        2UL
#define TC_KILLPROCESS 3UL
#define TC_EXCEPTION   4UL

typedef struct _RESULTCODES {
    ULONG codeTerminate; /* TC_* once ended; the process id of an EXEC_ASYNC(RESULT) child */
    ULONG codeResult;    /* its exit code */
} RESULTCODES, *PRESULTCODES;

/* Runs a program of the platform's own, found beside the running executable
 * and nowhere else (never in the current directory or the PATH): "RMVIEW.EXE"
 * is the resource report korvex-rmview. pArg is the program name, a NUL, the
 * argument text, and two NULs; the argument text is split at blanks (double
 * quotes keep blanks in an argument) and passed without a shell. pEnv is a
 * block of "NAME=value" strings, each ended by a NUL, ended by one more NUL;
 * NULL gives the child this process's environment. The child gets standard
 * input, output and error (handles 0, 1 and 2) and no other handle. A program
 * that cannot be started gives ERROR_FILE_NOT_FOUND with its name in
 * pObjname. */
APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,
                  PRESULTCODES pRes, PCSZ pName);

/* ---- DosWaitChild ------------------------------------------------------ */

#define DCWA_PROCESS     0UL
#define DCWA_PROCESSTREE 1UL

/* The result of a child started with EXEC_ASYNCRESULT (pid, or 0 for any of
 * them); *ppid is the one that ended. ERROR_CHILD_NOT_COMPLETE with
 * DCWW_NOWAIT while it runs, ERROR_WAIT_NO_CHILDREN when there is none. */
APIRET DosWaitChild(ULONG action, ULONG option, PRESULTCODES pres, PPID ppid, PID pid);

/* ---- pipes and handles ------------------------------------------------- */

/* An unnamed pipe: read and write handles, readable with DosRead and
 * writable with DosWrite. A read returns the bytes there are (waiting for
 * one at least) and 0 bytes once no write handle is left. cb is a hint: the
 * pipe holds at least that much. */
APIRET DosCreatePipe(PHFILE phfRead, PHFILE phfWrite, ULONG cb);

/* Duplicates hFile: into a new handle when *pHfile is 0xFFFFFFFF, else into
 * *pHfile, which is closed first. Handles 0, 1 and 2 are the process's real
 * standard input, output and error, so a duplicate made there is what a
 * child started afterwards inherits. */
APIRET DosDupHandle(HFILE hFile, PHFILE pHfile);

#ifdef __cplusplus
}
#endif

#endif
