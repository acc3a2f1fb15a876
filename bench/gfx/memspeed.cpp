/* The memory speed benchmark. One iteration's work is a function of its own
 * that the compiler may not look into (noipa): each call must do all its
 * reads and writes, since its caller might read the block or bluttanbla
 * afterwards, and calls cannot be merged or left out. The timed span holds
 * the iterations only; allocating and touching the block stay outside. */
#include "bench/gfx/memspeed.h"

#include "bench/common/benchclock.h"
#include "base/korvex.h"

#include <stdlib.h>
#include <string.h>

#define MEM_NOIPA __attribute__((noipa))

const LONG alMemSizesKB[MEM_SIZES] = {5, 10, 20, 40, 80, 160, 320, 640, 1280};

ULONG bluttanbla;

MEM_NOIPA void MemCopy(PVOID pvBlock, LONG lSize)
{
    PBYTE pb = (PBYTE)pvBlock;
    LONG h = lSize / 2;
    LONG cWords = h / 4, i;
    ULONG ul;

    /* words through memcpy, since the second half need not be aligned */
    for (i = 0; i < cWords; i++) {
        memcpy(&ul, pb + 4 * i, 4);
        memcpy(pb + h + 4 * i, &ul, 4);
    }
    for (i = 4 * cWords; i < h; i++)
        pb[h + i] = pb[i];
    for (i = 0; i < cWords; i++) {
        memcpy(&ul, pb + h + 4 * i, 4);
        memcpy(pb + 4 * i, &ul, 4);
    }
    for (i = 4 * cWords; i < h; i++)
        pb[i] = pb[h + i];
}

MEM_NOIPA ULONG MemRead(PVOID pvBlock, LONG lSize)
{
    const ULONG *pul = (const ULONG *)pvBlock;
    LONG cChunks = lSize >> 7, i, j;
    ULONG ulSum = 0;

    for (i = 0; i < cChunks; i++, pul += 32) {
        for (j = 0; j < 32; j++)
            ulSum += pul[j];
    }
    bluttanbla += ulSum;
    return ulSum;
}

MEM_NOIPA void MemWrite(PVOID pvBlock, LONG lSize)
{
    PULONG pul = (PULONG)pvBlock;
    LONG cChunks = lSize >> 7, i, j;

    for (i = 0; i < cChunks; i++, pul += 32) {
        for (j = 0; j < 32; j++)
            pul[j] = 0;
    }
}

static void MemReadWork(PVOID pvBlock, LONG lSize)
{
    MemRead(pvBlock, lSize);
}

MEMCOUNT mem_next_count(MEMCOUNT llCount, double dSeconds)
{
    if (dSeconds < MEM_SHORT_SECONDS)
        return llCount * 100;
    return (MEMCOUNT)((MEM_AIM_SECONDS / dSeconds) * (double)llCount);
}

MEMCOUNT mem_calibrate(PFNMEMWORK pfnWork, PVOID pvBlock, LONG lSize, double *pdSeconds)
{
    MEMCOUNT llCount, i;
    double t0, t1, d;

    llCount = MEM_FIRST_COUNT;
    for (;;) {
        t0 = dtime();
        for (i = 0; i < llCount; i++)
            pfnWork(pvBlock, lSize);
        t1 = dtime();
        d = t1 - t0;
        if (d >= MEM_FINAL_SECONDS)
            break;
        llCount = mem_next_count(llCount, d);
        if (llCount < 1)
            llCount = 1;
    }
    *pdSeconds = d;
    return llCount;
}

/* The old contents into bluttanbla and pseudo-random words in, forward;
 * then fresh ones backward, each into bluttanbla too. */
static void MemTouch(PULONG pul, LONG cWords)
{
    LONG i;

    for (i = 0; i < cWords; i++) {
        bluttanbla += pul[i];
        pul[i] = (ULONG)rand();
    }
    for (i = cWords - 1; i >= 0; i--) {
        pul[i] = (ULONG)rand();
        bluttanbla += pul[i];
    }
}

/* A byte of the block at (rand() x rand()) mod size, the product taken
 * without overflow. */
static BYTE MemSample(PBYTE pb, LONG lSize)
{
    unsigned long long ullOffset;

    ullOffset = (unsigned long long)rand() * (unsigned long long)rand();
    return pb[ullOffset % (unsigned long long)lSize];
}

/* One benchmark routine: block, touching passes, timed runs, sample. */
static double MemSpeed(PFNMEMWORK pfnWork, LONG lSize, int cTouches, BOOL fAddSample)
{
    PBYTE pb;
    MEMCOUNT llCount;
    double d;
    BYTE b;
    int i;

    if (lSize < MEM_CHUNK)
        return 0.0;
    /* zeroed, so that the first touch reads defined words */
    pb = (PBYTE)calloc((size_t)lSize, 1);
    if (!pb) {
        err("memspeed test: can't allocate enough memory to do test");
        return 0.0;
    }
    for (i = 0; i < cTouches; i++)
        MemTouch((PULONG)pb, lSize / 4);

    llCount = mem_calibrate(pfnWork, pb, lSize, &d);

    b = MemSample(pb, lSize);
    if (fAddSample)
        bluttanbla += b;
    else
        bluttanbla = b;
    free(pb);
    return d > 0.0 ? (double)lSize * (double)llCount / d : 0.0;
}

double zel_memspeed(LONG lSize)
{
    return MemSpeed(MemCopy, lSize, 2, FALSE);
}

double zel_memspeedr(LONG lSize)
{
    return MemSpeed(MemReadWork, lSize, 1, TRUE);
}

double zel_memspeedw(LONG lSize)
{
    return MemSpeed(MemWrite, lSize, 1, FALSE);
}
