/* The memory speed benchmark: copy, read and write rates of a heap block,
 * in bytes per second. */
#ifndef KORVEX_MEMSPEED_H
#define KORVEX_MEMSPEED_H

#include <os2/os2.h>

#define MEM_SIZES         9   /* 5 kB ... 1280 kB */
#define MEM_CHUNK         128 /* bytes, 32 words, walked by read and write */
#define MEM_FIRST_COUNT   1
#define MEM_FINAL_SECONDS 10.0 /* a run at least this long is final */
#define MEM_SHORT_SECONDS 0.1  /* a run shorter than this: count x 100 */
#define MEM_AIM_SECONDS   12.0 /* what a rescaled run is sized for */

/* a count of iterations; 64 bits, so that x 100 cannot overflow */
typedef long long MEMCOUNT;

/* the block sizes of the page, in kB of 1024 bytes */
extern const LONG alMemSizesKB[MEM_SIZES];

/* Receives sums and sampled bytes of every routine, so that none of their
 * reads and writes can be left out. */
extern ULONG bluttanbla;

/* Each takes the block size in bytes and returns bytes per second (0 when
 * the block cannot be had, or is smaller than one 128-byte chunk). */
double zel_memspeed(LONG lSize);
double zel_memspeedr(LONG lSize);
double zel_memspeedw(LONG lSize);

/* ---- one iteration's work ---- */

/* the first half of the block onto the second, then the second back */
void MemCopy(PVOID pvBlock, LONG lSize);
/* the 32-bit sum of the block's words, in 128-byte chunks; it is also
 * added to bluttanbla */
ULONG MemRead(PVOID pvBlock, LONG lSize);
/* 0 into every word of the block, in 128-byte chunks */
void MemWrite(PVOID pvBlock, LONG lSize);

typedef void (*PFNMEMWORK)(PVOID pvBlock, LONG lSize);

/* The count of the run after one of llCount iterations that lasted dSeconds
 * (not final): x 100 under MEM_SHORT_SECONDS, else sized for
 * MEM_AIM_SECONDS, truncated. */
MEMCOUNT mem_next_count(MEMCOUNT llCount, double dSeconds);

/* Timed runs of pfnWork on the block from MEM_FIRST_COUNT on until one
 * lasts MEM_FINAL_SECONDS. Returns the final run's count; its seconds go
 * to *pdSeconds. */
MEMCOUNT mem_calibrate(PFNMEMWORK pfnWork, PVOID pvBlock, LONG lSize, double *pdSeconds);

#endif
