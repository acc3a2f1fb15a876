/* Diskspeed page (dialog 12100): an 8 MiB file written write-through and read
 * back with five record sizes, on the chosen drive. */
#ifndef KORVEX_PAGE12_1_H
#define KORVEX_PAGE12_1_H

#include "bench/disk/diskpage.h"

#define ID_PAGE12_1        12100
#define ID_CNR_PAGE12_1    12101
#define ID_LOG_PAGE12_1    12102
#define ID_CALC_PAGE12_1   12103
#define ID_STATUS_PAGE12_1 12104
#define ID_COMBO_PAGE12_1  12105

#define SPEED_FILE_BYTES 8388608UL
#define SPEED_SIZES      5

extern const ULONG aulRecordSizes[SPEED_SIZES];
extern PSPEEDRECORD pusrrec12_1, pusrrecA_12_1;
extern HWND hwndST1_NBS12_1;

/* count x size / seconds in KiB/s (bytes per second truncated, shifted right
 * by 10), "%8lld"; "n/a" for no time */
void FormatSpeedRate(ULONG ulCount, ULONG ulSize, double dSeconds, PSZ pszCell, size_t cbCell);

void Page12_1Function(void *pArg);

#endif
