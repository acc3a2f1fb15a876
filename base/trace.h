/* The trace printf's line records and column rules, for the trace and its
 * tests. Pages print through _printfieee (korvex.h). */
#ifndef KORVEX_TRACE_H
#define KORVEX_TRACE_H

#include "base/korvex.h"

#define TRACE_THREADS 55
#define TRACE_COLUMNS 101
#define TRACE_MAXTEXT 300

typedef struct _TraceLine {
    LONG col;    /* current column, 0-based */
    LONG maxcol; /* highest column written, -1 for an empty line */
    BOOL beep;   /* a BEL was seen in this line */
    CHAR text[104];
} TraceLine;

static_assert(sizeof(TraceLine) == 116, "a trace line record is 116 bytes");

/* Sends a finished line; returns 0 or the negative code of _printfieee. */
typedef int (*PFNTRACESEND)(TraceLine *ptl);

/* Feeds text into a line record by the column rules; sends lines through
 * pfnSend. Returns 0, or the first failed send's code. */
int TraceWalk(TraceLine *ptl, const char *pszText, PFNTRACESEND pfnSend);
void TraceReset(TraceLine *ptl);
/* the line record of a thread ordinal, NULL when it has none */
TraceLine *TraceLineOf(ULONG ulOrdinal);

#endif
