/* PM page (dialog 10000): the Presentation Manager system values. */
#ifndef KORVEX_PAGE10_H
#define KORVEX_PAGE10_H

#include <os2/os2.h>

#define ID_CNR_PAGE10     10001
#define ID_LOG_PAGE10     10002
#define ID_REFRESH_PAGE10 10004

#define PM_ROWS 83

/* The label of row iRow, one per queried system value */
extern const PCSZ SysValueLabels[PM_ROWS];

/* The SV index row iRow (0..82) shows: the ranges 0-6, 9-18, 20-50 and
 * 64-98 in this order; -1 past the last row. */
LONG SysValueIndexOfRow(ULONG iRow);

void refreshContainerPage10(HWND hwndDialog);
void LogPage10(HWND hwndDialog);

#endif
