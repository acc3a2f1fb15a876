/* Hardware page (dialog 9000): the resource report of RMVIEW.EXE, run three
 * times; "Log" writes the runs to the error log, the container lists them. */
#ifndef KORVEX_PAGE9_H
#define KORVEX_PAGE9_H

#include <os2/os2.h>

#define ID_CNR_PAGE9     9001
#define ID_LOG_PAGE9     9002
#define ID_STATUS_PAGE9  9003
#define ID_REFRESH_PAGE9 9004

#define HW_TEXT_SIZE 32768 /* collected output of one run, with its NUL */
#define HW_READ_SIZE 100   /* one read of the pipe */
#define HW_RUNS      3

/* One line of the report in the container. */
typedef struct _HWRECORD {
    MINIRECORDCORE RecordCore;
    CHAR szLine[260];
    PSZ pszLine;
} HWRECORD, *PHWRECORD;

/* Runs RMVIEW.EXE with " /HW ", " /IRQ " and " /DMA ", lists what they print
 * in the container and, when fLog is set, writes each run's output after a
 * line of 92 '-' to the error log. */
void refreshContainerPage9(HWND hwndDialog, BOOL fLog);

/* Appends cbRead bytes to the text of cchText characters, keeping at most
 * HW_TEXT_SIZE - 1 of them; returns the new length. */
ULONG AppendHwText(PSZ pszText, ULONG cchText, const CHAR *pchRead, ULONG cbRead);

#endif
