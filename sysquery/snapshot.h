/* The process status snapshot: one DosQProcStatus buffer per refresh, and
 * the walks of its lists. */
#ifndef KORVEX_SNAPSHOT_H
#define KORVEX_SNAPSHOT_H

#include <os2/os2.h>

#include <stddef.h>

#define SNAPSHOT_SIZE    65535UL
#define SNAPSHOT_MAXSIZE (64UL * 1024UL * 1024UL)

/* A new snapshot, or NULL when none could be taken. The buffer starts at
 * SNAPSHOT_SIZE bytes (or the size of the last snapshot) and doubles while
 * the system reports it too small, so a list is never shown cut. */
PVOID TakeSnapshot(void);
void FreeSnapshot(PVOID pSnap);

/* Processes: from FirstProcess while !IsEndOfProcesses; their threads lie
 * one after another from ProcessThreads. NULL: no list. */
PQPSPROCESS FirstProcess(PVOID pSnap);
BOOL IsEndOfProcesses(PQPSPROCESS pProc);
PQPSPROCESS NextProcess(PQPSPROCESS pProc);
PQPSTHREAD ProcessThreads(PQPSPROCESS pProc);

/* Semaphores, shared memory, modules: NULL ends each list. */
PQPSSEM FirstSem(PVOID pSnap);
PQPSSEM NextSem(PQPSSEM pSem);
PQPSSHRMEM FirstShrMem(PVOID pSnap);
PQPSSHRMEM NextShrMem(PQPSSHRMEM pShrMem);
PQPSMODULE FirstModule(PVOID pSnap);
PQPSMODULE NextModule(PQPSMODULE pMod);
PCSZ ModuleName(PQPSMODULE pMod);

/* The first module with the handle, or NULL. */
PQPSMODULE ModuleByHandle(PVOID pSnap, USHORT hModule);

/* Copies a name into a record buffer; a name that does not fit ends in
 * "..." so that a cut is never silent. */
void CopyName(PSZ pszBuffer, size_t cbBuffer, PCSZ pszName);

#endif
