/* Diskio page (dialog 12000): transfer, average seek and latency of every
 * partitionable disk ("Calc All") or of the chosen drive ("Calc One"). */
#ifndef KORVEX_PAGE12_H
#define KORVEX_PAGE12_H

#include "bench/disk/diskpage.h"

#include <stddef.h>

#define ID_PAGE12         12000
#define ID_CNR_PAGE12     12001
#define ID_LOG_PAGE12     12002
#define ID_CALCALL_PAGE12 12003
#define ID_STATUS_PAGE12  12004
#define ID_COMBO_PAGE12   12005
#define ID_CALCONE_PAGE12 12006

extern PDISKIORECORD pusrrec12, pusrrecA_12;
extern HWND hwndST1_NBS12;

/* The row's cells from the measured values (bytes per second, seconds, MB
 * of a drive); DSK_SKIPPED, a value not measured, shows "n/a". */
void FormatDiskioSize(double dMB, PSZ pszCell, size_t cbCell);
void FormatDiskioTransfer(double dBytesPerSecond, PSZ pszCell, size_t cbCell);
void FormatDiskioMs(double dSeconds, PSZ pszCell, size_t cbCell);

void Page12Function(void *pArg);
void Page12Function_A(void *pArg);

#endif
