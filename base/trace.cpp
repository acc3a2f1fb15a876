/* The trace printf: lines go to the queue "\QUEUES\PRINTF32" that an
 * outside viewer owns. One line record per thread, built column by column. */
#include "base/trace.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define TRACE_QUEUE "\\QUEUES\\PRINTF32"

/* one record per thread ordinal; each thread touches only its own slot */
static TraceLine *aptlTrace[TRACE_THREADS];
static PID pidOwn = 0;

/* set for the duration of a call: the queue and its owner */
static thread_local HQUEUE hqTrace = 0;
static thread_local PID pidQueueOwner = 0;

TraceLine *TraceLineOf(ULONG ulOrdinal)
{
    return ulOrdinal < TRACE_THREADS ? aptlTrace[ulOrdinal] : NULL;
}

void TraceReset(TraceLine *ptl)
{
    ptl->col = 0;
    ptl->maxcol = -1;
    ptl->beep = FALSE;
    ptl->text[0] = '\0';
}

static void TracePut(TraceLine *ptl, char ch)
{
    ptl->text[ptl->col] = ch;
    if (ptl->col > ptl->maxcol)
        ptl->maxcol = ptl->col;
    ptl->col++;
}

int TraceWalk(TraceLine *ptl, const char *pszText, PFNTRACESEND pfnSend)
{
    const char *pch;
    LONG target;
    int rc;

    for (pch = pszText; *pch; pch++) {
        switch (*pch) {
        case 7: /* BEL */ ptl->beep = TRUE; break;
        case 8: /* BS */
            if (ptl->col > 0)
                ptl->col--;
            break;
        case 9: /* TAB: next multiple of 5, columns already written stay */
            target = ptl->col - ptl->col % 5 + 5;
            if (target > TRACE_COLUMNS)
                target = TRACE_COLUMNS;
            while (ptl->col < target) {
                if (ptl->col > ptl->maxcol) {
                    ptl->text[ptl->col] = ' ';
                    ptl->maxcol = ptl->col;
                }
                ptl->col++;
            }
            break;
        case 10: /* LF */
        case 12: /* FF */
            rc = pfnSend(ptl);
            if (rc)
                return rc;
            break;
        case 11: /* VT */ break;
        case 13: /* CR */ ptl->col = 0; break;
        default: TracePut(ptl, *pch); break;
        }
        if (ptl->col >= TRACE_COLUMNS) {
            rc = pfnSend(ptl);
            if (rc)
                return rc;
        }
    }
    return 0;
}

/* Puts the line into a giveable shared block and writes it to the queue. */
static int TraceSendLine(TraceLine *ptl)
{
    PVOID pvLine = NULL;
    ULONG cbLine;
    LONG cbData;
    BOOL fOtherOwner = pidQueueOwner != pidOwn;

    ptl->text[ptl->maxcol + 1] = '\0';
    cbLine = (ULONG)(ptl->maxcol + 2);
    if (DosAllocSharedMem(&pvLine, NULL, cbLine, PAG_COMMIT | PAG_WRITE | OBJ_GIVEABLE))
        return -2;
    memcpy(pvLine, ptl->text, cbLine);
    if (fOtherOwner && DosGiveSharedMem(pvLine, pidQueueOwner, PAG_READ)) {
        DosFreeMem(pvLine);
        return -3;
    }
    cbData = ptl->beep ? -(LONG)cbLine : (LONG)cbLine;
    if (DosWriteQueue(hqTrace, (ULONG)time(NULL), (ULONG)cbData, pvLine, 0)) {
        DosFreeMem(pvLine);
        return -4;
    }
    /* the line is in the queue: start the next one even if the free fails */
    TraceReset(ptl);
    if (fOtherOwner && DosFreeMem(pvLine))
        return -5;
    return 0;
}

int _printfieee(const char *pszFormat, ...)
{
    char szText[TRACE_MAXTEXT + 1];
    va_list args;
    PTIB ptib = NULL;
    PPIB ppib = NULL;
    ULONG ulOrdinal;
    TraceLine *ptl;
    APIRET rc;
    int cch;
    int rcSend;

    rc = DosOpenQueue(&pidQueueOwner, &hqTrace, TRACE_QUEUE);
    if (rc == ERROR_QUE_NAME_NOT_EXIST)
        return 0;
    if (rc)
        return -1;

    DosGetInfoBlocks(&ptib, &ppib);
    ulOrdinal = ptib->tib_ptib2->tib2_ultid;
    if (ulOrdinal >= TRACE_THREADS) {
        DosCloseQueue(hqTrace);
        return 0;
    }
    ptl = aptlTrace[ulOrdinal];
    if (!ptl) {
        ptl = (TraceLine *)malloc(sizeof(TraceLine));
        if (!ptl) {
            DosCloseQueue(hqTrace);
            return -1;
        }
        TraceReset(ptl);
        aptlTrace[ulOrdinal] = ptl;
        if (!pidOwn)
            pidOwn = ppib->pib_ulpid;
    }

    va_start(args, pszFormat);
    cch = vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    if (cch < 0) {
        DosCloseQueue(hqTrace);
        return cch - 1000;
    }
    if (cch > TRACE_MAXTEXT)
        cch = TRACE_MAXTEXT;

    rcSend = TraceWalk(ptl, szText, TraceSendLine);
    DosCloseQueue(hqTrace);
    return rcSend ? rcSend : cch;
}
