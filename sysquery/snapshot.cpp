/* The process status snapshot and its walks. */
#include "sysquery/snapshot.h"

#include "base/korvex.h"

#include <stdio.h>
#include <string.h>

/* the size that took the last snapshot: a busy machine's next one starts
 * there instead of failing at 65535 bytes first */
static ULONG cbSnapshot = SNAPSHOT_SIZE;

// The caller owns the buffer and gives it back with FreeSnapshot; all record pointers from the
// walks point into it and die with it.
PVOID TakeSnapshot(void)
{
    CHAR szBuffer[LOG_LINE_SIZE];
    ULONG cb;
    PVOID pBuf;
    APIRET rc = NO_ERROR;

    // Starting from 65535 the size doubles up to 67,107,840, the last value below
    // SNAPSHOT_MAXSIZE. cbSnapshot only ever takes a size that passed this test, so at least one
    // attempt is made.
    for (cb = cbSnapshot; cb <= SNAPSHOT_MAXSIZE; cb *= 2) {
        rc = DosAllocProcStatusMem(&pBuf, cb);
        if (rc != NO_ERROR) {
            snprintf(szBuffer, sizeof(szBuffer), "DosAllocProcStatusMem RC(%X)", (unsigned)rc);
            err(szBuffer);
            return NULL;
        }
        rc = DosQProcStatus(pBuf, cb);
        if (rc == NO_ERROR) {
            cbSnapshot = cb;
            return pBuf;
        }
        // Each failed attempt frees its buffer before the next size is allocated. Only an overflow
        // is worth a larger buffer; any other error ends the loop.
        DosFreeProcStatusMem(pBuf);
        if (rc != ERROR_BUFFER_OVERFLOW)
            break;
    }
    /* failed, or larger than any buffer tried */
    snprintf(szBuffer, sizeof(szBuffer), "DosQProcStatus RC(%X)", (unsigned)rc);
    err(szBuffer);
    return NULL;
}

void FreeSnapshot(PVOID pSnap)
{
    if (pSnap)
        DosFreeProcStatusMem(pSnap);
}

PQPSPROCESS FirstProcess(PVOID pSnap)
{
    if (!pSnap)
        return NULL;
    return (PQPSPROCESS)QPS_ADDR(((PQPSHEADER)pSnap)->pProcess);
}

// The process list has no NULL link: a record of type QPS_END closes it. NULL counts as the end
// too, so a loop over a missing snapshot doesn't start.
BOOL IsEndOfProcesses(PQPSPROCESS pProc)
{
    return !pProc || pProc->ulRecType == QPS_END;
}

PQPSTHREAD ProcessThreads(PQPSPROCESS pProc)
{
    return (PQPSTHREAD)QPS_ADDR(pProc->pThreads);
}

// Steps over the thread array, cThreads records long. Must not be called on the end record, so
// test IsEndOfProcesses first.
PQPSPROCESS NextProcess(PQPSPROCESS pProc)
{
    /* the next process record follows the last thread record */
    return (PQPSPROCESS)(ProcessThreads(pProc) + pProc->cThreads);
}

PQPSSEM FirstSem(PVOID pSnap)
{
    PQPSSEM pSem;

    if (!pSnap || !((PQPSHEADER)pSnap)->pSemSection)
        return NULL;
    /* the first record follows the section header */
    pSem = (PQPSSEM)((PBYTE)QPS_ADDR(((PQPSHEADER)pSnap)->pSemSection) + sizeof(QPSSEMSECTION));
    // A record with an empty name marks the end of the semaphores, so an empty list gives NULL at
    // once.
    return *QPS_SEMNAME(pSem) ? pSem : NULL;
}

PQPSSEM NextSem(PQPSSEM pSem)
{
    pSem = (PQPSSEM)QPS_ADDR(pSem->pNext);
    return pSem && *QPS_SEMNAME(pSem) ? pSem : NULL;
}

PQPSSHRMEM FirstShrMem(PVOID pSnap)
{
    PQPSSHRMEM pShrMem;

    if (!pSnap)
        return NULL;
    pShrMem = (PQPSSHRMEM)QPS_ADDR(((PQPSHEADER)pSnap)->pShrMem);
    // Here a selector of 0 marks the end of the list.
    return pShrMem && pShrMem->ulSelector ? pShrMem : NULL;
}

PQPSSHRMEM NextShrMem(PQPSSHRMEM pShrMem)
{
    pShrMem = (PQPSSHRMEM)QPS_ADDR(pShrMem->pNext);
    return pShrMem && pShrMem->ulSelector ? pShrMem : NULL;
}

PQPSMODULE FirstModule(PVOID pSnap)
{
    if (!pSnap)
        return NULL;
    return (PQPSMODULE)QPS_ADDR(((PQPSHEADER)pSnap)->pModule);
}

PQPSMODULE NextModule(PQPSMODULE pMod)
{
    return (PQPSMODULE)QPS_ADDR(pMod->pNext);
}

// Gives "" for a module without a name, so the result can be printed or copied without a test.
PCSZ ModuleName(PQPSMODULE pMod)
{
    return pMod->pName ? (PCSZ)QPS_ADDR(pMod->pName) : "";
}

// A linear walk on every call. A NULL snapshot gives NULL, as FirstModule then returns no module.
PQPSMODULE ModuleByHandle(PVOID pSnap, USHORT hModule)
{
    PQPSMODULE pMod;

    for (pMod = FirstModule(pSnap); pMod; pMod = NextModule(pMod))
        if (pMod->hModule == hModule)
            return pMod;
    return NULL;
}

void CopyName(PSZ pszBuffer, size_t cbBuffer, PCSZ pszName)
{
    if (cbBuffer == 0)
        return;
    // snprintf returns the full length wanted. An 8-character name for a buffer of 8 returns 8,
    // and the dots with their zero replace the last four bytes: "KERNEL32" becomes "KERN...".
    // Buffers of four bytes or less get a plain cut.
    if (snprintf(pszBuffer, cbBuffer, "%s", pszName) >= (int)cbBuffer && cbBuffer > 4)
        strcpy(pszBuffer + cbBuffer - 4, "...");
}
