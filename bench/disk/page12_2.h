/* Write-through and cache page (dialog 12200): twenty files created and
 * written once, write-through and then through the cache, for 23 buffer
 * sizes, on the chosen drive. */
#ifndef KORVEX_PAGE12_2_H
#define KORVEX_PAGE12_2_H

#include "bench/disk/diskpage.h"

#define ID_PAGE12_2        12200
#define ID_CNR_PAGE12_2    12201
#define ID_LOG_PAGE12_2    12202
#define ID_CALC_PAGE12_2   12203
#define ID_STATUS_PAGE12_2 12204
#define ID_COMBO_PAGE12_2  12205

#define CACHE_SIZES   23
#define CACHE_REPEATS 20
#define CACHE_BUFFER  65536

extern const ULONG aulBufferSizes[CACHE_SIZES];
extern PCACHERECORD pusrrec12_2, pusrrecA_12_2;

/* The cells of one phase: "%5.2f s" with the seconds, "%8.2f KB/s" (the
 * format given) with s x 20 / seconds / 1024; "n/a" for no time. */
void FormatCachePhase(ULONG ulSize, double dSeconds, PCSZ pszRateFormat, PSZ pszSeconds,
                      size_t cbSeconds, PSZ pszRate, size_t cbRate);

void Page12_2Function(void *pArg);

#endif
